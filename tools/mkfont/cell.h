// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/glyph.h"

#include <cstdint>
#include <vector>

// A font's bitmap for one character, and where it goes in the 16x16 cell of
// the glyph file.
//
// Placement rule, the same for every kind of source:
// - A bitmap at most 16 dots wide (or high) that would stick out of the cell
//   at its natural place is moved just far enough to lie inside it; so no
//   dot of a glyph that fits the cell is ever lost.
// - A bitmap wider (or higher) than 16 dots is centred on the cell and
//   clipped equally on both sides.
// Where the natural place is comes from the source: Unifont's 8-wide glyphs
// are centred horizontally (columns 4 to 11); FreeType bitmaps stand on a
// baseline placed so that the font's line (ascent plus descent) is centred
// in the 16 rows, each at its own bearings, and an advance narrower than 16
// dots is centred.
namespace quorvel::mkfont {

inline constexpr int kCellSize = 16;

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

/// The start of a span of the given length after the placement rule, given its natural start.
int fitSpan(int start, int length);

/// The bitmap drawn into an empty cell with its top-left dot at (left, top); dots outside are dropped.
Glyph drawInCell(const Bitmap& bitmap, int left, int top);

/// The bitmap placed by the rule above from its natural top-left corner.
Glyph placeInCell(const Bitmap& bitmap, int left, int top);

/// True when no dot of the glyph is set.
bool isBlank(const Glyph& glyph);

} // namespace quorvel::mkfont
