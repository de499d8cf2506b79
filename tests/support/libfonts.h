// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Decoders of the display libraries' font formats, written from the formats'
// documentation: each finds a character's glyph the way its library does
// and draws a string as the library places it, pen and baseline.
namespace quorvel::test {

/// One glyph as a font holds it.
struct LibGlyph {
    int width = 0, height = 0;
    int left = 0; ///< from the pen
    int bottom = 0; ///< above the baseline
    int advance = 0;
    std::vector<std::string> rows; ///< '#' lit, '.' clear, top first
};

/// A font: its line and its glyphs by code point.
struct LibFont {
    int ascent = 0; ///< rows above the baseline
    int descent = 0; ///< rows below it
    std::map<char32_t, LibGlyph> glyphs;
    std::string error; ///< what was malformed, empty when the font decoded
};

/// A u8g2 font (the byte array): every glyph, each found through the
/// header's start positions and the jump table as u8g2 finds it.
LibFont decodeU8g2(std::span<const std::uint8_t> font);
/// LVGL's binary font file.
LibFont decodeLvglBinary(std::span<const std::uint8_t> file);
/// An LVGL font's C source (its arrays and the font's line), the font named name.
LibFont decodeLvglSource(const std::string& source, const std::string& name);

/// The bytes of a C array's initialiser, "NAME[] ... = { 0x.., ... };".
std::vector<std::uint8_t> cArrayBytes(const std::string& source, const std::string& name);

/// The characters drawn side by side as the library draws a string: the pen
/// from column 0, the baseline below row ascent - 1; rows of '#' and '.'
/// from the top of the line (ascent + descent of them), as wide as the
/// advances together. A character the font lacks is an error in the result.
std::vector<std::string> drawString(const LibFont& font, std::u32string_view text, std::string& error);

} // namespace quorvel::test
