// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphsize.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

namespace quorvel {

/// Bytes of one glyph of the window's font, 16 x 16 dots: 32.
inline constexpr int kGlyphBytes = static_cast<int>(fullWidth(16).imageBytes());

/// One 16x16 bitmap: 32 bytes, as the font file stores it or in vertical bytes.
using Glyph = std::array<std::uint8_t, kGlyphBytes>;

/// True when not one dot of the glyph's bytes is lit: the one test of a
/// blank glyph, eight bytes a step since every glyph of a run goes through
/// it, and done at the first lit byte, which most glyphs have in their first rows.
inline bool isBlankGlyph(std::span<const std::uint8_t> glyph)
{
    std::size_t i = 0;
    for (; i + 8 <= glyph.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, glyph.data() + i, 8);
        if (word != 0)
            return false;
    }
    for (; i < glyph.size(); ++i)
        if (glyph[i] != 0)
            return false;
    return true;
}

} // namespace quorvel
