// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph.h"

#include <span>
#include <string>
#include <string_view>

namespace quorvel {

/// The glyph text: for character i two C initialiser lines of 16 bytes each,
/// "{0xHH,...,0xHH},//" + chars[i] + CR LF. chars and glyphs have equal length.
std::u16string glyphText(std::u16string_view chars, std::span<const Glyph> glyphs);

/// The same glyph text written as UTF-8.
std::string glyphTextUtf8(std::u16string_view chars, std::span<const Glyph> glyphs);

/// Appends the glyph text of chars and glyphs to out as UTF-8 (a slice of a longer text).
void appendGlyphTextUtf8(std::string& out, std::u16string_view chars, std::span<const Glyph> glyphs);

/// Appends the glyph text to out in code page 936 bytes, as cp936::encode(glyphText(...)) writes it.
void appendGlyphTextGbk(std::string& out, std::u16string_view chars, std::span<const Glyph> glyphs);

} // namespace quorvel
