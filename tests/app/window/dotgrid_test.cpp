// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/dotgrid.h"
#include "app/window/preview.h"
#include "app/window/previewscroll.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace quorvel {
namespace {

constexpr std::int32_t kRed = DotGrid::kClearColor;
constexpr std::int32_t kYellow = DotGrid::kSetColor;

// A glyph whose set dots form the main diagonal (row r, column r).
Glyph diagonal()
{
    Glyph g {};
    for (int r = 0; r < 16; ++r)
        g[static_cast<std::size_t>(2 * r + (r < 8 ? 0 : 1))] = static_cast<std::uint8_t>(0x80 >> (r % 8));
    return g;
}

// Glyph number i (from 1) of a table: every byte holds i, so a block's
// colours tell which character it shows.
std::vector<Glyph> numberedGlyphs(int count)
{
    std::vector<Glyph> data(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        data[static_cast<std::size_t>(i)].fill(static_cast<std::uint8_t>(i + 1));
    return data;
}

// The byte value that the eight dots of byte `byte` (1..32) of `block` spell.
int shownByte(const DotGrid& grid, int block, int byte)
{
    int value = 0;
    for (int i = 0; i < 8; ++i) {
        const Dot& d = grid.dots()[static_cast<std::size_t>(256 * block + 8 * (byte - 1) + i)];
        EXPECT_TRUE(d.backColor == kRed || d.backColor == kYellow) << "block " << block << " byte " << byte;
        value = value << 1 | (d.backColor == kYellow ? 1 : 0);
    }
    return value;
}

// The character number each block shows, read back from its first byte.
std::vector<int> shownCharacters(const DotGrid& grid)
{
    std::vector<int> shown;
    for (int b = 0; b < grid.blockCount(); ++b)
        shown.push_back(shownByte(grid, b, 1));
    return shown;
}

TEST(DotGrid, StartsWithTheHiddenTemplateOnly)
{
    DotGrid grid;
    ASSERT_EQ(grid.dots().size(), 1u);
    EXPECT_EQ(grid.dots()[0], DotGrid::templateDot());
    EXPECT_FALSE(grid.dots()[0].visible);
    EXPECT_EQ(grid.dots()[0].backColor, DotGrid::kWhite);
}

TEST(DotGrid, CentresOneToSevenBlocks)
{
    struct Case {
        int n;
        int g;
        float l0;
    };
    const Case cases[] = {
        { 1, 1230, 4042.5f },
        { 2, 2520, 3397.5f },
        { 3, 3810, 2752.5f },
        { 4, 5100, 2107.5f },
        { 5, 6390, 1462.5f },
        { 6, 7680, 817.5f },
        { 7, 8970, 172.5f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        DotGrid grid;
        grid.drawShape(static_cast<std::int16_t>(c.n));
        EXPECT_EQ(grid.blockCount(), c.n);
        EXPECT_EQ(grid.gridWidth(), c.g);
        ASSERT_EQ(grid.dots().size(), static_cast<std::size_t>(256 * c.n));
        EXPECT_EQ(grid.dots()[0].left, c.l0);
        for (int a = 0; a < c.n; ++a)
            EXPECT_EQ(grid.dots()[static_cast<std::size_t>(256 * a)].left, c.l0 + 1290.0f * a)
                << "block " << a;
        // G runs from the first dot's left edge to the last dot's right edge.
        const Dot& last = grid.dots().back();
        EXPECT_EQ(last.left + last.width - grid.dots()[0].left, static_cast<float>(c.g));
        for (const Dot& d : grid.dots())
            EXPECT_TRUE(d.visible);
    }
}

TEST(DotGrid, ColumnAndRowEdgesOfEveryBlock)
{
    const std::array<float, 16> columnOffsets
        = { 0, 75, 150, 225, 300, 375, 450, 525, 615, 690, 765, 840, 915, 990, 1065, 1140 };
    const std::array<float, 16> rowTops
        = { 225, 300, 375, 450, 525, 600, 675, 750, 840, 915, 990, 1065, 1140, 1215, 1290, 1365 };
    DotGrid grid;
    grid.drawShape(7);
    for (int a = 0; a < 7; ++a) {
        const float blockLeft = 172.5f + 1290.0f * a;
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < 16; ++c) {
                const Dot& d = grid.dots()[static_cast<std::size_t>(256 * a + 16 * r + c)];
                ASSERT_EQ(d.left, blockLeft + columnOffsets[static_cast<std::size_t>(c)])
                    << a << "/" << r << "/" << c;
                ASSERT_EQ(d.top, rowTops[static_cast<std::size_t>(r)]) << a << "/" << r << "/" << c;
                ASSERT_EQ(d.width, 90.0f);
                ASSERT_EQ(d.height, 90.0f);
            }
        }
    }
    // The last row ends above the scroll bar's top at 1530.
    EXPECT_EQ(grid.dots().back().top + grid.dots().back().height, 1455.0f);
}

TEST(DotGrid, RebuildKeepsOnlyWhatTheNewCountNeeds)
{
    DotGrid grid;
    grid.drawShape(30);
    EXPECT_EQ(grid.blockCount(), 7);
    EXPECT_EQ(grid.dots().size(), 1792u);
    grid.drawShape(1);
    EXPECT_EQ(grid.dots().size(), 256u);
    EXPECT_EQ(grid.dots()[0].left, 4042.5f);
    EXPECT_EQ(grid.dots()[0].top, 225.0f);
    grid.drawShape(2);
    EXPECT_EQ(grid.dots()[256].left, 3397.5f + 1290.0f);
    EXPECT_EQ(grid.dots()[256].top, 225.0f);
}

TEST(DotGrid, NewDotsStartAsCopiesOfTheTemplateAsItStands)
{
    DotGrid grid;
    grid.drawShape(1);
    grid.colorByte(0, 1, 0x80); // the template, dot 0, turns yellow
    grid.drawShape(2);
    for (const Dot& d : grid.dots()) {
        EXPECT_EQ(d.backColor, kYellow);
        EXPECT_EQ(d.width, 90.0f);
    }
}

TEST(DotGrid, ColoursTheFirstByteMostSignificantBitFirst)
{
    DotGrid grid;
    grid.drawShape(1);
    Glyph g {};
    g[0] = 0x80;
    grid.colorGlyphs({ g });
    EXPECT_EQ(grid.dots()[0].backColor, kYellow);
    for (int k = 1; k < 256; ++k)
        EXPECT_EQ(grid.dots()[static_cast<std::size_t>(k)].backColor, kRed) << k;
}

TEST(DotGrid, BitsLandOnTheirRowAndColumn)
{
    DotGrid grid;
    grid.drawShape(2);
    grid.colorGlyphs({ Glyph {}, diagonal() });
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            const Dot& d = grid.dots()[static_cast<std::size_t>(256 + 16 * r + c)];
            EXPECT_EQ(d.backColor, r == c ? kYellow : kRed) << r << "/" << c;
        }
}

TEST(DotGrid, ColoursOnlyTheFirstSevenCharacters)
{
    DotGrid grid;
    grid.drawShape(8);
    grid.colorGlyphs(numberedGlyphs(8));
    EXPECT_EQ(shownCharacters(grid), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7 }));
}

TEST(PreviewScroll, RangeAndVisibilityFollowTheCount)
{
    struct Case {
        int count;
        int maximum;
        bool visible;
    };
    const Case cases[]
        = { { 1, -5, false }, { 6, 0, false }, { 7, 1, false }, { 8, 2, true }, { 30, 24, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        PreviewScroll scroll;
        scroll.build(static_cast<std::int16_t>(c.count));
        EXPECT_EQ(scroll.minimum(), 1);
        EXPECT_EQ(scroll.position(), 1);
        EXPECT_EQ(scroll.maximum(), c.maximum);
        EXPECT_EQ(scroll.visible(), c.visible);
    }
}

TEST(PreviewScroll, PositionChangesAreReportedAndKeptInRange)
{
    PreviewScroll scroll;
    EXPECT_EQ(scroll.position(), 0);
    EXPECT_TRUE(scroll.build(8)) << "the first build moves a fresh bar from 0 to 1";
    EXPECT_FALSE(scroll.build(8));
    EXPECT_FALSE(scroll.setPosition(1));
    EXPECT_TRUE(scroll.setPosition(2));
    EXPECT_FALSE(scroll.setPosition(9));
    EXPECT_EQ(scroll.position(), 2);
    EXPECT_TRUE(scroll.setPosition(-4));
    EXPECT_EQ(scroll.position(), 1);

    scroll.build(3); // maximum -3 below minimum 1: only 1 is a position
    EXPECT_FALSE(scroll.setPosition(-3));
    EXPECT_EQ(scroll.position(), 1);
}

// A preview fed as the window feeds it: the build sees the previous table,
// the colouring the new one.
struct Window {
    Preview preview;
    std::vector<Glyph> hData;

    void generate(std::vector<Glyph> data)
    {
        preview.drawShape(static_cast<std::int16_t>(data.size()), hData);
        hData = std::move(data);
        preview.colorGlyphs(hData);
    }
    const DotGrid& grid() const { return preview.grid(); }
};

TEST(Preview, ScrollShowsSevenCharactersFromThePosition)
{
    struct Case {
        int count;
        int position;
        int firstShown;
    };
    const Case cases[] = { { 8, 2, 2 }, { 30, 24, 24 }, { 30, 5, 5 }, { 30, 99, 24 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " at " << c.position);
        Window w;
        w.generate(numberedGlyphs(c.count));
        EXPECT_EQ(shownCharacters(w.grid()), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7 }));
        EXPECT_TRUE(w.preview.scrollTo(c.position));
        std::vector<int> expected;
        for (int i = 0; i < 7; ++i)
            expected.push_back(c.firstShown + i);
        EXPECT_EQ(shownCharacters(w.grid()), expected);
    }
}

TEST(Preview, NewGenerateCommandStartsAtPositionOne)
{
    Window w;
    w.generate(numberedGlyphs(30));
    w.preview.scrollTo(5);
    EXPECT_EQ(shownCharacters(w.grid()), (std::vector<int> { 5, 6, 7, 8, 9, 10, 11 }));
    w.generate(numberedGlyphs(12));
    EXPECT_EQ(w.preview.scroll().position(), 1);
    EXPECT_EQ(w.preview.scroll().maximum(), 6);
    EXPECT_EQ(shownCharacters(w.grid()), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7 }));

    w.preview.scrollTo(3);
    w.generate(numberedGlyphs(2));
    EXPECT_FALSE(w.preview.scroll().visible());
    EXPECT_EQ(shownCharacters(w.grid()), (std::vector<int> { 1, 2 }));
    EXPECT_FALSE(w.preview.scrollTo(2)) << "a hidden bar has no other position";
}

TEST(Preview, PressesPaintUntilTheNextRecolouring)
{
    Window w;
    std::vector<Glyph> lit(8);
    for (Glyph& g : lit)
        g.fill(0xFF);
    w.generate(lit);
    EXPECT_FALSE(w.preview.press(100, 100));
    // A point taken from another panel is compared as it comes.
    EXPECT_TRUE(w.preview.press(200, 250));
    EXPECT_EQ(w.grid().dots()[0].backColor, kRed);
    w.preview.scrollTo(2);
    EXPECT_EQ(w.grid().dots()[0].backColor, kYellow);
    w.preview.press(200, 250);
    w.generate(lit);
    EXPECT_EQ(w.grid().dots()[0].backColor, kYellow);
}

TEST(DotGrid, RecolourBeyondTheTableKeepsTheLastByteRead)
{
    DotGrid grid;
    grid.drawShape(7);
    std::vector<Glyph> data = numberedGlyphs(3);
    data[2][31] = 0xA5; // the last byte read before the table ends
    grid.recolor(data, 1);
    EXPECT_EQ(shownByte(grid, 2, 1), 3);
    for (int b = 3; b < 7; ++b)
        for (int j = 1; j <= 32; ++j)
            ASSERT_EQ(shownByte(grid, b, j), 0xA5) << b << "/" << j;

    grid.recolor({}, 1); // nothing read yet: every dot clear
    for (const Dot& d : grid.dots())
        ASSERT_EQ(d.backColor, kRed);

    DotGrid small; // dots beyond a smaller grid are skipped
    small.drawShape(1);
    small.recolor(numberedGlyphs(8), 2);
    EXPECT_EQ(small.dots().size(), 256u);
    EXPECT_EQ(shownByte(small, 0, 1), 2);
}

TEST(DotGrid, HitTestIsStrictAndPaintsEveryDotThatHoldsThePoint)
{
    // Seven blocks from 172.5: column 0 spans 172.5..262.5, column 1
    // 247.5..337.5, column 7 697.5..787.5, column 8 787.5..877.5; row 0 spans
    // 225..315, row 1 300..390, row 7 750..840, row 8 840..930.
    struct Case {
        const char* what;
        float x;
        float y;
        std::vector<int> painted;
    };
    const Case cases[] = {
        { "inside one dot", 200, 250, { 0 } },
        { "overlap of two neighbours", 255, 250, { 0, 1 } },
        { "overlap at a corner", 255, 307, { 0, 1, 16, 17 } },
        { "on the left edge", 172.5f, 250, {} },
        { "on the top edge", 200, 225, {} },
        { "on dot 0's right edge, inside dot 1", 262.5f, 250, { 1 } },
        { "where columns 7 and 8 touch", 787.5f, 250, {} },
        { "where rows 7 and 8 touch", 200, 840, {} },
        { "between blocks", 172.5f + 1230 + 30, 250, {} },
        { "first dot of block 1", 172.5f + 1290 + 10, 230, { 256 } },
        { "last dot of the grid", 9140, 1450, { 1791 } },
        { "in the frame's caption strip", 200, 100, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DotGrid grid;
        grid.drawShape(7);
        std::vector<Glyph> lit(7);
        for (Glyph& g : lit)
            g.fill(0xFF);
        grid.colorGlyphs(lit); // all yellow, so every red dot is a hit
        EXPECT_EQ(grid.hitTest(c.x, c.y), static_cast<int>(c.painted.size()));
        std::vector<int> red;
        for (std::size_t k = 0; k < grid.dots().size(); ++k) {
            const Dot& d = grid.dots()[k];
            if (d.backColor == kRed) {
                red.push_back(static_cast<int>(k));
                EXPECT_EQ(d.fillColor, kRed);
            }
        }
        EXPECT_EQ(red, c.painted);
    }
}

TEST(DotGrid, HitTestReachesHiddenDotsAndRecolourUndoesIt)
{
    DotGrid grid;
    EXPECT_EQ(grid.hitTest(150, 250), 1) << "the hidden template at its design place";
    EXPECT_EQ(grid.dots()[0].backColor, kRed);

    grid.drawShape(1);
    std::vector<Glyph> lit(1);
    lit[0].fill(0xFF);
    grid.colorGlyphs(lit);
    ASSERT_EQ(grid.hitTest(4050, 250), 1);
    EXPECT_EQ(grid.dots()[0].backColor, kRed);
    EXPECT_EQ(grid.hitTest(4050, 250), 1) << "pressing a red dot again changes nothing";
    EXPECT_EQ(grid.dots()[0].backColor, kRed);
    grid.recolor(lit, 1);
    EXPECT_EQ(grid.dots()[0].backColor, kYellow);
}

} // namespace
} // namespace quorvel
