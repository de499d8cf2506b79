// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/picture/dots.h"
#include "glyph/picture/picturerun.h"
#include "glyph/picture/shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel::picture {
namespace {

Picture make(int w, int h, const std::function<int(int, int)>& value)
{
    Picture p { w, h, {} };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.grey.push_back(static_cast<std::uint8_t>(value(x, y)));
    return p;
}

// A smooth picture with every grey in it, of no whole-byte width.
Picture gradient()
{
    return make(37, 23, [](int x, int y) { return (x * 255 / 36 + y * 97 / 22 + (x * y) % 13) % 256; });
}

bool lit(const std::vector<std::uint8_t>& dots, int width, int x, int y)
{
    return dots[static_cast<std::size_t>(y * ((width + 7) / 8) + x / 8)] >> (7 - x % 8) & 1;
}

using Grid = std::vector<std::vector<bool>>;

Grid gridOf(const std::vector<std::uint8_t>& dots, int w, int h)
{
    Grid g(static_cast<std::size_t>(h), std::vector<bool>(static_cast<std::size_t>(w)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g[y][x] = lit(dots, w, x, y);
    return g;
}

// Error diffusion as the definition says it, over the whole picture at once.
Grid diffusedPlainly(const Picture& p, int threshold, bool atkinson)
{
    std::vector<std::vector<double>> v(
        static_cast<std::size_t>(p.height), std::vector<double>(static_cast<std::size_t>(p.width)));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            v[y][x] = p.at(x, y);
    Grid g(static_cast<std::size_t>(p.height), std::vector<bool>(static_cast<std::size_t>(p.width)));
    const auto add = [&](int x, int y, double share) {
        if (x >= 0 && x < p.width && y < p.height)
            v[y][x] += share;
    };
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            g[y][x] = v[y][x] < threshold;
            const double e = v[y][x] - (g[y][x] ? 0 : 255);
            if (atkinson) {
                add(x + 1, y, e / 8), add(x + 2, y, e / 8), add(x - 1, y + 1, e / 8);
                add(x, y + 1, e / 8), add(x + 1, y + 1, e / 8), add(x, y + 2, e / 8);
            } else {
                add(x + 1, y, e * 7 / 16.0), add(x - 1, y + 1, e * 3 / 16.0);
                add(x, y + 1, e * 5 / 16.0), add(x + 1, y + 1, e * 1 / 16.0);
            }
        }
    return g;
}

// The standard index matrices, as printed.
constexpr int kBayer4[16] = { 0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5 };
constexpr int kBayer8FirstRows[16] = { 0, 32, 8, 40, 2, 34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26 };

Grid orderedPlainly(const Picture& p, int n)
{
    const std::vector<int> m = bayerMatrix(n);
    Grid g(static_cast<std::size_t>(p.height), std::vector<bool>(static_cast<std::size_t>(p.width)));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            g[y][x] = p.at(x, y) < (m[(y % n) * n + x % n] + 0.5) * 256.0 / (n * n);
    return g;
}

Grid thresholdPlainly(const Picture& p, int t)
{
    Grid g(static_cast<std::size_t>(p.height), std::vector<bool>(static_cast<std::size_t>(p.width)));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            g[y][x] = p.at(x, y) < t;
    return g;
}

TEST(PictureDots, EachRuleAgainstItsDefinition)
{
    EXPECT_EQ(bayerMatrix(4), std::vector<int>(std::begin(kBayer4), std::end(kBayer4)));
    const std::vector<int> bayer8 = bayerMatrix(8);
    EXPECT_EQ(std::vector<int>(bayer8.begin(), bayer8.begin() + 16),
        std::vector<int>(std::begin(kBayer8FirstRows), std::end(kBayer8FirstRows)));

    const Picture p = gradient();
    struct Case {
        const char* name;
        Threshold threshold;
        Dither dither;
        Grid expected;
    };
    const std::vector<Case> cases = {
        { "threshold 128", {}, Dither::None, thresholdPlainly(p, 128) },
        { "threshold 0: nothing lit", { false, 0 }, Dither::None, thresholdPlainly(p, 0) },
        { "threshold 256: everything lit", { false, 256 }, Dither::None, thresholdPlainly(p, 256) },
        { "threshold 77", { false, 77 }, Dither::None, thresholdPlainly(p, 77) },
        { "floyd-steinberg", {}, Dither::FloydSteinberg, diffusedPlainly(p, 128, false) },
        { "floyd-steinberg at 90", { false, 90 }, Dither::FloydSteinberg, diffusedPlainly(p, 90, false) },
        { "atkinson", {}, Dither::Atkinson, diffusedPlainly(p, 128, true) },
        { "bayer4", {}, Dither::Bayer4, orderedPlainly(p, 4) },
        { "bayer8", {}, Dither::Bayer8, orderedPlainly(p, 8) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gridOf(toDots(p, c.threshold, c.dither), p.width, p.height), c.expected);
    }
    // The unused bits past the right edge stay clear.
    const std::vector<std::uint8_t> all = toDots(p, { false, 256 }, Dither::None);
    EXPECT_EQ(all[4], 0xF8);
}

TEST(PictureDots, OtsuSplitsTwoGroupsOfGrey)
{
    // Dark dots of 30 to 46, light ones of 190 to 214: every split between
    // the groups is as good, and the smallest is taken, just above the darkest.
    const Picture two
        = make(20, 10, [](int x, int y) { return x < 8 ? 30 + (x + y) % 20 : 190 + (x * y) % 25; });
    const int t = otsuThreshold(two);
    EXPECT_EQ(t, 47);
    EXPECT_EQ(thresholdFor(two, { true, 0 }), t);
    EXPECT_EQ(otsuThreshold(make(4, 4, [](int, int) { return 77; })), 128);
}

TEST(PictureShape, TurnsMirrorsAndWholeFactorScaling)
{
    // 3 x 2, every dot its own value.
    const Picture p = make(3, 2, [](int x, int y) { return 10 * y + x; });
    EXPECT_EQ(rotated(p, Rotation::Quarter).grey, (std::vector<std::uint8_t> { 10, 0, 11, 1, 12, 2 }));
    EXPECT_EQ(rotated(p, Rotation::Half).grey, (std::vector<std::uint8_t> { 12, 11, 10, 2, 1, 0 }));
    EXPECT_EQ(rotated(p, Rotation::ThreeQuarters).grey, (std::vector<std::uint8_t> { 2, 12, 1, 11, 0, 10 }));
    EXPECT_EQ(rotated(p, Rotation::Quarter).width, 2);
    EXPECT_EQ(flipped(p, Flip::Horizontal).grey, (std::vector<std::uint8_t> { 2, 1, 0, 12, 11, 10 }));
    EXPECT_EQ(flipped(p, Flip::Vertical).grey, (std::vector<std::uint8_t> { 10, 11, 12, 0, 1, 2 }));

    // Twice as large: each dot four times. Half as large: the rounded mean of each 2 x 2.
    const Picture doubled = scaled(p, 6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(doubled.at(x, y), p.at(x / 2, y / 2));
    const Picture q = make(4, 4, [](int x, int y) { return x * 50 + y * 7 + (x == 1 && y == 1); });
    const Picture halved = scaled(q, 2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const int sum = q.at(2 * x, 2 * y) + q.at(2 * x + 1, 2 * y) + q.at(2 * x, 2 * y + 1)
                + q.at(2 * x + 1, 2 * y + 1);
            EXPECT_EQ(halved.at(x, y), (sum + 2) / 4);
        }
    // A third: 3 x 3 blocks of one picture to 1 x 1.
    EXPECT_EQ(scaled(make(3, 3, [](int x, int y) { return x * 3 + y; }), 1, 1).grey[0], 4);

    EXPECT_EQ(scaledSize(200, 100, 50, {}).height, 25);
    EXPECT_EQ(scaledSize(200, 100, {}, 7).width, 14);
    EXPECT_EQ(scaledSize(1000, 1, 10, {}).height, 1);
    EXPECT_EQ(scaledSize(30, 20, {}, {}).width, 30);
}

TEST(PictureShape, ScaledThenTurnedThenMirroredThenDots)
{
    // A dark dot at the top left of a 4 x 2 picture, scaled to 8 x 4, turned a quarter, mirrored.
    const Picture p = make(4, 2, [](int x, int y) { return x == 0 && y == 0 ? 0 : 255; });
    PictureOptions o;
    o.width = 8;
    o.rotation = Rotation::Quarter;
    o.flip = Flip::Horizontal;
    const FrameMade made = makeFrame(p, o);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made.frame.size, (GlyphSize { 4, 8 }));
    // Turned, the dot is at the top right; mirrored, back at the top left, 2 x 2 dots.
    EXPECT_EQ(made.frame.dots, (std::vector<std::uint8_t> { 0xC0, 0xC0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(made.threshold, 128);

    o.width = kMaxBitmapSide + 1;
    const FrameMade huge = makeFrame(p, o);
    EXPECT_FALSE(huge.ok());
    EXPECT_EQ(huge.error, "4097x2049 dots is larger than pictures may be (4096x4096)");
}

} // namespace
} // namespace quorvel::picture
