// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

// The program's icon as dots: a small LCD module showing a 16 x 16 dot
// character, 32 x 32 in colours of the standard 16-colour palette. The window
// and the notification area show it as it is; the build renders the desktop's
// icon files (PNG sizes and SVG) from the same dots.
namespace quorvel::icon {

inline constexpr int kSize = 32;

// 0xRRGGBB of every dot, row by row from the top, each row from the left.
using Picture = std::array<std::uint32_t, kSize * kSize>;

Picture picture();

} // namespace quorvel::icon
