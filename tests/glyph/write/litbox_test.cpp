// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/litbox.h"

#include "glyph/write/highfirst.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace quorvel::writers {
namespace {

// A cell's rows, one bit a dot as a font image holds them.
struct Cell {
    GlyphSize size;
    std::vector<std::uint8_t> rows;

    explicit Cell(GlyphSize s)
        : size(s)
        , rows(s.imageBytes())
    {
    }
    std::size_t at(int x, int y) const { return static_cast<std::size_t>(y * size.rowBytes() + x / 8); }
    void light(int x, int y) { rows[at(x, y)] |= static_cast<std::uint8_t>(0x80 >> (x % 8)); }
    bool lit(int x, int y) const { return rows[at(x, y)] >> (7 - x % 8) & 1; }
    // The bits past each row's last dot set: they are no dots of the glyph.
    void fillPadding()
    {
        if (size.width % 8)
            for (int y = 0; y < size.height; ++y)
                rows[at(size.width - 1, y)] |= static_cast<std::uint8_t>(0xFF >> (size.width % 8));
    }
};

// The box and its dots, row after row, as a scan of every dot finds them.
LitBox scannedBox(const Cell& cell)
{
    LitBox box;
    int right = -1;
    box.leftmost = cell.size.width;
    for (int y = 0; y < cell.size.height; ++y)
        for (int x = 0; x < cell.size.width; ++x)
            if (cell.lit(x, y)) {
                if (box.top < 0)
                    box.top = y;
                box.lowest = y;
                box.leftmost = std::min(box.leftmost, x);
                right = std::max(right, x);
            }
    if (box.top < 0)
        return {};
    box.width = right - box.leftmost + 1;
    return box;
}

std::vector<bool> scannedDots(const Cell& cell, LitBox box)
{
    std::vector<bool> dots;
    for (int y = box.top; y <= box.lowest; ++y)
        for (int x = box.leftmost; x < box.leftmost + box.width; ++x)
            dots.push_back(cell.lit(x, y));
    return dots;
}

// The dots cut after `offset` set bits, read back; the bits before them
// must stay as they were.
std::vector<bool> cutDots(const CellCutter& cutter, const Cell& cell, LitBox box, int offset)
{
    const std::size_t dots = static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height());
    std::vector<std::uint8_t> room(
        (dots + static_cast<std::size_t>(offset) + 7) / 8 + 2 * sizeof(std::uint64_t));
    HighFirstBits bits(room.data());
    if (offset)
        bits.put(~std::uint64_t { 0 } << (64 - offset), offset);
    cutter.cut(cell.rows, box, bits);
    bits.finish();
    for (int i = 0; i < offset; ++i)
        EXPECT_TRUE(room[static_cast<std::size_t>(i / 8)] >> (7 - i % 8) & 1)
            << "bit " << i << " before the dots";
    std::vector<bool> out;
    for (std::size_t i = 0; i < dots; ++i) {
        const std::size_t at = i + static_cast<std::size_t>(offset);
        out.push_back(room[at / 8] >> (7 - at % 8) & 1);
    }
    return out;
}

std::vector<BitWay> waysHere()
{
    if (fastestBitWay() == BitWay::Extract)
        return { BitWay::Portable, BitWay::Extract };
    return { BitWay::Portable };
}

// Every width of one to eight bytes a row, heights that fill whole words and
// those that do not, sparse (single dots at the cell's edges among them) and
// dense: each way finds the box a scan finds and cuts the same dots,
// wherever the stream of bits stands.
TEST(CellCutter, FindsAndCutsTheBoxAScanFindsInEachWay)
{
    std::mt19937 random(11);
    for (BitWay way : waysHere())
        for (int width = 1; width <= 64; ++width)
            for (int height : { 1, 2, 3, 4, 7, 8, 12, 16, 17, 24, 32, 64 })
                for (int density : { 1, 10, 60, 100 }) {
                    const GlyphSize size { width, height };
                    Cell cell(size);
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x)
                            if (static_cast<int>(random() % 100) < density)
                                cell.light(x, y);
                    const LitBox expected = scannedBox(cell);
                    cell.fillPadding();
                    SCOPED_TRACE(testing::Message() << (way == BitWay::Extract ? "extract " : "portable ")
                                                    << width << "x" << height << " at " << density << "%");
                    const CellCutter cutter(size, way);
                    const LitBox box = cutter.find(cell.rows);
                    ASSERT_EQ(box, expected);
                    if (!box.width)
                        continue;
                    for (int offset : { 0, 5, 63 })
                        ASSERT_EQ(cutDots(cutter, cell, box, offset), scannedDots(cell, box))
                            << "after " << offset;
                }
}

// One lit dot anywhere: the box of one dot, in the row and column it lies
// in, whichever word of the cell holds it.
TEST(CellCutter, FindsALoneDotWhereverItLies)
{
    for (BitWay way : waysHere())
        for (GlyphSize size : { GlyphSize { 16, 16 }, GlyphSize { 8, 16 }, GlyphSize { 24, 24 },
                 GlyphSize { 12, 12 }, GlyphSize { 64, 64 }, GlyphSize { 5, 7 } })
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    Cell cell(size);
                    cell.light(x, y);
                    cell.fillPadding();
                    const CellCutter cutter(size, way);
                    const LitBox box = cutter.find(cell.rows);
                    ASSERT_EQ(box, (LitBox { y, y, x, 1 }))
                        << size.width << "x" << size.height << " at " << x << "," << y;
                    ASSERT_EQ(cutDots(cutter, cell, box, 7), std::vector<bool> { true });
                }
}

TEST(CellCutter, FindsNothingInABlankOrEmptyCellAndRefusesCellsTooLarge)
{
    for (GlyphSize size : { GlyphSize { 16, 16 }, GlyphSize { 0, 16 }, GlyphSize { 16, 0 } }) {
        Cell cell(size);
        cell.fillPadding();
        EXPECT_EQ(CellCutter(size).find(cell.rows), LitBox {}) << size.width << "x" << size.height;
    }
    EXPECT_THROW(CellCutter({ 65, 16 }), std::invalid_argument);
    EXPECT_THROW(CellCutter({ 16, kMaxGlyphHeight + 1 }), std::invalid_argument);
}

} // namespace
} // namespace quorvel::writers
