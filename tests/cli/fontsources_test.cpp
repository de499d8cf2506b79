// SPDX-License-Identifier: GPL-3.0-or-later
// quorvel-cli on each kind of font it reads: font images of any kind and size,
// recognised by their length, and fonts drawn straight from the file.
#include "childprocess.h"
#include "tempfiles.h"
#include "testbdf.h"
#include "testttf.h"

#include "glyph/font/imagekind.h"
#include "glyph/layout/layout.h"
#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quorvel::test {
namespace {

const std::string kCli = QUORVEL_CLI;

std::string patterned(std::uint64_t length)
{
    std::string bytes(length, '\0');
    for (std::uint64_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// The glyphs an image holds for the characters, all 0 where it has none, and
// with the bits beyond each row's last dot 0, as every glyph is written.
std::string imageGlyphs(const ImageShape& shape, const std::string& image, std::u16string_view chars)
{
    const std::size_t size = shape.glyphSize().imageBytes();
    std::string out;
    for (char16_t c : chars) {
        const auto code = shape.kind == ImageKind::Ascii ? std::uint16_t { c }
                                                         : static_cast<std::uint16_t>(cp936::code(c));
        const auto index = shape.indexOf(code);
        std::string glyph = index ? image.substr(*index * size, size) : std::string(size, '\0');
        const GlyphSize g = shape.glyphSize();
        if (g.width % 8)
            for (int row = 0; row < g.height; ++row)
                glyph[row * g.rowBytes() + g.rowBytes() - 1] &= static_cast<char>(0xFF00 >> (g.width % 8));
        out += glyph;
    }
    return out;
}

TEST(CliFontSources, ImagesOfEachKindAndSize)
{
    struct Case {
        ImageKind kind;
        int size;
        std::u16string chars;
    };
    const Case cases[] = {
        { ImageKind::Gbk, 12, u"汉字丂狜" },
        { ImageKind::Gbk, 24, u"汉字丂狜" },
        { ImageKind::Gb2312, 24, u"汉丂字" }, // 丂 is GBK's alone: no glyph
        { ImageKind::Ascii, 12, u"A ~" },
        { ImageKind::Ascii, 24, u"25" },
    };
    for (const Case& c : cases) {
        const ImageShape shape { c.kind, c.size };
        SCOPED_TRACE(shapeName(shape));
        TempDir dir;
        const std::string image = patterned(shape.fileBytes());
        const auto font = dir.write("font.img", image).string();
        std::vector<std::string> args = { "--font", font, "--format", "bin", text::toUtf8(c.chars) };
        if (c.kind == ImageKind::Ascii)
            args.push_back("--half-width");
        const ChildResult r = runChild(kCli, args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == imageGlyphs(shape, image, c.chars)) << "glyphs differ";
        // The same with the size given.
        args.insert(args.end(), { "--size", std::to_string(c.size) });
        EXPECT_TRUE(runChild(kCli, args).out == r.out);
    }
}

// The panels of glyphs of other sizes: a line for each page of eight rows,
// holding those rows' bytes (horizontal) or the page's columns (vertical).
TEST(CliFontSources, PanelsOfOtherSizesKeepALineAPage)
{
    const std::u16string chars = u"汉字";
    for (const int n : { 12, 24 }) {
        SCOPED_TRACE(n);
        const ImageShape shape { ImageKind::Gbk, n };
        const GlyphSize size = shape.glyphSize();
        TempDir dir;
        const std::string image = patterned(shape.fileBytes());
        const auto font = dir.write("font.img", image).string();
        const std::string glyphs = imageGlyphs(shape, image, chars);
        for (const Layout& layout : { kImageLayout, kPageLayout }) {
            const bool vertical = layout.scan == Scan::Pages;
            const ChildResult r = runChild(kCli,
                { "--font", font, "--panel", vertical ? "vertical" : "horizontal", text::toUtf8(chars) });
            ASSERT_EQ(r.status, 0) << r.err;
            std::string expected;
            for (std::size_t c = 0; c < chars.size(); ++c) {
                std::vector<std::uint8_t> bytes(encodedBytes(size, layout.scan));
                const auto* g = reinterpret_cast<const std::uint8_t*>(glyphs.data()) + c * size.imageBytes();
                encodeGlyph({ g, size.imageBytes() }, size, layout, bytes);
                const std::size_t line = vertical ? size.width : 8 * size.rowBytes();
                for (std::size_t first = 0; first < bytes.size(); first += line) {
                    expected += '{';
                    for (std::size_t b = first; b < std::min(bytes.size(), first + line); ++b) {
                        char item[8];
                        std::snprintf(item, sizeof item, "%s0x%02X", b == first ? "" : ",", bytes[b]);
                        expected += item;
                    }
                    expected += "},//" + text::toUtf8(chars.substr(c, 1)) + "\r\n";
                }
            }
            EXPECT_EQ(r.out, expected);
        }
    }
}

// BDF fonts whose glyphs fill the cell exactly, so drawing them places each
// glyph where it stands: the output is the fonts' own dots.
TEST(CliFontSources, FontsDrawnStraightFromTheFile)
{
    struct Case {
        GlyphSize cell;
        bool halfWidth;
        std::u16string chars;
    };
    const Case cases[] = {
        { fullWidth(12), false, u"汉字" },
        { fullWidth(24), false, u"汉字丂" },
        { halfWidth(24), true, u"Az" },
        { halfWidth(13), true, u"09" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell.width) + "x" + std::to_string(c.cell.height));
        TempDir dir;
        const std::vector<char32_t> characters(c.chars.begin(), c.chars.end());
        const auto font = dir.write("cell.bdf", cellFillingBdf(c.cell, characters)).string();
        std::vector<std::string> args = { "--font", font, "--size", std::to_string(c.cell.height), "--format",
            "bin", text::toUtf8(c.chars) };
        if (c.halfWidth)
            args.push_back("--half-width");
        const ChildResult r = runChild(kCli, args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string expected;
        for (char32_t ch : characters) {
            const auto glyph = cellPatternGlyph(ch, c.cell);
            expected.append(glyph.begin(), glyph.end());
        }
        EXPECT_TRUE(r.out == expected) << "glyphs differ";
    }
}

// The TrueType collection that tools/setup.sh installs, at 24 px: full- and
// half-width tables that compile as they are.
TEST(CliFontSources, TablesFromATrueTypeCollectionCompile)
{
    const std::string uming = "/usr/share/fonts/truetype/arphic/uming.ttc";
    struct Case {
        std::vector<std::string> args;
        std::string size; ///< the macros it must hold
    };
    const Case cases[] = {
        { { "--name", "hz24", "温度" },
            "#define HZ24_COUNT 2\n#define HZ24_WIDTH 24\n#define HZ24_HEIGHT 24\n" },
        { { "--name", "asc24", "--half-width", "25℃" },
            "#define ASC24_COUNT 2\n#define ASC24_WIDTH 12\n#define ASC24_HEIGHT 24\n" },
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::vector<std::string> args = { "--font", uming, "--size", "24", "--format", "c" };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ChildResult r = runChild(kCli, args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.size), std::string::npos) << r.out;
        const auto source = dir.write(c.args[1] + ".c", r.out);
        const ChildResult compiled = runChild(QUORVEL_C_COMPILER,
            { "-std=c99", "-pedantic-errors", "-Wall", "-Wextra", "-Werror", "-c", "-o",
                (dir / (c.args[1] + ".o")).string(), source.string() });
        EXPECT_EQ(compiled.status, 0) << compiled.err;
    }
}

TEST(CliFontSources, DamagedFontsAndMismatchesWriteNothing)
{
    TempDir dir;
    const std::vector<TtfGlyph> good { { U'汉', 0, -128, 1024, 896 }, { U'字', 256, 0, 768, 512 } };
    std::vector<TtfGlyph> broken = good;
    broken[1].broken = true;
    const std::string ttf = syntheticTtf(good);
    const auto goodTtf = dir.write("good.ttf", ttf).string();
    const auto hz24 = dir.write("hz24", std::string(1723680, '\0')).string();
    const auto asc16 = dir.write("asc16", std::string(4096, '\0')).string();
    // A download cut short: a damaged font, not a file of the wrong length.
    const auto headTtf = dir.write("head.ttf", ttf.substr(0, 100)).string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        { { "--font", goodTtf, "--format", "bin", "汉字" }, 0, "" },
        { { "--font", dir.write("broken.ttf", syntheticTtf(broken)).string(), "--format", "bin", "汉字" }, 1,
            "broken.ttf at 16 px: 1 of the 2 glyphs it has could not be drawn (first U+5B57: " },
        { { "--font", dir.write("cut.ttf", ttf.substr(0, ttf.size() - 40)).string(), "--format", "bin",
              "汉字" },
            1,
            "cut.ttf at 16 px: not one of the 2 glyphs it has shows a dot; the font is damaged; nothing "
            "written" },
        { { "--font", hz24, "--size", "16", "--format", "bin", "汉" }, 1,
            "quorvel-cli: hz24 is a 24-dot GBK image of 1,723,680 bytes, not one of 16 dots: those are "
            "766,080 "
            "bytes (GBK) or 282,752 bytes (GB2312)\n" },
        { { "--font", asc16, "--size", "24", "--half-width", "--format", "bin", "A" }, 1,
            "quorvel-cli: asc16 is a 16-dot ASCII image of 4,096 bytes, not one of 24 dots: that is 12,288 "
            "bytes "
            "(ASCII)\n" },
        { { "--font", hz24, "--half-width", "--format", "bin", "A" }, 1,
            "hz24 is a 24-dot GBK image, which holds no half-width glyphs" },
        { { "--font", goodTtf, "--size", "7", "汉" }, 2,
            "option '--size' needs a whole number from 8 to 64, not '7'" },
        { { "--font", goodTtf, "--face", "-1", "汉" }, 2, "option '--face' needs a face number from 0" },
        { { "--font", goodTtf, "--face", "1", "汉" }, 1, "" },
        // A font image has no faces, not even face 0; the ASCII image beside a drawn font takes none.
        { { "--font", hz24, "--face", "0", "汉" }, 2,
            "quorvel-cli: --face picks a face of a font collection; " + hz24
                + " is a font image, which has none\nTry 'quorvel-cli --help' for more information.\n" },
        { { "--font", asc16, "--face", "0", "--half-width", "A" }, 2, "is a font image, which has none" },
        { { "--font", goodTtf, "--face", "0", "--with-ascii", "--ascii-font", asc16, "--format", "bin",
              "汉A" },
            0, "" },
        { { "--font", dir.write("nobitmap.bdf", bitmaplessBdf()).string(), "丂" }, 1,
            "nobitmap.bdf at 16 px: not one of the 1 glyphs it has shows a dot" },
        { { "--font", headTtf, "汉" }, 1,
            "quorvel-cli: font file: " + headTtf + "\nquorvel-cli: " + headTtf
                + ": starts as a TrueType font but FreeType cannot read it" },
    };
    // Cut to an image's length, a damaged font is still a damaged font: its
    // content says what it is before its length does.
    const auto padded = [&](const std::string& name, const std::string& start, std::size_t length) {
        std::string bytes = start;
        bytes.resize(length, '\0');
        return dir.write(name, bytes).string();
    };
    const std::string ttc = "ttcf" + std::string("\0\1\0\0\0\0\0\1\0\0\0\x10", 12) + ttf.substr(0, 100);
    // FreeType's own words differ with the damage; the file is named and called a font.
    const Case damaged[] = {
        { { "--font", padded("gbk16.ttf", ttf.substr(0, 100), 766080), "汉" }, 1, "" },
        { { "--font", padded("gbk16.ttc", ttc, 766080), "汉" }, 1, "" },
        { { "--font", padded("ascii16.ttf", ttf.substr(0, 100), 4096), "--half-width", "A" }, 1, "" },
        { { "--font", padded("gb12.pcf", "\1fcp", 212064), "--size", "12", "汉" }, 1, "" },
        { { "--font", padded("ascii16.bdf", "STARTFONT 2.1\n", 4096), "--half-width", "A" }, 1, "" },
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.args[1]);
        const ChildResult r = runChild(kCli, c.args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.err.find("quorvel-cli: " + c.args[1] + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("font"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.find("bytes"), std::string::npos) << "no talk of lengths: " << r.err;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const ChildResult r = runChild(kCli, c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        if (c.status != 0) {
            EXPECT_EQ(r.out, "");
        }
        if (c.args[1] == headTtf) {
            EXPECT_EQ(r.err.rfind("quorvel-cli: font file: ", 0), 0u) << "no talk of lengths: " << r.err;
        }
    }
}

} // namespace
} // namespace quorvel::test
