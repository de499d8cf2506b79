// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/render/renderedfont.h"

#include "tempfiles.h"
#include "testttf.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel::test {
namespace {

// Drawing a long run ahead (on several threads where there are cores) gives
// the glyphs, the counts and the first failure of drawing one at a time.
TEST(RenderDrawAhead, SameGlyphsAndCountsAsOneAtATime)
{
    std::vector<TtfGlyph> glyphs;
    for (int i = 0; i < 1200; ++i)
        glyphs.push_back({ static_cast<char32_t>(0x4E00 + i), (i % 8) * 64, (i % 3) * 64 - 128,
            1024 - (i % 5) * 96, 256 + (i % 7) * 90, i == 700 || i == 1100 });
    TempDir dir;
    const auto path = dir.write("many.ttf", syntheticTtf(glyphs));
    std::u16string chars;
    for (int i = 0; i < 1500; ++i)
        chars.push_back(static_cast<char16_t>(0x4E00 + (i * 7919) % 1300)); // repeats, and 100 the font lacks

    const render::RenderRequest request { path, 24, 0, false };
    const auto ahead = render::openRenderedFont(request);
    const auto inTurn = render::openRenderedFont(request);
    ahead->drawAhead(chars);
    std::vector<std::uint8_t> a(ahead->glyphSize().imageBytes()), b(a.size());
    for (char16_t c : chars) {
        const bool drawnAhead = ahead->glyph(c, a);
        ASSERT_EQ(drawnAhead, inTurn->glyph(c, b)) << std::hex << int(c);
        ASSERT_EQ(a, b) << std::hex << int(c);
    }
    const render::RenderCounts x = ahead->counts(), y = inTurn->counts();
    EXPECT_EQ(x.drawn, y.drawn);
    EXPECT_EQ(x.lit, y.lit);
    EXPECT_EQ(x.missing, y.missing);
    EXPECT_EQ(x.failed, y.failed);
    EXPECT_EQ(x.firstFailure, y.firstFailure);
    EXPECT_EQ(x.failed, 2u);
    EXPECT_GT(x.missing, 0u);
}

} // namespace
} // namespace quorvel::test
