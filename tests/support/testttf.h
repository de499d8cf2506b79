// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace quorvel::test {

// One glyph of a synthetic TrueType font: a filled rectangle in font units
// (1,024 to the em, ascent 896, descent 128: at 16 px, 64 units a dot and the
// baseline 14 rows down), or, when broken, an outline record FreeType cannot load.
struct TtfGlyph {
    char32_t character;
    int xMin, yMin, xMax, yMax;
    bool broken = false;
};

// A TrueType font (head, hhea, maxp, cmap format 12, loca, glyf, hmtx), each
// glyph 1,024 units wide.
std::string syntheticTtf(const std::vector<TtfGlyph>& glyphs);

} // namespace quorvel::test
