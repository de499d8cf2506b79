// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphsize.h"
#include "glyph/run/glyphrun.h"
#include "glyph/write/litbox.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// What the display-library formats (u8g2, LVGL) store of a glyph: not its
// whole cell but the box of its lit dots, placed from the pen and the
// baseline, and how far the pen then moves.
namespace quorvel {

/// One glyph as the tool made it: its character, its cell in font-image rows,
/// and where the pen stands in the cell and how far it moves past the glyph.
struct CellGlyph {
    char32_t code = 0;
    GlyphSize cell;
    std::span<const std::uint8_t> rows; ///< cell.imageBytes() bytes
    int advance = 0; ///< in dots
    int pen = 0; ///< the cell's column where the pen stands
};

/// A glyph cut to the box of its lit dots.
struct TrimmedGlyph {
    char32_t code = 0;
    int width = 0; ///< of the box; 0 (with height) for a glyph without a lit dot
    int height = 0;
    int left = 0; ///< the box's left edge, in dots right of the pen
    int bottom = 0; ///< the box's lower edge, in dots above the baseline (below it when negative)
    int advance = 0; ///< in dots
    /// The box's dots row after row, top first, one bit each and no padding
    /// between rows, the first dot in bit 7 of the first byte; the bits past
    /// the last dot are clear. Held by the storage trimGlyph was given.
    std::span<const std::uint8_t> bits;

    /// True when dot (x, y) of the box is lit, y counted from its top row.
    bool dot(int x, int y) const
    {
        const auto i
            = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
        return bits[i / 8] >> (7 - i % 8) & 1;
    }
    /// The box's top edge, in dots above the baseline.
    int top() const { return bottom + height; }
};

/// The glyph cut to its lit box, its bits appended to storage, which must
/// have room for glyph.cell.imageBytes() more bytes without moving (so that
/// the bits of glyphs cut before stay where they are). baseline: the cell's
/// rows above the baseline.
TrimmedGlyph trimGlyph(const CellGlyph& glyph, int baseline, std::vector<std::uint8_t>& storage);

/// A glyph's lit box placed as TrimmedGlyph's is, without its bits but with
/// what cuts them again from the run: small, so that the boxes of a whole
/// font take few pages.
struct GlyphBox {
    std::uint32_t index = 0; ///< the run's character (its first use) whose glyph this is
    std::int16_t advance = 0; ///< in dots
    char16_t code = 0;
    std::int16_t left = 0; ///< as TrimmedGlyph's
    std::int16_t bottom = 0; ///< as TrimmedGlyph's
    std::uint8_t column = 0; ///< the cell's column of the box's left edge
    std::uint8_t width = 0; ///< 0 (with height) for a glyph without a lit dot
    std::uint8_t height = 0;

    int top() const { return bottom + height; }
    std::size_t dots() const { return std::size_t { width } * height; }
    /// The bytes of its bits as TrimmedGlyph holds them.
    std::size_t bytes() const { return (dots() + 7) / 8; }
};

/// A run's glyphs' boxes: each character the font has once, in the order of
/// code points (those whose glyph is blank for want of one in the font left
/// out; spaces, blank by nature, stay), each glyph cut to its box as
/// trimGlyph cuts cellGlyph's and advancing as that says; their bits are cut
/// again from their cells as a writer asks for each. A writer that goes
/// through the glyphs in order needs room for the bits of one, not of the font.
class GlyphBoxes {
public:
    /// Throws FormatError for a glyph placed or advancing more than 32,767
    /// dots from its pen, std::invalid_argument for cells wider than 64
    /// dots or higher than the highest glyph.
    GlyphBoxes(const GlyphRun& run, bool proportional);

    int lineHeight() const { return m_lineHeight; } ///< the cells' height
    int ascent() const { return m_ascent; } ///< the cells' rows above the baseline
    int descent() const { return m_lineHeight - m_ascent; } ///< ... and below it
    const std::vector<GlyphBox>& boxes() const { return m_boxes; }
    /// Appends the box's dots to bits, row after row as TrimmedGlyph::bits
    /// holds them, from wherever bits stands.
    void putDots(const GlyphBox& box, writers::HighFirstBits& bits) const
    {
        // A box without dots may be none of the run's (LVGL's glyph 0).
        if (box.width)
            (m_run.fromAsciiFont(box.index) ? m_halfCells : m_cells)
                .cut(m_run.glyph(box.index), litBoxOf(box), bits);
    }
    /// putDots of box k.
    void putDots(std::size_t k, writers::HighFirstBits& bits) const { putDots(m_boxes[k], bits); }

private:
    // The box in its cell.
    writers::LitBox litBoxOf(const GlyphBox& b) const
    {
        const int lowest = m_ascent - b.bottom - 1;
        return { lowest - b.height + 1, lowest, b.column, b.width };
    }

    const GlyphRun& m_run;
    int m_lineHeight = 0;
    int m_ascent = 0;
    writers::CellCutter m_cells; // the run's cells
    writers::CellCutter m_halfCells; // a mixed run's ASCII ones
    std::vector<GlyphBox> m_boxes;
};

/// The glyph of a run's character i as a cell, advancing by its cell's width,
/// or, proportional, by its font's own advance from where its pen stands in
/// the cell (a glyph whose font has no advances keeps its cell's).
CellGlyph cellGlyph(const GlyphRun& run, std::size_t i, bool proportional);

} // namespace quorvel
