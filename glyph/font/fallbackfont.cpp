// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/fallbackfont.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace quorvel {

FallbackFont::FallbackFont(std::vector<const GlyphFont*> fonts)
    : m_fonts(std::move(fonts))
    , m_from(65536, 0)
    , m_given(m_fonts.size(), 0)
{
    if (m_fonts.empty() || m_fonts.size() > 255)
        throw std::invalid_argument("FallbackFont: from 1 to 255 fonts");
    for (const GlyphFont* f : m_fonts)
        if (f->glyphSize() != m_fonts.front()->glyphSize())
            throw std::invalid_argument("FallbackFont: fonts of different glyph sizes");
}

std::size_t FallbackFont::fontOf(char16_t character, std::span<std::uint8_t> out) const
{
    std::uint8_t& from = m_from[character];
    if (from) {
        m_fonts[from - 1u]->glyph(character, out);
        return from - 1u;
    }
    std::size_t k = 0;
    for (; k < m_fonts.size(); ++k) {
        m_fonts[k]->glyph(character, out);
        if (std::any_of(out.begin(), out.end(), [](std::uint8_t b) { return b != 0; }))
            break;
    }
    if (k < m_fonts.size())
        ++m_given[k];
    k = std::min(k, m_fonts.size() - 1);
    from = static_cast<std::uint8_t>(k + 1);
    return k;
}

bool FallbackFont::glyph(char16_t character, std::span<std::uint8_t> out) const
{
    fontOf(character, out);
    return std::any_of(out.begin(), out.end(), [](std::uint8_t b) { return b != 0; });
}

int FallbackFont::lostDots(char16_t character) const
{
    const std::uint8_t from = m_from[character];
    return from ? m_fonts[from - 1u]->lostDots(character) : 0;
}

std::optional<GlyphMetrics> FallbackFont::metrics(char16_t character) const
{
    // The advance of the font the glyph came from.
    const std::uint8_t from = m_from[character];
    return m_fonts[from ? from - 1u : 0]->metrics(character);
}

bool FallbackFont::hasAdvances() const
{
    return std::all_of(m_fonts.begin(), m_fonts.end(), [](const GlyphFont* f) { return f->hasAdvances(); });
}

std::string FallbackFont::description() const
{
    std::string r = m_fonts.front()->description();
    for (std::size_t k = 1; k < m_fonts.size(); ++k)
        r += (k + 1 == m_fonts.size() ? " or " : ", ") + m_fonts[k]->description();
    return r;
}

bool FallbackFont::fileChanged() const
{
    // std::any_of, not std::ranges::any_of: the page's compiler (emscripten's libc++) has no ranges::any_of.
    return std::any_of(m_fonts.begin(), m_fonts.end(), [](const GlyphFont* f) { return f->fileChanged(); });
}

} // namespace quorvel
