// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphsize.h"

#include <array>
#include <cstdint>

namespace quorvel {

/// Bytes of one glyph of the window's font, 16 x 16 dots: 32.
inline constexpr int kGlyphBytes = static_cast<int>(fullWidth(16).imageBytes());

/// One 16x16 bitmap: 32 bytes, as the font file stores it or in vertical bytes.
using Glyph = std::array<std::uint8_t, kGlyphBytes>;

} // namespace quorvel
