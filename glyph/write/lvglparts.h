// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/write/trimmedglyph.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// What LVGL's text font and its binary font file share: glyph ids (0 is
// LVGL's "no glyph", so the font's glyphs are 1 on) and character maps.
namespace quorvel::writers::lvglparts {

/// A character map's kind, as LVGL numbers them.
enum class CmapType : std::uint8_t {
    Format0Tiny = 2, ///< consecutive code points, consecutive glyph ids
    SparseTiny = 3, ///< a sorted list of code points, consecutive glyph ids
};

/// One character map: the code points [rangeStart, rangeStart + rangeLength)
/// that it covers, the glyph id of its first character, and for a sparse map
/// each character's distance from rangeStart.
struct Cmap {
    char32_t rangeStart = 0;
    std::uint32_t rangeLength = 0; ///< at most 65,535: a map's length is 16 bits
    std::uint32_t glyphIdStart = 1;
    CmapType type = CmapType::SparseTiny;
    std::vector<std::uint16_t> offsets; ///< SparseTiny only
};

/// The character maps of glyphs in code point order, glyph i (from 0) being id i + 1.
std::vector<Cmap> cmapsOf(const std::vector<GlyphBox>& glyphs);

/// The largest bitmap index a text font holds unless LV_FONT_FMT_TXT_LARGE
/// is set: it is a 20-bit field.
inline constexpr std::size_t kSmallBitmapIndex = (std::size_t { 1 } << 20) - 1;

/// Throws FormatError when LVGL cannot hold this many glyphs (glyph ids are 16 bits).
void checkGlyphCount(std::size_t glyphs, std::string_view format);

} // namespace quorvel::writers::lvglparts
