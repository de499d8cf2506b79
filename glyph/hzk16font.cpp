// SPDX-License-Identifier: GPL-3.0-or-later
#include "hzk16font.h"

#include "glyphindex.h"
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

bool Hzk16Font::glyph(char16_t character, std::span<std::uint8_t> out) const
{
    if (out.size() < static_cast<std::size_t>(kGlyphBytes))
        throw std::invalid_argument("Hzk16Font::glyph: buffer smaller than a glyph");
    const int index = glyphIndex(static_cast<std::uint16_t>(cp936::code(character)));
    if (index < 0) {
        std::fill_n(out.begin(), kGlyphBytes, std::uint8_t(0));
        return false;
    }
    const auto bytes = m_data->bytes().subspan(static_cast<std::size_t>(index) * kGlyphBytes, kGlyphBytes);
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return true;
}

} // namespace quorvel
