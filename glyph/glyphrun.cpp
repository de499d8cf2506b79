// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyphrun.h"

#include <algorithm>
#include <bitset>
#include <memory>
#include <stdexcept>

namespace quorvel {

GlyphRun::GlyphRun(const GlyphFont& font, std::u16string chars)
    : m_font(font)
    , m_chars(std::move(chars))
{
}

void GlyphRun::lookup(std::size_t first, std::size_t count, std::span<std::uint8_t> out) const
{
    const std::size_t bytes = glyphSize().imageBytes();
    if (first > m_chars.size() || count > m_chars.size() - first)
        throw std::out_of_range("GlyphRun::lookup: range beyond the characters");
    if (out.size() < count * bytes)
        throw std::invalid_argument("GlyphRun::lookup: buffer smaller than the glyphs");
    for (std::size_t k = 0; k < count; ++k)
        m_font.glyph(m_chars[first + k], out.subspan(k * bytes, bytes));
}

std::vector<char16_t> GlyphRun::blankGlyphs() const
{
    std::vector<char16_t> blank;
    const std::size_t bytes = glyphSize().imageBytes();
    std::vector<std::uint8_t> glyph(bytes);
    auto seen = std::make_unique<std::bitset<65536>>();
    for (char16_t c : m_chars) {
        // Spaces are blank by nature, not for want of a glyph.
        if (c == u'\u3000' || c == u' ' || seen->test(c))
            continue;
        seen->set(c);
        m_font.glyph(c, glyph);
        if (std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t b) { return b == 0; }))
            blank.push_back(c);
    }
    return blank;
}

} // namespace quorvel
