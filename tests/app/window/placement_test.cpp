// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/formlayout.h"

#include <gtest/gtest.h>

namespace quorvel::form {
namespace {

// The window is centred in the available area (a panel at the top or left
// moves the area), and a window larger than the area starts at its edge.
TEST(WindowPlacement, CentredInTheAvailableAreaNeverAboveOrLeftOfIt)
{
    struct Case {
        ScreenRect area;
        int width, height;
        int x, y;
    } cases[] = {
        { { 0, 0, 1920, 1080 }, 626, 577, 647, 251 },
        { { 0, 27, 1920, 1053 }, 626, 577, 647, 265 }, // a top panel of 27 pixels
        { { 64, 0, 1856, 1080 }, 626, 577, 679, 251 }, // a dock on the left
        { { 0, 0, 800, 500 }, 626, 577, 87, 0 }, // taller than the screen
        { { 0, 32, 1536, 832 }, 783, 900, 376, 32 }, // 1920 x 1080 at a scale of 1.25, taller than the area
        { { 0, 0, 960, 540 }, 1252, 1154, 0, 0 }, // at a scale of 2, larger both ways
        { { -1920, 0, 1920, 1080 }, 626, 577, -1273, 251 }, // a second screen left of the first
    };
    for (const Case& c : cases) {
        const auto [x, y] = centredIn(c.area, c.width, c.height);
        EXPECT_EQ(x, c.x) << c.area.left << "," << c.area.top << " " << c.area.width << "x" << c.area.height;
        EXPECT_EQ(y, c.y) << c.area.left << "," << c.area.top << " " << c.area.width << "x" << c.area.height;
    }
}

} // namespace
} // namespace quorvel::form
