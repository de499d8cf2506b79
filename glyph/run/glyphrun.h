// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphfont.h"
#include "glyph/font/glyphsize.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

/// The selected characters with the fonts their glyphs come from: the middle
/// of the pipeline, selection -> glyph lookup -> layout -> format writer.
/// Each character's glyph is looked up once, when the run is made; writers
/// then take them a slice at a time.
///
/// A run has one font, or two: a mixed run takes its printable ASCII
/// characters (0x20-0x7E) from an ASCII font of half-width glyphs
/// (ceil(N/2) x N) and every other character from the main font (N x N), so
/// that its glyphs have two widths. Writers ask each glyph's size.
class GlyphRun {
public:
    /// Looks up every character's glyph in the font. The font must outlive the run.
    GlyphRun(const GlyphFont& font, std::u16string chars);
    /// A mixed run: printable ASCII from asciiFont, the rest from font. Both
    /// must outlive the run and have the same height.
    GlyphRun(const GlyphFont& font, const GlyphFont& asciiFont, std::u16string chars);
    GlyphRun(const GlyphRun&) = delete;
    GlyphRun& operator=(const GlyphRun&) = delete;

    /// The characters, one UTF-16 unit each.
    std::u16string_view chars() const { return m_chars; }
    /// How many characters there are.
    std::size_t size() const { return m_chars.size(); }
    /// The size of the main font's glyphs: of every glyph unless the run is mixed.
    GlyphSize glyphSize() const { return m_font.glyphSize(); }
    /// The main font.
    const GlyphFont& font() const { return m_font; }

    /// True when the run has an ASCII font, so that its glyphs may have two widths.
    bool mixed() const { return m_ascii != nullptr; }
    /// The ASCII font of a mixed run, else null.
    const GlyphFont* asciiFont() const { return m_ascii; }
    /// The size of the ASCII font's glyphs in a mixed run, else glyphSize().
    GlyphSize halfSize() const { return m_ascii ? m_ascii->glyphSize() : glyphSize(); }
    /// True when character i comes from the ASCII font.
    bool fromAsciiFont(std::size_t i) const { return m_ascii && isAsciiGlyph(m_chars[i]); }
    /// The size of character i's glyph.
    GlyphSize glyphSize(std::size_t i) const { return fromAsciiFont(i) ? halfSize() : glyphSize(); }
    /// How many characters come from the ASCII font.
    std::size_t asciiCount() const { return m_asciiCount; }
    /// True for the characters a mixed run takes from its ASCII font.
    static constexpr bool isAsciiGlyph(char16_t c) { return c >= 0x20 && c <= 0x7E; }

    /// Font-image bytes of characters [first, first + count), each at its own size.
    std::size_t imageBytes(std::size_t first, std::size_t count) const;

    /// Copies the glyphs of characters [first, first + count) in font-image
    /// rows into out, one after the other, each at its own size
    /// (imageBytes(first, count) bytes).
    void lookup(std::size_t first, std::size_t count, std::span<std::uint8_t> out) const;

    /// The glyph of character i < size() in font-image rows
    /// (glyphSize(i).imageBytes() bytes), where the run looked it up: no copy.
    std::span<const std::uint8_t> glyph(std::size_t i) const
    {
        return { m_glyphs[i], fromAsciiFont(i) ? m_halfBytes : m_glyphBytes };
    }

    /// The characters whose glyph has no lit dot (the font lacks them), each
    /// once in the order first seen; U+3000 and the space, blank by nature, are not.
    const std::vector<char16_t>& blankGlyphs() const { return m_blank; }

    /// A character whose drawing lost dots outside its cell, and how many.
    struct Clipped {
        char16_t character;
        int dots;
    };
    /// The characters whose glyph lost dots outside its cell (a half-width
    /// glyph wider than its cell, a glyph higher than the cell or reaching
    /// beyond it from the baseline), each once in the order first seen.
    const std::vector<Clipped>& clippedGlyphs() const { return m_clipped; }

private:
    void lookUp();

    const GlyphFont& m_font;
    const GlyphFont* m_ascii = nullptr;
    std::u16string m_chars;
    std::size_t m_glyphBytes;
    std::size_t m_halfBytes;
    std::size_t m_asciiCount = 0;
    // Each character's glyph, where its font keeps it or in m_copies.
    std::vector<const std::uint8_t*> m_glyphs;
    std::vector<std::uint8_t> m_copies;
    std::vector<char16_t> m_blank;
    std::vector<Clipped> m_clipped;
};

} // namespace quorvel
