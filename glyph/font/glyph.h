// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace quorvel {

/// One 16x16 bitmap: 32 bytes, as the font file stores it or in vertical bytes.
using Glyph = std::array<std::uint8_t, 32>;

inline constexpr int kGlyphCount = 23940;
inline constexpr int kGlyphBytes = 32;

} // namespace quorvel
