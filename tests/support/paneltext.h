// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/write/format.h"
#include "glyph/font/glyph.h"

#include <string>
#include <string_view>
#include <vector>

// The window's texts of given 16 x 16 glyphs, made by the builders the panels
// writer uses, for tests that check what reaches them.
namespace quorvel::test {

// A glyph in horizontal bytes turned into the vertical panel's bytes (pages, lsb first).
Glyph verticalOf(const Glyph& horizontal);

// The glyph text of the characters and their glyphs: two lines of 16 a glyph.
std::string glyphTextOf(
    std::u16string_view chars, const std::vector<Glyph>& glyphs, TextEncoding encoding = TextEncoding::Utf8);

// The code list of the characters, both lines whole.
std::string codeListOf(std::u16string_view chars, TextEncoding encoding = TextEncoding::Utf8);

} // namespace quorvel::test
