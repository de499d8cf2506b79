// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphsize.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::test {

// Whether dot (x, y) of a cell-filling test glyph for a character is lit: a
// pattern that differs between characters and reaches every edge of the cell.
bool cellPatternDot(char32_t character, int x, int y);

// The glyph of cellPatternDot in font-image rows (size.imageBytes() bytes).
std::vector<std::uint8_t> cellPatternGlyph(char32_t character, GlyphSize size);

// A BDF font of pixel size size.height whose glyphs, one for each character,
// fill a cell of the given size exactly (bounding box, advance and line all
// equal to the cell), each drawn with cellPatternDot. Drawn into that cell
// the placement is the identity, so each glyph must come out as
// cellPatternGlyph.
std::string cellFillingBdf(GlyphSize size, const std::vector<char32_t>& characters);

// A BDF font of one glyph, for 丂, with a bounding box of 1x6 dots and no
// BITMAP rows; sizeTail follows the SIZE line's resolution (" 3": a bit depth).
std::string bitmaplessBdf(const std::string& sizeTail = "");

} // namespace quorvel::test
