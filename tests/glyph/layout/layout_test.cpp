// SPDX-License-Identifier: GPL-3.0-or-later
// The layout encoder: every scan, bit order and polarity decoded back to the
// glyph's dots by a reader written from the layouts' description alone.
#include "glyph/layout/layout.h"

#include "testfont.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace quorvel;

// A glyph in font-image rows with dot (x, y) lit where lit says so; bits
// beyond the right edge 0.
std::vector<std::uint8_t> imageOf(GlyphSize size, const std::function<bool(int, int)>& lit)
{
    std::vector<std::uint8_t> image(size.imageBytes());
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (lit(x, y))
                image[static_cast<std::size_t>(y * size.rowBytes() + x / 8)]
                    |= static_cast<std::uint8_t>(0x80 >> x % 8);
    return image;
}

bool imageDot(const std::vector<std::uint8_t>& image, GlyphSize size, int x, int y)
{
    return image[static_cast<std::size_t>(y * size.rowBytes() + x / 8)] & (0x80 >> x % 8);
}

// The synthetic font: glyph g of a size is a pattern of dots derived from g,
// the size's first glyph blank and its second all lit, so that polarity and
// the edges show.
std::vector<std::uint8_t> syntheticGlyph(GlyphSize size, int g)
{
    return imageOf(size, [&](int x, int y) {
        if (g < 2)
            return g == 1;
        const unsigned h = static_cast<unsigned>(x * 7919 + y * 104729 + g * 1299709) * 2654435761u;
        return (h >> 29 & 1) != 0;
    });
}

// One place in the encoded bytes: which byte, and the dot's place in it (0 is
// the byte's first dot); x or y is beyond the glyph for a padding bit.
struct Place {
    int x, y;
    std::size_t byte;
    int slot;
};

// Every bit of the encoding in byte order, following the layouts' own words:
// rows of 8-column bytes, columns of 8-row bytes, pages of column bytes,
// bands of row bytes.
std::vector<Place> placesOf(GlyphSize size, Scan scan)
{
    std::vector<Place> places;
    std::size_t byte = 0;
    const int across = (size.width + 7) / 8;
    const int down = (size.height + 7) / 8;
    auto emit = [&](auto dotOf) {
        for (int slot = 0; slot < 8; ++slot) {
            const auto [x, y] = dotOf(slot);
            places.push_back({ x, y, byte, slot });
        }
        ++byte;
    };
    switch (scan) {
    case Scan::Rows:
        for (int y = 0; y < size.height; ++y)
            for (int b = 0; b < across; ++b)
                emit([&](int i) { return std::pair { 8 * b + i, y }; });
        break;
    case Scan::Columns:
        for (int x = 0; x < size.width; ++x)
            for (int b = 0; b < down; ++b)
                emit([&](int i) { return std::pair { x, 8 * b + i }; });
        break;
    case Scan::Pages:
        for (int p = 0; p < down; ++p)
            for (int x = 0; x < size.width; ++x)
                emit([&](int i) { return std::pair { x, 8 * p + i }; });
        break;
    case Scan::Bands:
        for (int b = 0; b < across; ++b)
            for (int y = 0; y < size.height; ++y)
                emit([&](int i) { return std::pair { 8 * b + i, y }; });
        break;
    }
    return places;
}

TEST(Layout, EveryLayoutDecodesBackToTheDots)
{
    const GlyphSize sizes[]
        = { { 16, 16 }, { 12, 12 }, { 6, 12 }, { 24, 24 }, { 13, 7 }, { 1, 1 }, { 64, 64 }, { 9, 17 } };
    for (const GlyphSize size : sizes) {
        for (const Scan scan : { Scan::Rows, Scan::Columns, Scan::Pages, Scan::Bands }) {
            const std::vector<Place> places = placesOf(size, scan);
            for (const BitOrder order : { BitOrder::Msb, BitOrder::Lsb }) {
                for (const bool invert : { false, true }) {
                    const Layout layout { scan, order, invert };
                    SCOPED_TRACE(testing::Message()
                        << size.width << "x" << size.height << " " << scanName(scan) << " "
                        << bitOrderName(order) << (invert ? " inverted" : ""));
                    ASSERT_EQ(encodedBytes(size, scan) * 8, places.size());
                    for (int g = 0; g < 40; ++g) {
                        const std::vector<std::uint8_t> image = syntheticGlyph(size, g);
                        // One byte more than needed, which the encoder must leave alone.
                        std::vector<std::uint8_t> out(encodedBytes(size, scan) + 1, 0xA5);
                        encodeGlyph(image, size, layout, out);
                        ASSERT_EQ(out.back(), 0xA5) << "glyph " << g;
                        int wrong = 0;
                        for (const Place& p : places) {
                            const int bit = order == BitOrder::Msb ? 7 - p.slot : p.slot;
                            const bool set = out[p.byte] >> bit & 1;
                            const bool inside = p.x < size.width && p.y < size.height;
                            if (!inside) {
                                wrong += set; // padding is 0, also when inverted
                                continue;
                            }
                            wrong += set != (imageDot(image, size, p.x, p.y) != invert);
                            wrong
                                += encodedDot(out, size, layout, p.x, p.y) != imageDot(image, size, p.x, p.y);
                        }
                        ASSERT_EQ(wrong, 0) << "glyph " << g;
                        // Read back, the image's own rows come out, padding bits clear.
                        std::vector<std::uint8_t> back(image.size() + 1, 0xA5);
                        decodeGlyph(std::span(out).first(encodedBytes(size, scan)), size, layout, back);
                        ASSERT_EQ(back.back(), 0xA5) << "glyph " << g;
                        back.pop_back();
                        ASSERT_EQ(back, image) << "glyph " << g;
                    }
                }
            }
        }
    }
}

TEST(Layout, KnownBytesOfTheFont)
{
    const std::vector<std::uint8_t> font = test::testFontBytes();
    constexpr GlyphSize k16 { 16, 16 };
    for (int g : { 0, 1, 2375, 5129, 23939 }) {
        SCOPED_TRACE(g);
        const auto image = std::span(font).subspan(static_cast<std::size_t>(g) * 32, 32);
        Glyph rows {};
        encodeGlyph(image, k16, kImageLayout, rows);
        EXPECT_TRUE(std::equal(rows.begin(), rows.end(), image.begin())) << "rows msb are the font's bytes";
    }
    // A 13 x 7 glyph, all lit: rows end in 0xF8, pages keep the eighth row clear.
    const std::vector<std::uint8_t> lit = imageOf({ 13, 7 }, [](int, int) { return true; });
    std::vector<std::uint8_t> rows(14), pages(13), inverted(13);
    encodeGlyph(lit, { 13, 7 }, kImageLayout, rows);
    EXPECT_EQ(rows[0], 0xFF);
    EXPECT_EQ(rows[1], 0xF8);
    encodeGlyph(lit, { 13, 7 }, kPageLayout, pages);
    EXPECT_EQ(pages, std::vector<std::uint8_t>(13, 0x7F));
    encodeGlyph(lit, { 13, 7 }, { Scan::Pages, BitOrder::Msb, true }, inverted);
    EXPECT_EQ(inverted, std::vector<std::uint8_t>(13, 0x00));
}

TEST(Layout, NamesAndDefaults)
{
    struct Case {
        Scan scan;
        const char* name;
        BitOrder order;
    };
    for (const Case& c :
        { Case { Scan::Rows, "rows", BitOrder::Msb }, Case { Scan::Columns, "columns", BitOrder::Lsb },
            Case { Scan::Pages, "pages", BitOrder::Lsb }, Case { Scan::Bands, "bands", BitOrder::Msb } }) {
        EXPECT_EQ(scanName(c.scan), c.name);
        EXPECT_EQ(scanNamed(c.name), c.scan);
        EXPECT_EQ(defaultBitOrder(c.scan), c.order);
    }
    EXPECT_EQ(bitOrderNamed("msb"), BitOrder::Msb);
    EXPECT_EQ(bitOrderNamed(bitOrderName(BitOrder::Lsb)), BitOrder::Lsb);
    EXPECT_EQ(scanNamed("row"), std::nullopt);
    EXPECT_EQ(bitOrderNamed(""), std::nullopt);
}

TEST(Layout, BadSizesAndShortBuffersAreRefused)
{
    std::vector<std::uint8_t> image(600), out(600);
    EXPECT_THROW(encodeGlyph(image, { 0, 16 }, kImageLayout, out), std::invalid_argument);
    EXPECT_THROW(encodeGlyph(image, { 16, kMaxBitmapSide + 1 }, kImageLayout, out), std::invalid_argument);
    EXPECT_THROW(
        encodeGlyph(std::span(image).first(31), { 16, 16 }, kImageLayout, out), std::invalid_argument);
    EXPECT_THROW(
        encodeGlyph(image, { 16, 16 }, kPageLayout, std::span(out).first(31)), std::invalid_argument);
    EXPECT_THROW(
        decodeGlyph(std::span(out).first(31), { 16, 16 }, kPageLayout, image), std::invalid_argument);
    EXPECT_THROW(
        decodeGlyph(out, { 16, 16 }, kPageLayout, std::span(image).first(31)), std::invalid_argument);
}

} // namespace
