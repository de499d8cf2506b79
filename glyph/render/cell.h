// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphsize.h"

#include <cstdint>
#include <span>
#include <vector>

// A font's bitmap for one character, and where it goes in the glyph's cell
// (N x N for full-width glyphs, ceil(N/2) x N for half-width ones).
//
// Placement rule, the same for every kind of source:
// - Rows: every bitmap stands at its natural place, so that all the glyphs
//   of a font stand on one baseline; dots above or below the cell are lost.
// - Columns: a bitmap that fits the cell but would stick out of it at its
//   natural place is moved just far enough to lie inside it; a bitmap wider
//   than the cell is centred on it and clipped equally on both sides.
// The dots lost are counted, for the report of glyphs that lose dots.
// Where the natural place is comes from the source: Unifont's glyphs are
// centred in the cell; FreeType bitmaps stand on a baseline placed so that
// the font's line (ascent plus descent) is centred in the rows, each at its
// own bearings, and an advance narrower than the cell is centred.
namespace quorvel::render {

/// A monochrome bitmap, one byte per dot (0 blank, anything else set), rows top first.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> dots;

    Bitmap() = default;
    /// A blank bitmap of the given size.
    Bitmap(int w, int h);
    /// True when the dot at column x, row y is set.
    bool at(int x, int y) const { return dots[static_cast<std::size_t>(y) * width + x] != 0; }
    /// Sets the dot at column x, row y.
    void set(int x, int y) { dots[static_cast<std::size_t>(y) * width + x] = 1; }
};

/// The start of a span of the given length in a cell of cellLength after the
/// placement rule, given its natural start.
int fitSpan(int start, int length, int cellLength);

/// Draws the bitmap into out (cell.imageBytes() bytes, font-image rows, cleared
/// first) with its top-left dot at (left, top); dots outside the cell are
/// dropped. Returns how many lit dots were dropped.
int drawInCell(const Bitmap& bitmap, int left, int top, GlyphSize cell, std::span<std::uint8_t> out);

/// Draws the bitmap placed by the rule above from its natural top-left
/// corner. Returns how many lit dots fell outside the cell.
int placeInCell(const Bitmap& bitmap, int left, int top, GlyphSize cell, std::span<std::uint8_t> out);

} // namespace quorvel::render
