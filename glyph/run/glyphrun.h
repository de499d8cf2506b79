// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphfont.h"
#include "glyph/font/glyphsize.h"
#include "glyph/run/bitmaprun.h"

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
class GlyphRun : public BitmapRun {
public:
    /// Looks up every character's glyph in the font. The font must outlive the run.
    GlyphRun(const GlyphFont& font, std::u16string chars);
    /// A mixed run: printable ASCII from asciiFont, the rest from font. Both
    /// must outlive the run and have the same height.
    GlyphRun(const GlyphFont& font, const GlyphFont& asciiFont, std::u16string chars);

    /// The main font.
    const GlyphFont& font() const { return m_font; }
    /// The ASCII font of a mixed run, else null.
    const GlyphFont* asciiFont() const { return m_ascii; }
    /// The fonts' descriptions: "HZK16.GBK", or "HZK16.GBK and ASC16" for a mixed run.
    std::string description() const override;

    /// The characters whose glyph has no lit dot (the font lacks them), each
    /// once in the order first seen; U+3000 and the space, blank by nature, are not.
    const std::vector<char16_t>& blankGlyphs() const { return m_blank; }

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
    // Fills m_blank and m_clipped from the glyphs looked up.
    void noteBlankAndClipped();

    const GlyphFont& m_font;
    const GlyphFont* m_ascii = nullptr;
    // The glyphs of a font that keeps none, made when the run is.
    std::vector<std::uint8_t> m_copies;
    std::vector<char16_t> m_blank;
    std::vector<Clipped> m_clipped;
};

} // namespace quorvel
