// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/run/glyphrun.h"

#include "glyph/font/glyph.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace quorvel {
namespace {

// True when the font keeps its glyphs (a font keeps all of them or none),
// asked of a character of the run's own: a drawn font draws what it is asked.
bool keepsGlyphs(const GlyphFont& font, std::u16string_view chars, bool ascii, bool mixed)
{
    const auto own = std::find_if(
        chars.begin(), chars.end(), [&](char16_t c) { return !mixed || GlyphRun::isAsciiGlyph(c) == ascii; });
    return own == chars.end() || font.keptGlyph(*own) != nullptr;
}

} // namespace

GlyphRun::GlyphRun(const GlyphFont& font, std::u16string chars)
    : BitmapRun(RunKind::Glyphs, font.glyphSize(), std::move(chars))
    , m_font(font)
{
    lookUp();
}

GlyphRun::GlyphRun(const GlyphFont& font, const GlyphFont& asciiFont, std::u16string chars)
    : BitmapRun(RunKind::Glyphs, font.glyphSize(), std::move(chars), asciiFont.glyphSize())
    , m_font(font)
    , m_ascii(&asciiFont)
{
    if (asciiFont.glyphSize().height != font.glyphSize().height)
        throw std::invalid_argument("GlyphRun: the ASCII font's glyphs are not as high as the font's");
    lookUp();
}

void GlyphRun::lookUp()
{
    // A font that keeps no glyphs makes each into a copy of the run's own.
    const bool mainKept = keepsGlyphs(m_font, m_chars, false, mixed());
    // (A run without ASCII characters asks nothing of its ASCII font.)
    const bool asciiKept
        = m_ascii ? asciiCount() == 0 || keepsGlyphs(*m_ascii, m_chars, true, true) : mainKept;
    const std::size_t glyphBytes = glyphSize().imageBytes();
    const std::size_t halfBytes = halfSize().imageBytes();
    std::vector<std::size_t> copyAt;
    if (!mainKept || !asciiKept) {
        std::size_t bytes = 0;
        copyAt.resize(m_chars.size());
        for (std::size_t i = 0; i < m_chars.size(); ++i) {
            copyAt[i] = bytes;
            const bool kept = fromAsciiFont(i) ? asciiKept : mainKept;
            if (!kept)
                bytes += fromAsciiFont(i) ? halfBytes : glyphBytes;
        }
        m_copies.resize(bytes);
    }
    // Where each glyph is: in one call for a run of one font that keeps its
    // glyphs, by their indices where it keeps them in one block. A mixed run
    // without a printable ASCII character takes every glyph from its main
    // font, as such a run does.
    const bool oneKeptFont = (!mixed() || asciiCount() == 0) && mainKept;
    if (oneKeptFont && glyphBytes <= kClearGlyph.size()) {
        m_indices.resize(m_chars.size());
        m_block = m_font.keptIndices(m_chars, m_indices);
        if (m_block.empty())
            RawVector<std::uint16_t>().swap(m_indices);
    }
    if (m_block.empty())
        m_bitmaps.resize(m_chars.size());
    if (m_block.empty() && oneKeptFont) {
        if (!m_font.keptGlyphs(m_chars, m_bitmaps))
            throw std::logic_error("a font keeps all of its glyphs or none");
    } else if (m_block.empty()) {
        for (std::size_t i = 0; i < m_chars.size(); ++i) {
            const char16_t c = m_chars[i];
            const bool ascii = fromAsciiFont(i);
            const GlyphFont& font = ascii ? *m_ascii : m_font;
            if (ascii ? asciiKept : mainKept) {
                m_bitmaps[i] = font.keptGlyph(c);
                if (!m_bitmaps[i])
                    throw std::logic_error("a font keeps all of its glyphs or none");
            } else {
                std::uint8_t* copy = m_copies.data() + copyAt[i];
                font.glyph(c, { copy, ascii ? halfBytes : glyphBytes });
                m_bitmaps[i] = copy;
            }
        }
    }
    noteBlankAndClipped();
}

void GlyphRun::noteBlankAndClipped()
{
    // A glyph's character says all there is to report of it, so only those
    // with something to report are judged once each; spaces are blank by
    // nature, not for want of a glyph.
    std::unique_ptr<std::bitset<65536>> judged;
    const auto note = [&](char16_t c, bool blank, int lost) {
        if (c == u'\u3000' || c == u' ')
            return;
        if (!judged)
            judged = std::make_unique<std::bitset<65536>>();
        if (judged->test(c))
            return;
        judged->set(c);
        if (blank)
            m_blank.push_back(c);
        if (lost)
            m_clipped.push_back({ c, lost });
    };
    // The glyphs of a block are an image's cells, which lose no dots: only
    // a blank one has anything to report.
    // An index past the block's glyphs is a character with no place: blank.
    if (!m_block.empty()) {
        const std::size_t bytes = glyphSize().imageBytes();
        const std::size_t count = m_block.size() / bytes;
        for (std::size_t i = 0; i < m_chars.size(); ++i) {
            const std::size_t at = m_indices[i];
            if (at >= count || isBlankGlyph({ m_block.data() + at * bytes, bytes }))
                note(m_chars[i], true, 0);
        }
        return;
    }
    for (std::size_t i = 0; i < m_chars.size(); ++i) {
        const char16_t c = m_chars[i];
        const bool blank = isBlankGlyph(glyph(i));
        const int lost = (fromAsciiFont(i) ? *m_ascii : m_font).lostDots(c);
        if (blank || lost)
            note(c, blank, lost);
    }
}

std::string GlyphRun::description() const
{
    return m_ascii ? m_font.description() + " and " + m_ascii->description() : m_font.description();
}

} // namespace quorvel
