// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/trimmedglyph.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace quorvel {
namespace {

// The box and its dots as a dot-by-dot scan of the cell finds them.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<bool> dots;
};

Box scanned(const std::vector<std::uint8_t>& rows, GlyphSize cell)
{
    const auto lit = [&](int x, int y) {
        return rows[static_cast<std::size_t>(y * cell.rowBytes() + x / 8)] >> (7 - x % 8) & 1;
    };
    int top = cell.height, bottom = -1, left = cell.width, right = -1;
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x)
            if (lit(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    Box b;
    if (bottom < 0)
        return b;
    b = { left, top, right - left + 1, bottom - top + 1, {} };
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            b.dots.push_back(lit(x, y));
    return b;
}

// Cells of every width up to eight bytes a row, sparse and dense, with the
// unused low bits of each row's last byte set: those are no dots of the glyph.
TEST(TrimGlyph, CutsTheBoxOfTheLitDotsAsAScanOfEachDotDoes)
{
    std::mt19937 random(7);
    for (int width = 1; width <= 64; ++width)
        for (int height : { 1, 3, 16, 64 })
            for (int density : { 1, 8, 50, 100 }) {
                const GlyphSize cell { width, height };
                std::vector<std::uint8_t> rows(cell.imageBytes());
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        if (static_cast<int>(random() % 100) < density)
                            rows[static_cast<std::size_t>(y * cell.rowBytes() + x / 8)] |= 0x80 >> (x % 8);
                const Box expected = scanned(rows, cell);
                if (width % 8)
                    for (int y = 0; y < height; ++y)
                        rows[static_cast<std::size_t>((y + 1) * cell.rowBytes() - 1)] |= 0xFF >> (width % 8);
                SCOPED_TRACE(testing::Message() << width << "x" << height << " at " << density << "%");
                std::vector<std::uint8_t> storage;
                storage.reserve(cell.imageBytes());
                const TrimmedGlyph t = trimGlyph({ U'x', cell, rows, width, 1 }, height - 1, storage);
                ASSERT_EQ(t.width, expected.width);
                ASSERT_EQ(t.height, expected.height);
                if (!t.width)
                    continue;
                EXPECT_EQ(t.left, expected.left - 1);
                EXPECT_EQ(t.bottom, height - 1 - (expected.top + expected.height));
                ASSERT_EQ(t.bits.size(), (expected.dots.size() + 7) / 8);
                std::vector<bool> dots;
                for (int y = 0; y < t.height; ++y)
                    for (int x = 0; x < t.width; ++x)
                        dots.push_back(t.dot(x, y));
                EXPECT_EQ(dots, expected.dots);
                const std::size_t spare = t.bits.size() * 8 - expected.dots.size();
                EXPECT_EQ(t.bits.back() & ((1u << spare) - 1), 0u) << "bits past the box are clear";
            }
}

// The bits of each glyph are appended to the storage given, which must not
// move under the glyphs cut before.
TEST(TrimGlyph, AppendsItsBitsWhereTheyStay)
{
    const GlyphSize cell { 8, 2 };
    const std::vector<std::uint8_t> rows { 0x18, 0x3C };
    std::vector<std::uint8_t> storage;
    storage.reserve(2 * cell.imageBytes());
    const TrimmedGlyph first = trimGlyph({ U'a', cell, rows, 8, 0 }, 2, storage);
    const TrimmedGlyph second = trimGlyph({ U'b', cell, rows, 8, 0 }, 2, storage);
    EXPECT_EQ(std::vector<std::uint8_t>(first.bits.begin(), first.bits.end()),
        (std::vector<std::uint8_t> { 0x6F }));
    EXPECT_EQ(second.bits.data(), first.bits.data() + 1);
    std::vector<std::uint8_t> none;
    EXPECT_THROW(trimGlyph({ U'c', cell, rows, 8, 0 }, 2, none), std::logic_error)
        << "no room: it would move";
}

} // namespace
} // namespace quorvel
