// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/cell.h"
#include "mkfont/fontimage.h"
#include "mkfont/freetypefont.h"
#include "mkfont/hexfont.h"
#include "mkfont/mkfontcli.h"

#include "dotpattern.h"
#include "glyph/glyphindex.h"
#include "tempfiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace quorvel;
using namespace quorvel::mkfont;
using quorvel::test::TempDir;
using testing::HasSubstr;
using testing::StartsWith;

constexpr std::size_t kImageSize = 766080;
constexpr int kHan = 2375; // glyph of 汉, GBK 0xBABA

// A glyph drawn as 16 strings of '#' and '.', for readable expectations.
Glyph picture(const std::vector<std::string>& rows)
{
    return test::fromDots([&](int r, int c) {
        return r < static_cast<int>(rows.size()) && c < static_cast<int>(rows[r].size()) && rows[r][c] == '#';
    });
}

Glyph glyphAt(const std::vector<std::uint8_t>& bytes, int index)
{
    Glyph g;
    std::copy_n(bytes.begin() + index * 32, 32, g.begin());
    return g;
}

std::vector<std::uint8_t> readBytes(const fs::path& p)
{
    const std::string bytes = test::readFile(p);
    return { bytes.begin(), bytes.end() };
}

HexFont parseHex(const std::string& text)
{
    std::istringstream in(text);
    return HexFont::parse(in, "test.hex");
}

// --- Cell placement -------------------------------------------------------

TEST(MkfontCell, FitSpanMovesInsideOrCentresWhenTooLarge)
{
    struct Case {
        int start, length, expected;
    } cases[] = {
        { 0, 16, 0 },
        { 3, 8, 3 },
        { -2, 8, 0 },
        { 12, 8, 8 },
        { 20, 1, 15 },
        { 5, 0, 5 },
        { -5, 16, 0 },
        { 4, 16, 0 },
        { 0, 18, -1 },
        { 7, 20, -2 },
        { -9, 17, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitSpan(c.start, c.length), c.expected) << c.start << "," << c.length;
}

TEST(MkfontCell, DrawsRowsTopFirstLeftByteFirstMsbLeftmost)
{
    Bitmap b(3, 2);
    b.set(0, 0);
    b.set(2, 1);
    const Glyph g = drawInCell(b, 7, 14); // straddles the byte boundary, bottom rows
    Glyph expected {};
    expected[28] = 0x01; // row 14, column 7
    expected[31] = 0x40; // row 15, column 9
    EXPECT_EQ(g, expected);
    EXPECT_TRUE(isBlank(drawInCell(b, 16, 0)));
    EXPECT_TRUE(isBlank(drawInCell(b, -3, 0)));
}

// --- Unifont .hex ---------------------------------------------------------

TEST(MkfontHex, NarrowGlyphsAreCentredWideOnesCopied)
{
    // 8x16: rows alternate 0x81 and 0x3C; 16x16: row r has bit r set, plus column 15.
    std::string narrow, wide;
    for (int r = 0; r < 16; ++r) {
        narrow += r % 2 ? "3C" : "81";
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04X", (0x8000 >> r) | 1);
        wide += buf;
    }
    HexFont font = parseHex("FF01:" + narrow + "\r\n\n6c49:" + wide + "\n10FFFD:" + narrow + "\n");
    EXPECT_EQ(font.size(), 3u);

    Glyph expectedNarrow {}, expectedWide {};
    for (int r = 0; r < 16; ++r) {
        const int row = (r % 2 ? 0x3C : 0x81) << 4; // columns 4..11
        expectedNarrow[2 * r] = static_cast<std::uint8_t>(row >> 8);
        expectedNarrow[2 * r + 1] = static_cast<std::uint8_t>(row);
        const int w = (0x8000 >> r) | 1;
        expectedWide[2 * r] = static_cast<std::uint8_t>(w >> 8);
        expectedWide[2 * r + 1] = static_cast<std::uint8_t>(w);
    }
    EXPECT_EQ(font.glyph(U'\uFF01'), expectedNarrow);
    EXPECT_EQ(font.glyph(U'\u6C49'), expectedWide);
    EXPECT_EQ(font.glyph(U'\U0010FFFD'), expectedNarrow);
    EXPECT_FALSE(font.glyph(U'\u4E00'));
}

TEST(MkfontHex, MalformedLinesNameFileAndLine)
{
    const std::string d32(32, '0'), d64(64, 'f');
    struct Case {
        std::string text;
        const char* where;
        const char* why;
    } cases[] = {
        { "4E00" + d32, "test.hex:1:", "CODE:DOTS" },
        { "\n4E0:" + d32, "test.hex:2:", "4 to 6 hex digits" },
        { "4E0G:" + d32, "test.hex:1:", "not hexadecimal" },
        { ":" + d32, "test.hex:1:", "4 to 6" },
        { "1234567:" + d32, "test.hex:1:", "4 to 6" },
        { "110000:" + d32, "test.hex:1:", "beyond U+10FFFF" },
        { "4E00:" + d32.substr(1), "test.hex:1:", "found 31" },
        { "4E00:" + d64 + "0", "test.hex:1:", "found 65" },
        { "4E00:" + d32 + " ", "test.hex:1:", "found 33" },
        { "4E00:" + d64.substr(1) + "g", "test.hex:1:", "not a hex digit" },
        { "4E00:" + d32 + "\n4E01:" + d32 + "\n4e00:" + d64, "test.hex:3:", "already defined on line 1" },
    };
    for (const Case& c : cases) {
        try {
            parseHex(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const SourceError& e) {
            EXPECT_THAT(e.what(), StartsWith(c.where)) << c.text;
            EXPECT_THAT(e.what(), HasSubstr(c.why)) << c.text;
        }
    }
}

TEST(MkfontHex, MissingFileOrFolderIsAClearError)
{
    TempDir dir;
    EXPECT_THROW(
        {
            try {
                HexFont::load(dir / "none.hex");
            } catch (const SourceError& e) {
                EXPECT_THAT(e.what(), HasSubstr("no such file"));
                throw;
            }
        },
        SourceError);
    EXPECT_THROW(HexFont::load(dir.path()), SourceError);
}

// --- FreeType: a BDF written by hand --------------------------------------

// Ascent 14, descent 2: the baseline lies at row 14 of the cell.
std::string tinyBdf()
{
    std::string hanRows;
    for (int r = 0; r < 16; ++r) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04X\n", (0x8000 >> r) | 1);
        hanRows += buf;
    }
    return "STARTFONT 2.1\n"
           "FONT -quorvel-test-medium-r-normal--16-160-75-75-c-160-iso10646-1\n"
           "SIZE 16 75 75\n"
           "FONTBOUNDINGBOX 16 16 0 -2\n"
           "STARTPROPERTIES 5\n"
           "PIXEL_SIZE 16\n"
           "FONT_ASCENT 14\n"
           "FONT_DESCENT 2\n"
           "CHARSET_REGISTRY \"ISO10646\"\n"
           "CHARSET_ENCODING \"1\"\n"
           "ENDPROPERTIES\n"
           "CHARS 4\n"
           // 汉: the whole cell, from 2 below the baseline.
           "STARTCHAR han\nENCODING 27721\nSWIDTH 1000 0\nDWIDTH 16 0\nBBX 16 16 0 -2\nBITMAP\n"
        + hanRows
        + "ENDCHAR\n"
          // 一: a bar 10 wide, 3 from the pen, 5 above the baseline -> row 8, columns 3..12.
          "STARTCHAR yi\nENCODING 19968\nSWIDTH 1000 0\nDWIDTH 16 0\nBBX 10 1 3 5\nBITMAP\nFFC0\nENDCHAR\n"
          // ！: advance 8 (centred: pen at 4), a stroke 1 wide at 3 -> column 7, rows 4..13.
          "STARTCHAR exclam\nENCODING 65281\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 1 10 3 0\nBITMAP\n"
          "80\n80\n80\n80\n80\n80\n80\n80\n00\n80\nENDCHAR\n"
          // 二: 4 rows from 13 above the baseline would start at row -3; moved to row 0.
          "STARTCHAR er\nENCODING 20108\nSWIDTH 1000 0\nDWIDTH 16 0\nBBX 16 4 0 13\nBITMAP\n"
          "FFFF\n0000\n0000\nFFFF\nENDCHAR\n"
          "ENDFONT\n";
}

TEST(MkfontFreeType, BdfGlyphsStandOnTheBaselineAtTheirBearings)
{
    TempDir dir;
    FreeTypeFont font(dir.write("tiny.bdf", tinyBdf()), 16);
    EXPECT_THAT(font.description(), HasSubstr("bitmap strike of 16 px"));

    Glyph han {};
    for (int r = 0; r < 16; ++r) {
        const int w = (0x8000 >> r) | 1;
        han[2 * r] = static_cast<std::uint8_t>(w >> 8);
        han[2 * r + 1] = static_cast<std::uint8_t>(w);
    }
    EXPECT_EQ(font.glyph(U'\u6C49'), han);

    std::vector<std::string> yi(16, "................");
    yi[8] = "...##########...";
    EXPECT_EQ(font.glyph(U'\u4E00'), picture(yi));

    std::vector<std::string> exclam(16, "................");
    for (int r = 4; r <= 13; ++r)
        exclam[r] = r == 12 ? "................" : ".......#........";
    EXPECT_EQ(font.glyph(U'\uFF01'), picture(exclam));

    std::vector<std::string> er(16, "................");
    er[0] = er[3] = "################";
    EXPECT_EQ(font.glyph(U'\u4E8C'), picture(er));

    EXPECT_FALSE(font.glyph(U'\u5B57')); // 字 is not in the font
}

TEST(MkfontFreeType, UnreadableFontsAreClearErrors)
{
    TempDir dir;
    struct Case {
        fs::path path;
        int face;
        const char* why;
    } cases[] = {
        { dir / "none.ttf", 0, "no such file" },
        { dir.path(), 0, "is a directory" },
        { dir.write("junk.ttf", "not a font at all"), 0, "not a font file" },
        { dir.write("tiny.bdf", tinyBdf()), 3, "face number 3" },
    };
    for (const Case& c : cases) {
        try {
            FreeTypeFont font(c.path, 16, c.face);
            ADD_FAILURE() << "opened " << c.path;
        } catch (const SourceError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.why)) << c.path;
        }
    }
}

// --- The whole image ------------------------------------------------------

class OnlyHan : public GlyphSource {
public:
    std::optional<Glyph> glyph(char32_t ch) override
    {
        ++asked;
        if (ch != U'\u6C49')
            return std::nullopt;
        Glyph g;
        g.fill(0xA5);
        return g;
    }
    std::string description() const override { return "only 汉"; }
    int asked = 0;
};

TEST(MkfontImage, CharactersTheFontLacksGetEmptyGlyphs)
{
    OnlyHan source;
    const FontImage image = buildFontImage(source);
    ASSERT_EQ(image.bytes.size(), kImageSize);
    EXPECT_EQ(image.assigned, 21791);
    EXPECT_EQ(image.privateUse, 2149);
    EXPECT_EQ(source.asked, 21791 + 2149);
    EXPECT_EQ(image.assignedFound, 1);
    EXPECT_EQ(image.privateUseFound, 0);
    for (int i = 0; i < kGlyphCount; ++i) {
        if (i == kHan)
            EXPECT_EQ(glyphAt(image.bytes, i)[0], 0xA5);
        else if (!isBlank(glyphAt(image.bytes, i)))
            ADD_FAILURE() << "glyph " << i << " is not empty";
    }
}

// --- The command line -----------------------------------------------------

struct CliRun {
    int status;
    std::string out, err;
};

CliRun mkfont(std::vector<std::string> args)
{
    std::ostringstream out, err;
    const int status = runMkfont(args, out, err);
    return { status, out.str(), err.str() };
}

std::string tinyHex()
{
    return "6C49:" + std::string(64, 'F') + "\n" + "FF01:" + std::string(32, '1') + "\n"
        + "E000:" + std::string(64, '8') + "\n";
}

TEST(MkfontCli, WritesExactlyTheFileAndCounts)
{
    TempDir dir;
    const fs::path out = dir / "HZK16.GBK";
    const CliRun r = mkfont({ dir.write("tiny.hex", tinyHex()).string(), out.string() });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("21791 positions have characters; the font has 2 of them\n"));
    EXPECT_THAT(r.out, HasSubstr("2149 positions are private use; the font has 1 of them\n"));
    EXPECT_EQ(r.err, "");
    const auto bytes = readBytes(out);
    ASSERT_EQ(bytes.size(), kImageSize);
    Glyph full;
    full.fill(0xFF);
    EXPECT_EQ(glyphAt(bytes, kHan), full);
    EXPECT_EQ(glyphAt(bytes, glyphIndex(0xA3A1))[0], 0x01); // ！: 0x11 centred -> columns 7 and 11
    EXPECT_EQ(glyphAt(bytes, glyphIndex(0xA3A1))[1], 0x10);
    EXPECT_EQ(glyphAt(bytes, glyphIndex(0xAAA1))[0], 0x88); // U+E000, the first user-defined position
    EXPECT_TRUE(isBlank(glyphAt(bytes, 0))); // U+3000, not in the font
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(MkfontCli, RefusesToReplaceWithoutForce)
{
    TempDir dir;
    const fs::path source = dir.write("tiny.hex", tinyHex());
    const fs::path out = dir.write("HZK16.GBK", "old");
    CliRun r = mkfont({ source.string(), out.string() });
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("exists; use --force"));
    EXPECT_EQ(readBytes(out).size(), 3u);

    r = mkfont({ "--force", source.string(), out.string() });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(out).size(), kImageSize);

    // Never over its own source, even with --force.
    r = mkfont({ "--force", source.string(), source.string() });
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("source font itself"));
    EXPECT_EQ(readBytes(source).size(), tinyHex().size());
}

TEST(MkfontCli, FailuresWriteNothing)
{
    TempDir dir;
    const fs::path hex = dir.write("tiny.hex", tinyHex());
    const fs::path bad = dir.write("bad.hex", tinyHex() + "4E00:123\n");
    const fs::path latin = dir.write("latin.hex", "0041:" + std::string(32, 'F') + "\n");
    fs::create_directory(dir / "folder");
    const std::string out = (dir / "out.gbk").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        { { bad.string(), out }, bad.string() + ":4: expected 32 hex digits" },
        { { (dir / "none.hex").string(), out }, "no such file" },
        { { (dir / "none.bdf").string(), out }, "no such file" },
        { { latin.string(), out }, "has none of the characters" },
        { { "--force", hex.string(), (dir / "folder").string() }, "is a directory" },
        { { hex.string(), (dir / "no" / "such" / "out.gbk").string() }, "cannot write" },
    };
    for (const Case& c : cases) {
        const CliRun r = mkfont(c.args);
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
}

TEST(MkfontCli, BadUsageExitsTwoWithUsageOnStderr)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        { "only.hex" },
        { "a", "b", "c" },
        { "--bogus", "a", "b" },
        { "--size", "0", "a", "b" },
        { "--size=17", "a", "b" },
        { "--size", "x", "a", "b" },
        { "a", "b", "--size" },
        { "--face", "-1", "a", "b" },
        { "--force=yes", "a", "b" },
    };
    for (const auto& args : cases) {
        const CliRun r = mkfont(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_THAT(r.err, HasSubstr("Usage: quorvel-mkfont"));
        EXPECT_EQ(r.out, "");
    }
    for (const char* opt : { "--help", "-h", "--version", "-V" }) {
        const CliRun r = mkfont({ opt });
        EXPECT_EQ(r.status, 0);
        EXPECT_THAT(r.out, HasSubstr("quorvel-mkfont"));
        EXPECT_EQ(r.err, "");
    }
    EXPECT_THAT(mkfont({ "--help" }).out, HasSubstr("Placement in the 16x16 cell"));
}

TEST(MkfontCli, ReadsBdfThroughFreeType)
{
    TempDir dir;
    const fs::path out = dir / "HZK16.GBK";
    const CliRun r = mkfont({ "--size=16", dir.write("tiny.bdf", tinyBdf()).string(), out.string() });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("the font has 4 of them"));
    EXPECT_EQ(readBytes(out).size(), kImageSize);
}

// --- The default font file the build makes from Debian's unifont ----------

const fs::path kUnifontHex = "/usr/share/unifont/unifont.hex";

TEST(MkfontDefaultFont, BuiltFromUnifont)
{
    const fs::path built = fs::path(QUORVEL_BINARY_DIR) / "HZK16.GBK";
    ASSERT_TRUE(fs::exists(built)) << "the build should have made " << built;
    const auto bytes = readBytes(built);
    ASSERT_EQ(bytes.size(), kImageSize);
    EXPECT_FALSE(isBlank(glyphAt(bytes, kHan))); // 汉
    EXPECT_FALSE(isBlank(glyphAt(bytes, glyphIndex(0xD7D6)))); // 字
    EXPECT_FALSE(isBlank(glyphAt(bytes, glyphIndex(0x8140)))); // 丂, region 3

    if (!fs::exists(kUnifontHex))
        GTEST_SKIP() << kUnifontHex << " is not installed";
    HexFont unifont = HexFont::load(kUnifontHex);
    const FontImage image = buildFontImage(unifont);
    EXPECT_EQ(image.assigned, 21791);
    EXPECT_GE(image.assignedFound, 21000);
    EXPECT_LE(image.assignedFound, 21791);
    EXPECT_EQ(image.bytes, bytes);
}

// Unifont's OpenType outlines rendered at 16 px must give the same dots as its
// .hex bitmaps: checks the outline path, the baseline and the centring at once.
TEST(MkfontDefaultFont, UnifontOutlinesMatchItsBitmaps)
{
    const fs::path otf = "/usr/share/fonts/opentype/unifont/unifont.otf";
    if (!fs::exists(otf) || !fs::exists(kUnifontHex))
        GTEST_SKIP() << "Unifont's .hex or .otf is not installed";
    FreeTypeFont outlines(otf, 16);
    EXPECT_THAT(outlines.description(), HasSubstr("outlines rendered at 16 px"));
    HexFont bitmaps = HexFont::load(kUnifontHex);
    const FontImage a = buildFontImage(outlines);
    const FontImage b = buildFontImage(bitmaps);
    EXPECT_EQ(a.assignedFound, b.assignedFound);
    int differing = 0;
    for (int i = 0; i < kGlyphCount; ++i)
        differing += glyphAt(a.bytes, i) != glyphAt(b.bytes, i);
    EXPECT_EQ(differing, 0);
}

} // namespace
