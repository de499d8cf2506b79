// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/iconpicture.h"

#include <cstddef>

namespace quorvel::icon {
namespace {

// 汉 as a rough 16 x 16 bitmap, one row a number, most significant bit left.
constexpr std::array<std::uint16_t, 16> kGlyph { 0x0000, 0x2FFC, 0x1004, 0x0004, 0x8808, 0x4808, 0x2410,
    0x0410, 0x0220, 0x1140, 0x1080, 0x2140, 0x2220, 0x4418, 0x480E, 0x0000 };

// Colours of the standard 16-colour palette.
constexpr std::uint32_t kBezel = 0x000080;
constexpr std::uint32_t kPanel = 0x008000;
constexpr std::uint32_t kDot = 0xFFFF00;
constexpr std::uint32_t kEdge = 0x000000;

} // namespace

Picture picture()
{
    Picture p;
    p.fill(kBezel);
    auto at = [&p](int x, int y) -> std::uint32_t& { return p[static_cast<std::size_t>(y * kSize + x)]; };
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x)
            at(x, y) = (x == 2 || y == 2 || x == 29 || y == 29) ? kEdge : kPanel;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (kGlyph[static_cast<std::size_t>(r)] & (0x8000 >> c))
                at(8 + c, 8 + r) = kDot;
    return p;
}

} // namespace quorvel::icon
