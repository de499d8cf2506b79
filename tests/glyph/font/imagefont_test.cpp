// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/glyphindex.h"
#include "glyph/font/imagefont.h"
#include "glyph/run/glyphrun.h"

#include "tempfiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvel::test {
namespace {

// An image whose every byte differs from its neighbours', so a glyph read from
// the wrong place shows.
std::vector<std::uint8_t> patterned(std::uint64_t length)
{
    std::vector<std::uint8_t> bytes(length);
    for (std::uint64_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

std::vector<std::uint8_t> glyphOf(const GlyphFont& font, char16_t c, bool& found)
{
    std::vector<std::uint8_t> out(font.glyphSize().imageBytes(), 0xAA);
    found = font.glyph(c, out);
    return out;
}

// Each kind at the common sizes is recognised by its length alone, and its
// glyphs come from their codes' places.
TEST(ImageFont, KindAndSizeFromTheLength)
{
    struct Case {
        ImageKind kind;
        int size;
        char16_t present; ///< and the glyph index it has
        std::uint32_t index;
        char16_t absent;
    };
    const Case cases[] = {
        { ImageKind::Gbk, 12, u'汉', 2375, u'A' },
        { ImageKind::Gbk, 16, u'丂', 11844, u'A' },
        { ImageKind::Gbk, 24, u'狜', 15780, u' ' },
        { ImageKind::Gbk, 32, u'字', 5129, u'A' },
        { ImageKind::Gb2312, 12, u'汉', 2375, u'丂' },
        { ImageKind::Gb2312, 16, u'　', 0, u'狜' },
        { ImageKind::Gb2312, 24, u'字', 5129, u'A' },
        { ImageKind::Gb2312, 32, u'汉', 2375, u'丂' },
        { ImageKind::Ascii, 12, u'A', 65, u'汉' },
        { ImageKind::Ascii, 16, u' ', 32, u'é' },
        { ImageKind::Ascii, 24, u'~', 126, u'汉' },
        { ImageKind::Ascii, 32, u'0', 48, u'　' },
    };
    for (const Case& c : cases) {
        const ImageShape shape { c.kind, c.size };
        SCOPED_TRACE(shapeName(shape));
        TempDir dir;
        const auto bytes = patterned(shape.fileBytes());
        writeFile(dir / "font.img", bytes);
        const ImageLoad load = loadImageFont(dir / "font.img");
        ASSERT_TRUE(load.ok());
        EXPECT_EQ(load.font->shape(), shape);
        EXPECT_EQ(load.font->glyphSize(), shape.glyphSize());
        EXPECT_EQ(load.font->description(), "font.img");
        EXPECT_TRUE(loadImageFont(dir / "font.img", c.size).ok());

        bool found = false;
        const std::size_t glyphBytes = shape.glyphSize().imageBytes();
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(c.index * glyphBytes);
        EXPECT_EQ(
            glyphOf(*load.font, c.present, found), std::vector<std::uint8_t>(first, first + glyphBytes));
        EXPECT_TRUE(found);
        EXPECT_EQ(glyphOf(*load.font, c.absent, found), std::vector<std::uint8_t>(glyphBytes, 0));
        EXPECT_FALSE(found);
    }
}

TEST(ImageFont, LengthsThatFitNoImage)
{
    struct Case {
        std::uint64_t length;
        std::optional<int> size;
        const char* note;
    };
    const Case cases[] = {
        { 766079, {},
            "its 766,079 bytes fit no font image (GBK: 23,940 glyphs of N x N dots, GB2312: 8,836, ASCII: "
            "256 "
            "of ceil(N/2) x N, N from 8 to 64); nearest: 718,200 bytes (15-dot GBK image) and 766,080 "
            "bytes "
            "(16-dot GBK image)" },
        { 1723680, 16, "its 1,723,680 bytes make a 24-dot GBK image, not one of 16 dots" },
        { 4096, 24, "its 4,096 bytes make a 16-dot ASCII image, not one of 24 dots" },
        { 5000, 16,
            "its 5,000 bytes fit no font image of 16 dots (GBK: 23,940 glyphs of N x N dots, GB2312: 8,836, "
            "ASCII: 256 of ceil(N/2) x N, N from 8 to 64); nearest: 4,096 bytes (16-dot ASCII image) and "
            "282,752 bytes (16-dot GB2312 image)" },
        { 20000000, {},
            "its 20,000,000 bytes fit no font image (GBK: 23,940 glyphs of N x N dots, GB2312: 8,836, ASCII: "
            "256 of ceil(N/2) x N, N from 8 to 64); nearest: 12,257,280 bytes (64-dot GBK image)" },
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir / "font.img", std::string(c.length, '\0'));
        const ImageLoad load = loadImageFont(dir / "font.img", c.size);
        EXPECT_FALSE(load.ok()) << c.length;
        ASSERT_TRUE(load.error) << c.length;
        EXPECT_EQ(load.error->failure, FontFileFailure::WrongLength) << c.length;
        EXPECT_EQ(load.error->length, c.length);
        EXPECT_EQ(load.error->file, dir / "font.img");
        EXPECT_EQ(imageLengthNote(load.error->length, c.size), c.note);
    }
}

TEST(ImageFont, FilesThatCannotBeRead)
{
    TempDir dir;
    writeFile(dir / "empty", std::string());
    struct Case {
        std::filesystem::path path;
        FontFileFailure failure;
    };
    const Case cases[] = {
        { dir / "none", FontFileFailure::Missing },
        { dir / "empty", FontFileFailure::Missing },
        { dir.path(), FontFileFailure::NotAFile },
    };
    for (const Case& c : cases) {
        const ImageLoad load = loadImageFont(c.path);
        EXPECT_FALSE(load.ok()) << c.path;
        ASSERT_TRUE(load.error) << c.path;
        EXPECT_EQ(load.error->failure, c.failure) << c.path;
        EXPECT_EQ(load.error->file, c.path);
    }
}

// A reader that takes some kinds only (the window its 16-dot GBK image)
// refuses the others' lengths as it refuses any wrong length.
TEST(ImageFont, OnlyTheKindsAskedFor)
{
    static constexpr ImageKind kGbk[] = { ImageKind::Gbk };
    static constexpr ImageKind kHalf[] = { ImageKind::Ascii };
    struct Case {
        ImageShape shape;
        std::optional<int> size;
        std::span<const ImageKind> kinds;
        bool read;
    };
    const Case cases[] = {
        { { ImageKind::Gbk, 16 }, 16, kGbk, true },
        { { ImageKind::Gbk, 24 }, 16, kGbk, false },
        { { ImageKind::Gbk, 24 }, {}, kGbk, true },
        { { ImageKind::Gb2312, 16 }, 16, kGbk, false },
        { { ImageKind::Ascii, 16 }, 16, kGbk, false },
        { { ImageKind::Ascii, 16 }, 16, kHalf, true },
        { { ImageKind::Gbk, 16 }, {}, kHalf, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shapeName(c.shape));
        TempDir dir;
        writeFile(dir / "font.img", std::string(c.shape.fileBytes(), '\x11'));
        const ImageLoad load = loadImageFont(dir / "font.img", c.size, c.kinds);
        EXPECT_EQ(load.ok(), c.read);
        if (c.read) {
            EXPECT_EQ(load.font->shape(), c.shape);
            EXPECT_EQ(load.font->bytes().size(), c.shape.fileBytes());
        } else {
            ASSERT_TRUE(load.error);
            EXPECT_EQ(load.error->failure, FontFileFailure::WrongLength);
            EXPECT_EQ(load.error->length, c.shape.fileBytes());
        }
    }
}

// A run's lookup of all its glyphs at once finds each where the lookup of
// one character does, for every UTF-16 unit, in each kind of image: by
// address, by index in the image, and in a run made of the image.
TEST(ImageFont, TheGlyphsOfARunAreThoseOfEachCharacter)
{
    std::u16string all(65536, u'\0');
    for (std::size_t u = 0; u < all.size(); ++u)
        all[u] = static_cast<char16_t>(u);
    for (const ImageShape shape : { ImageShape { ImageKind::Gbk, 16 }, ImageShape { ImageKind::Gb2312, 12 },
             ImageShape { ImageKind::Ascii, 16 } }) {
        SCOPED_TRACE(shapeName(shape));
        const ImageFont font(shape, patterned(shape.fileBytes()), "image");
        std::vector<const std::uint8_t*> glyphs(all.size());
        ASSERT_TRUE(font.keptGlyphs(all, glyphs));
        for (std::size_t u = 0; u < all.size(); ++u)
            ASSERT_EQ(glyphs[u], font.keptGlyph(all[u])) << "U+" << std::hex << u;
        std::vector<std::uint16_t> indices(all.size());
        const std::span<const std::uint8_t> block = font.keptIndices(all, indices);
        ASSERT_EQ(block.data(), font.bytes().data());
        const std::size_t glyphBytes = shape.glyphSize().imageBytes();
        for (std::size_t u = 0; u < all.size(); ++u) {
            const std::size_t at = indices[u] * glyphBytes;
            ASSERT_EQ(at < block.size() ? block.data() + at : kClearGlyph.data(), font.keptGlyph(all[u]))
                << "U+" << std::hex << u;
        }
        const GlyphRun run(font, all);
        ASSERT_EQ(run.size(), all.size());
        for (std::size_t u = 0; u < all.size(); ++u) {
            ASSERT_EQ(run.glyph(u).data(), font.keptGlyph(all[u])) << "U+" << std::hex << u;
            ASSERT_EQ(run.glyph(u).size(), glyphBytes);
        }
    }
}

// A mixed run takes its printable ASCII from the ASCII image and all else
// from the main one, the same glyphs whether or not it has any such
// character (a run of hanzi alone finds them all at once).
TEST(ImageFont, AMixedRunTakesEachGlyphFromItsOwnImage)
{
    const ImageShape gbk { ImageKind::Gbk, 16 }, ascii { ImageKind::Ascii, 16 };
    const ImageFont font(gbk, patterned(gbk.fileBytes()), "image");
    const ImageFont asciiFont(ascii, patterned(ascii.fileBytes()), "ascii");
    std::u16string hanzi;
    for (char32_t u = 0x4E00; u < 0x9FA6; ++u)
        hanzi += static_cast<char16_t>(u);
    for (const std::u16string& chars : { hanzi, u"汉a字~ \x7f" + hanzi, std::u16string(u"ab") }) {
        const GlyphRun run(font, asciiFont, chars);
        ASSERT_EQ(run.size(), chars.size());
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const bool fromAscii = GlyphRun::isAsciiGlyph(chars[i]);
            const ImageFont& own = fromAscii ? asciiFont : font;
            ASSERT_EQ(run.glyph(i).data(), own.keptGlyph(chars[i])) << i;
            ASSERT_EQ(run.glyph(i).size(), (fromAscii ? ascii : gbk).glyphSize().imageBytes()) << i;
        }
    }
}

// The same image seen as a font that keeps its glyphs one by one, not in a
// block, or keeps none and copies each: the run's other two ways of finding them.
class OneByOne : public GlyphFont {
public:
    OneByOne(const ImageFont& image, bool keeps)
        : m_image(image)
        , m_keeps(keeps)
    {
    }
    GlyphSize glyphSize() const override { return m_image.glyphSize(); }
    bool glyph(char16_t c, std::span<std::uint8_t> out) const override { return m_image.glyph(c, out); }
    const std::uint8_t* keptGlyph(char16_t c) const override
    {
        return m_keeps ? m_image.keptGlyph(c) : nullptr;
    }
    std::string description() const override { return "one by one"; }

private:
    const ImageFont& m_image;
    bool m_keeps;
};

// A run notes each character whose glyph is blank once, in the order first
// seen, leaving out the spaces and reporting no clipped glyph of an image,
// whichever way it finds its glyphs: a cleared cell, a unit with no place
// (the euro sign, one byte in the code page; a character GBK lacks) and one
// whose cell is lit only in its last byte.
TEST(ImageFont, ARunNotesItsBlankGlyphsOnce)
{
    const ImageShape shape { ImageKind::Gbk, 16 };
    std::vector<std::uint8_t> bytes(shape.fileBytes(), 0x11);
    const auto cell = [&](std::uint16_t gbk) { return bytes.begin() + glyphIndex(gbk) * 32; };
    std::fill_n(cell(0xD7D6), 32, 0); // 字
    std::fill_n(cell(0xBABA), 31, 0); // 汉, lit in its last byte
    std::fill_n(cell(0xA1A1), 32, 0); // U+3000
    const ImageFont image(shape, bytes, "image");
    const OneByOne kept(image, true), copied(image, false);
    const std::u16string chars = u"字汉\u3000 啊€字\u0100€a啊";
    const std::vector<char16_t> blank { u'字', u'€', u'\u0100', u'a' };
    for (const GlyphFont* font : std::initializer_list<const GlyphFont*> { &image, &kept, &copied }) {
        SCOPED_TRACE(font->description());
        const GlyphRun run(*font, chars);
        EXPECT_EQ(run.blankGlyphs(), blank);
        EXPECT_TRUE(run.clippedGlyphs().empty());
    }
}

} // namespace
} // namespace quorvel::test
