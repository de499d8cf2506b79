// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/glyphindex.h"

#include "glyph/font/glyph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace quorvel;

TEST(GlyphIndex, RegionEdgesAndExamples)
{
    struct Case {
        std::uint16_t gbk;
        int index;
    };
    const Case cases[] = {
        // clang-format off
        {0xA1A1, 0},     {0xA1FE, 93},    {0xA2A1, 94},    {0xFEFE, 8835},   // region 1: A1-FE x A1-FE
        {0x81A1, 8836},  {0x81FE, 8929},  {0xA0FE, 11843},                   // region 2: 81-A0 x A1-FE
        {0x8140, 11844}, {0x817E, 11906}, {0x8180, 11907}, {0x81A0, 11939},  // region 3: 81-A0 x 40-A0
        {0x8240, 11940}, {0xA0A0, 14915},
        {0xA140, 14916}, {0xA17E, 14978}, {0xA180, 14979}, {0xFEA0, 23939},  // region 4: A1-FE x 40-A0
        {0xBABA, 2375},  {0xD7D6, 5129},  {0xB0A1, 1410},  {0xAA40, 15780},  // 汉, 字, 啊, 狜
        // clang-format on
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glyphIndex(c.gbk), c.index) << std::hex << c.gbk;
        EXPECT_EQ(gbkAtGlyph(c.index), c.gbk) << std::dec << c.index;
    }
    // The last glyph ends the file.
    EXPECT_EQ(glyphIndex(0xFEA0) * kGlyphBytes, 766048);
    EXPECT_EQ((glyphIndex(0xFEA0) + 1) * kGlyphBytes, 766080);
}

TEST(GlyphIndex, CodesOutsideTheRegions)
{
    for (std::uint16_t gbk : { 0x0000, 0x0020, 0x0041, 0x007F, 0x0080, 0x00FF, 0x4081, 0x8000, 0x8040, 0x80FE,
             0x813F, 0x817F, 0x81FF, 0xA17F, 0xFE3F, 0xFE7F, 0xFEFF, 0xFF40, 0xFFA1, 0xFFFF })
        EXPECT_EQ(glyphIndex(gbk), -1) << std::hex << gbk;
    for (int index : { -1, kGbkGlyphs, kGbkGlyphs + 1, -100000 })
        EXPECT_EQ(gbkAtGlyph(index), 0) << index;

    int inside = 0;
    for (unsigned gbk = 0; gbk <= 0xFFFF; ++gbk)
        inside += glyphIndex(static_cast<std::uint16_t>(gbk)) >= 0;
    EXPECT_EQ(inside, kGbkGlyphs);
}

// Within a region glyphs run by lead byte, then trail byte, with no gaps, and
// the regions follow one another.
TEST(GlyphIndex, RegionsAreContiguousInLeadThenTrailOrder)
{
    std::vector<int> narrow; // trail bytes of regions 1 and 2
    for (int t = 0xA1; t <= 0xFE; ++t)
        narrow.push_back(t);
    std::vector<int> wide; // trail bytes of regions 3 and 4, 0x7F left out
    for (int t = 0x40; t <= 0xA0; ++t)
        if (t != 0x7F)
            wide.push_back(t);
    struct Region {
        int leadFirst, leadLast;
        const std::vector<int>* trails;
        int first, count;
    };
    const Region regions[] = {
        { 0xA1, 0xFE, &narrow, 0, 8836 },
        { 0x81, 0xA0, &narrow, 8836, 3008 },
        { 0x81, 0xA0, &wide, 11844, 3072 },
        { 0xA1, 0xFE, &wide, 14916, 9024 },
    };
    int expected = 0;
    for (const Region& r : regions) {
        ASSERT_EQ(expected, r.first);
        for (int lead = r.leadFirst; lead <= r.leadLast; ++lead)
            for (int trail : *r.trails)
                ASSERT_EQ(glyphIndex(static_cast<std::uint16_t>(lead << 8 | trail)), expected++)
                    << std::hex << lead << trail;
        EXPECT_EQ(expected - r.first, r.count);
    }
    EXPECT_EQ(expected, kGbkGlyphs);
}

TEST(GlyphIndex, OneGlyphPerPositionAndBack)
{
    std::vector<int> owner(kGbkGlyphs, -1);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const auto gbk = static_cast<std::uint16_t>(lead << 8 | trail);
            const int g = glyphIndex(gbk);
            ASSERT_GE(g, 0) << std::hex << gbk;
            ASSERT_LT(g, kGbkGlyphs) << std::hex << gbk;
            ASSERT_EQ(owner[g], -1) << "glyph " << g << " taken twice";
            owner[g] = gbk;
            ASSERT_EQ(gbkAtGlyph(g), gbk) << g;
        }
    }
    for (int g = 0; g < kGbkGlyphs; ++g)
        ASSERT_NE(owner[g], -1) << "glyph " << g << " has no position";
}

} // namespace
