// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

// What a file's first bytes say about it as a font to draw, without drawing
// anything: for every build, with FreeType or without it.
namespace quorvel {

/// How many of a file's first bytes tell what kind of font it is: enough for
/// the longest .hex line (6 digits, colon, 64 digits, CR LF) after a few
/// blank lines.
inline constexpr std::size_t kFontStartBytes = 512;

/// The kind of font that a file's first bytes are the signature of ("a
/// TrueType font", "a BDF font"), or null for none.
const char* fontSignature(std::string_view start);

/// True when the text's first non-blank line is a Unifont .hex glyph line
/// (the content test for the format, independent of the file's name).
bool looksLikeHex(std::string_view start);

/// True when a file's first bytes are those of a font to draw: a .hex glyph
/// line or a font format's signature.
bool startsAsAFont(std::string_view start);

} // namespace quorvel
