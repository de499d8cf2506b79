// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/hzk16font.h"

#include "glyph/font/glyphindex.h"
#include "platform/cp936.h"

#include <algorithm>
#include <stdexcept>

namespace quorvel {

Hzk16Font::Hzk16Font(std::shared_ptr<const FontData> data)
    : m_data(std::move(data))
{
    if (!m_data)
        throw std::invalid_argument("Hzk16Font needs a loaded font");
}

const std::uint8_t* Hzk16Font::keptGlyph(char16_t character) const
{
    const int index = glyphIndex(static_cast<std::uint16_t>(cp936::code(character)));
    if (index < 0)
        return kClearGlyph.data();
    return m_data->bytes().data() + static_cast<std::size_t>(index) * kGlyphBytes;
}

bool Hzk16Font::glyph(char16_t character, std::span<std::uint8_t> out) const
{
    if (out.size() < static_cast<std::size_t>(kGlyphBytes))
        throw std::invalid_argument("Hzk16Font::glyph: buffer smaller than a glyph");
    const std::uint8_t* kept = keptGlyph(character);
    std::copy_n(kept, kGlyphBytes, out.begin());
    return kept != kClearGlyph.data();
}

} // namespace quorvel
