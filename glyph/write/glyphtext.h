// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/write/format.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

/// Appends the glyph text of chars to out: each character's glyph (glyphBytes
/// of bytes, one glyph after another) as C initialiser lines of lineBytes
/// bytes, the last line of a glyph shorter when they do not divide evenly,
/// each "{0xHH,...,0xHH},//" + the character + CR LF, in UTF-8 or in code
/// page 936 bytes. A 16 x 16 glyph of the window's texts is two lines of 16.
/// A character whose bytes end in a backslash (0x5C: the half-width '\', and
/// in GBK the characters with that trail byte) stands between single quotes,
/// "//'\'", so that no line ends in a backslash.
void appendGlyphText(std::string& out, std::u16string_view chars, std::span<const std::uint8_t> bytes,
    std::size_t glyphBytes, std::size_t lineBytes, TextEncoding encoding);

} // namespace quorvel
