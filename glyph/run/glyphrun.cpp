// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/run/glyphrun.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace quorvel {
namespace {

bool isClear(const std::uint8_t* glyph, std::size_t bytes)
{
    // Eight bytes at a time: every glyph of a run goes through here.
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, glyph + i, 8);
        any |= word;
    }
    for (; i < bytes; ++i)
        any |= glyph[i];
    return any == 0;
}

} // namespace

GlyphRun::GlyphRun(const GlyphFont& font, std::u16string chars)
    : m_font(font)
    , m_chars(std::move(chars))
    , m_glyphBytes(font.glyphSize().imageBytes())
    , m_glyphs(m_chars.size())
{
    // A font that keeps no glyphs makes each into a copy of the run's own.
    const bool kept = m_chars.empty() || font.keptGlyph(m_chars.front()) != nullptr;
    if (!kept)
        m_copies.resize(m_chars.size() * m_glyphBytes);
    // Blank glyphs are found as the glyphs are looked up: each character is
    // judged once, and spaces are blank by nature, not for want of a glyph.
    auto judged = std::make_unique<std::bitset<65536>>();
    judged->set(u'\u3000');
    judged->set(u' ');
    for (std::size_t i = 0; i < m_chars.size(); ++i) {
        const char16_t c = m_chars[i];
        const std::uint8_t* glyph;
        if (kept) {
            glyph = font.keptGlyph(c);
            if (!glyph)
                throw std::logic_error("a font keeps all of its glyphs or none");
        } else {
            std::uint8_t* copy = m_copies.data() + i * m_glyphBytes;
            font.glyph(c, { copy, m_glyphBytes });
            glyph = copy;
        }
        m_glyphs[i] = glyph;
        if (!judged->test(c)) {
            judged->set(c);
            if (isClear(glyph, m_glyphBytes))
                m_blank.push_back(c);
        }
    }
}

void GlyphRun::lookup(std::size_t first, std::size_t count, std::span<std::uint8_t> out) const
{
    if (first > m_chars.size() || count > m_chars.size() - first)
        throw std::out_of_range("GlyphRun::lookup: range beyond the characters");
    if (out.size() < count * m_glyphBytes)
        throw std::invalid_argument("GlyphRun::lookup: buffer smaller than the glyphs");
    for (std::size_t k = 0; k < count; ++k)
        std::memcpy(out.data() + k * m_glyphBytes, m_glyphs[first + k], m_glyphBytes);
}

} // namespace quorvel
