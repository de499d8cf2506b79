// SPDX-License-Identifier: GPL-3.0-or-later
#include "paneltext.h"

#include "dotpattern.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>

namespace {

using namespace quorvel;

using test::fromDots;

// Bytes numbered from 1 as the layouts describe them.
Glyph bytes(std::initializer_list<std::pair<int, std::uint8_t>> numbered)
{
    Glyph g {};
    for (auto [n, v] : numbered)
        g[n - 1] = v;
    return g;
}

TEST(Vertical, SingleDots)
{
    struct Case {
        int row, column;
        int hByte;
        std::uint8_t hValue;
        int vByte;
        std::uint8_t vValue;
    };
    const Case cases[] = {
        // clang-format off
        {0, 0,   1, 0x80,   1, 0x01},
        {5, 11, 12, 0x10,  12, 0x20},
        {7, 8,  16, 0x80,   9, 0x80},
        {8, 0,  17, 0x80,  17, 0x01},
        {12, 3, 25, 0x10,  20, 0x10},
        {15, 15, 32, 0x01, 32, 0x80},
        {0, 15,  2, 0x01,  16, 0x01},
        {15, 0, 31, 0x80,  17, 0x80},
        // clang-format on
    };
    for (const Case& c : cases) {
        const Glyph h = fromDots([&](int r, int col) { return r == c.row && col == c.column; });
        ASSERT_EQ(h, bytes({ { c.hByte, c.hValue } })) << c.row << "," << c.column;
        EXPECT_EQ(test::verticalOf(h), bytes({ { c.vByte, c.vValue } })) << c.row << "," << c.column;
    }
}

// Every one of the 256 dots lands in the byte of its column and band, at the bit of its row.
TEST(Vertical, EveryDotLandsInItsColumnByte)
{
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            const Glyph v = test::verticalOf(fromDots([&](int rr, int cc) { return rr == r && cc == c; }));
            Glyph expected {};
            expected[16 * (r / 8) + c] = static_cast<std::uint8_t>(1 << r % 8);
            ASSERT_EQ(v, expected) << "dot " << r << "," << c;
        }
    }
}

TEST(Vertical, Patterns)
{
    Glyph full;
    full.fill(0xFF);

    Glyph topRowLeftColumnH {};
    for (int n = 1; n <= 32; ++n)
        topRowLeftColumnH[n - 1] = n <= 2 ? 0xFF : n % 2 ? 0x80 : 0;
    Glyph topRowLeftColumnV {};
    topRowLeftColumnV[0] = 0xFF;
    for (int n = 2; n <= 16; ++n)
        topRowLeftColumnV[n - 1] = 0x01;
    topRowLeftColumnV[16] = 0xFF;

    const Glyph diagonalH = bytes({ { 1, 0x80 }, { 3, 0x40 }, { 5, 0x20 }, { 7, 0x10 }, { 9, 0x08 },
        { 11, 0x04 }, { 13, 0x02 }, { 15, 0x01 }, { 18, 0x80 }, { 20, 0x40 }, { 22, 0x20 }, { 24, 0x10 },
        { 26, 0x08 }, { 28, 0x04 }, { 30, 0x02 }, { 32, 0x01 } });
    const Glyph diagonalV = bytes({ { 1, 0x01 }, { 2, 0x02 }, { 3, 0x04 }, { 4, 0x08 }, { 5, 0x10 },
        { 6, 0x20 }, { 7, 0x40 }, { 8, 0x80 }, { 25, 0x01 }, { 26, 0x02 }, { 27, 0x04 }, { 28, 0x08 },
        { 29, 0x10 }, { 30, 0x20 }, { 31, 0x40 }, { 32, 0x80 } });

    // Top band's rows lit only: each column byte of the top band is 0xFF.
    Glyph topBandV {};
    for (int n = 0; n < 16; ++n)
        topBandV[n] = 0xFF;

    struct Case {
        const char* name;
        Glyph horizontal, vertical;
    };
    const Case cases[] = {
        { "empty", Glyph {}, Glyph {} },
        { "full", full, full },
        { "top row and left column", topRowLeftColumnH, topRowLeftColumnV },
        { "diagonal", diagonalH, diagonalV },
        { "top band", fromDots([](int r, int) { return r < 8; }), topBandV },
    };
    ASSERT_EQ(fromDots([](int r, int c) { return r == 0 || c == 0; }), topRowLeftColumnH);
    ASSERT_EQ(fromDots([](int r, int c) { return r == c; }), diagonalH);
    for (const Case& c : cases)
        EXPECT_EQ(test::verticalOf(c.horizontal), c.vertical) << c.name;
}

// Only bits move: the number of set bits is kept, whatever the pattern.
TEST(Vertical, KeepsTheNumberOfDots)
{
    for (unsigned seed = 1; seed < 200; ++seed) {
        Glyph h;
        unsigned x = seed * 2654435761u;
        for (auto& b : h) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            b = static_cast<std::uint8_t>(x);
        }
        int before = 0, after = 0;
        for (auto b : h)
            before += std::popcount(b);
        for (auto b : test::verticalOf(h))
            after += std::popcount(b);
        ASSERT_EQ(before, after) << seed;
    }
}

} // namespace
