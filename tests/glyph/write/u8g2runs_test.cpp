// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/u8g2runs.h"
#include "u8g2runsof.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <random>

namespace quorvel::writers::u8g2runs {
namespace {

using test::dotBits;
using test::runsOf;

// A box of dots, its bits held in storage.
TrimmedGlyph boxOf(int width, int height, const std::function<bool(int, int)>& lit,
    std::list<std::vector<std::uint8_t>>& storage)
{
    TrimmedGlyph g;
    g.width = width;
    g.height = height;
    std::vector<std::uint8_t>& bits
        = storage.emplace_back((static_cast<std::size_t>(width * height) + 7) / 8, 0);
    for (int i = 0; i < width * height; ++i)
        if (lit(i % width, i / width))
            bits[static_cast<std::size_t>(i / 8)] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    g.bits = bits;
    return g;
}

// Boxes of many kinds: runs of every length around the fields' largest (3,
// 7, ..., 255 clear, 3 to 63 lit) and their multiples, which split into
// pairs that repeat, and random dots, sparse and dense, in boxes up to past
// the largest glyph's.
std::vector<TrimmedGlyph> manyBoxes(std::list<std::vector<std::uint8_t>>& storage)
{
    std::vector<TrimmedGlyph> glyphs;
    std::mt19937 random(11);
    for (int density : { 2, 10, 40, 70, 95 })
        for (int width : { 1, 3, 7, 16, 33 })
            glyphs.push_back(boxOf(
                width, 24, [&](int, int) { return static_cast<int>(random() % 100) < density; }, storage));
    // A box past the largest glyph's 64 x 64 dots.
    glyphs.push_back(boxOf(
        100, 70, [&](int, int) { return random() % 3 == 0; }, storage));
    // Rows of n lit dots after n clear ones, and the other way round.
    for (int n :
        { 1, 2, 3, 4, 6, 7, 8, 14, 15, 16, 21, 31, 32, 62, 63, 64, 126, 127, 128, 255, 256, 510, 600 }) {
        glyphs.push_back(boxOf(
            2 * n, 3, [&](int x, int) { return x >= n; }, storage));
        glyphs.push_back(boxOf(
            2 * n, 3, [&](int x, int) { return x < n; }, storage));
        glyphs.push_back(boxOf(
            n, 2, [&](int x, int y) { return y == 1 && x == n - 1; }, storage));
        glyphs.push_back(boxOf(
            n + 1, 3, [&](int x, int y) { return x == 0 && y != 1; }, storage));
    }
    // Clear runs that end where fields of several widths split longer runs
    // of the same dots, after one another: 3, 7, 10, 17 ... clear dots
    // before single lit ones.
    for (int step : { 3, 7, 15, 31 })
        glyphs.push_back(boxOf(
            64, 8, [&](int x, int y) { return (x + 64 * y) % (step + 1 + (y % 3) * step) == 0; }, storage));
    return glyphs;
}

// The runs of every box, and the table of every pair of widths against the
// bits the runs are written in, pair by pair.
TEST(U8g2Runs, TheBitsOfEveryPairOfWidthsAreThoseTheRunsAreWrittenIn)
{
    std::list<std::vector<std::uint8_t>> storage;
    const std::vector<TrimmedGlyph> glyphs = manyBoxes(storage);
    // One list for every glyph, as the writer keeps it: no pair of a glyph before may remain.
    Runs runs;
    for (const TrimmedGlyph& g : glyphs) {
        runsOf(g, runs);
        // The runs are the dots, row after row.
        std::vector<bool> dots, fromRuns;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                dots.push_back(g.dot(x, y));
        for (const auto& [clear, lit] : runs) {
            fromRuns.insert(fromRuns.end(), static_cast<std::size_t>(clear), false);
            fromRuns.insert(fromRuns.end(), static_cast<std::size_t>(lit), true);
        }
        ASSERT_EQ(fromRuns, dots) << g.width << "x" << g.height;
        const DotBitTable table = dotBitsByWidths(runs);
        for (int clear = kClearWidthFirst; clear <= kClearWidthLast; ++clear)
            for (int lit = kLitWidthFirst; lit <= kLitWidthLast; ++lit)
                ASSERT_EQ(table[static_cast<std::size_t>(clear - kClearWidthFirst)]
                               [static_cast<std::size_t>(lit - kLitWidthFirst)],
                    dotBits(runs, clear, lit))
                    << g.width << "x" << g.height << " in " << clear << "," << lit << " bits";
    }
}

// A census of many glyphs' runs gives the sum of their bits for every pair
// of widths, the same whether the glyphs are counted in one census or in
// several added together; a glyph without runs adds nothing.
TEST(U8g2Runs, ACensusOfGlyphsGivesTheSumOfTheirBits)
{
    std::list<std::vector<std::uint8_t>> storage;
    std::vector<TrimmedGlyph> glyphs = manyBoxes(storage);
    glyphs.push_back(TrimmedGlyph {});
    // A glyph lit from its first dot, and one that ends on lit dots.
    glyphs.push_back(boxOf(
        70, 2, [&](int x, int) { return x < 66; }, storage));
    glyphs.push_back(boxOf(
        5, 5, [&](int x, int y) { return x + y >= 6; }, storage));
    RunCensus whole, first, second;
    DotBitTable sums {};
    Runs runs;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        runsOf(glyphs[i], runs);
        whole.add(runs);
        (i % 3 == 0 ? first : second).add(runs);
        for (int clear = kClearWidthFirst; clear <= kClearWidthLast; ++clear)
            for (int lit = kLitWidthFirst; lit <= kLitWidthLast; ++lit)
                sums[static_cast<std::size_t>(clear - kClearWidthFirst)]
                    [static_cast<std::size_t>(lit - kLitWidthFirst)]
                    += runs.empty() ? 0 : dotBits(runs, clear, lit);
    }
    first.add(second);
    EXPECT_EQ(whole.glyphs(), glyphs.size() - 1);
    EXPECT_EQ(whole.dotBits(), sums);
    EXPECT_EQ(first.dotBits(), sums);
    EXPECT_EQ(first.glyphs(), whole.glyphs());
}

} // namespace
} // namespace quorvel::writers::u8g2runs
