// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyph.h"
#include "glyph/font/imagefont.h"

#include <memory>

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::test {

// Glyph 2,375 (汉, 0xBABA): the main diagonal, row r column r lit.
Glyph diagonalGlyph();
// Glyph 5,129 (字, 0xD7D6): the whole top row and the whole left column lit.
Glyph cornerGlyph();

// A whole font image: every glyph g a pattern of bytes derived from g (no two
// glyphs alike), except that 汉 and 字 get the two glyphs above.
std::vector<std::uint8_t> testFontBytes();

// A 16-dot GBK image, the window's kind, of the bytes, named HZK16.GBK.
std::shared_ptr<const ImageFont> windowFont(std::vector<std::uint8_t> bytes);

// The path of a file holding testFontBytes(), written on first use and
// removed when the test program ends.
const std::string& testFontFile();

} // namespace quorvel::test
