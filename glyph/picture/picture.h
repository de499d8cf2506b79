// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel::picture {

/// A picture as grey values, rows from the top, each left to right: 0 is
/// black, 255 white. Colours and transparency are already folded in.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> grey; ///< width * height values

    /// The grey value at column x, row y.
    std::uint8_t at(int x, int y) const { return grey[static_cast<std::size_t>(y) * width + x]; }
    /// How many dots it has.
    std::size_t dots() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};

/// A channel laid over white by its alpha: (c * a + 255 * (255 - a) + 127) / 255.
constexpr std::uint8_t overWhite(unsigned c, unsigned a)
{
    return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
}

/// The luminance of a colour: (299 R + 587 G + 114 B + 500) / 1000.
constexpr std::uint8_t luminance(unsigned r, unsigned g, unsigned b)
{
    return static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

/// The grey picture of decoded 8-bit pixels of 1 (grey), 2 (grey, alpha),
/// 3 (RGB) or 4 (RGBA) channels: alpha laid over white, then luminance.
Picture fromPixels(const std::uint8_t* pixels, int width, int height, int channels);

} // namespace quorvel::picture
