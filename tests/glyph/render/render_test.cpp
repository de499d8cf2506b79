// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/glyph.h"
#include "glyph/render/cell.h"
#include "glyph/render/freetypefont.h"
#include "glyph/render/fterrorwords.h"
#include "glyph/render/hexfont.h"
#include "glyph/render/renderedfont.h"

#include "tempfiles.h"
#include "testbdf.h"
#include "testttf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace quorvel;
using namespace quorvel::render;
using quorvel::test::TempDir;
using testing::HasSubstr;
using testing::StartsWith;
using Bytes = std::vector<std::uint8_t>;

// A glyph drawn as strings of '#' and '.', one a row, in font-image rows.
Bytes picture(GlyphSize size, const std::vector<std::string>& rows)
{
    Bytes out(size.imageBytes(), 0);
    for (int y = 0; y < size.height && y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < size.width && x < static_cast<int>(rows[y].size()); ++x)
            if (rows[y][x] == '#')
                out[static_cast<std::size_t>(y) * size.rowBytes() + x / 8]
                    |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return out;
}

// The source's glyph for a character, or an empty vector when it does not draw one.
Bytes drawn(GlyphSource& source, char32_t c)
{
    Bytes out(source.cell().imageBytes(), 0xEE);
    if (source.draw(c, out) != Drawn::Glyph) {
        EXPECT_TRUE(isBlankGlyph(out)) << "a glyph not drawn must leave the cell empty";
        return {};
    }
    return out;
}

HexFont parseHex(const std::string& text, GlyphSize cell = fullWidth(16))
{
    std::istringstream in(text);
    return HexFont::parse(in, "test.hex", cell);
}

// --- Cell placement -------------------------------------------------------

TEST(RenderCell, FitSpanMovesInsideOrCentresWhenTooLarge)
{
    struct Case {
        int start, length, cell, expected;
    } cases[] = {
        { 0, 16, 16, 0 },
        { 3, 8, 16, 3 },
        { -2, 8, 16, 0 },
        { 12, 8, 16, 8 },
        { 20, 1, 16, 15 },
        { 5, 0, 16, 5 },
        { -5, 16, 16, 0 },
        { 4, 16, 16, 0 },
        { 0, 18, 16, -1 },
        { 7, 20, 16, -2 },
        { -9, 17, 16, 0 },
        { 20, 12, 24, 12 },
        { -3, 24, 24, 0 },
        { 0, 26, 24, -1 },
        { 5, 8, 8, 0 },
        { 0, 13, 12, 0 }, // (12 - 13) / 2 rounds towards 0
        { 0, 15, 12, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitSpan(c.start, c.length, c.cell), c.expected)
            << c.start << "," << c.length << "," << c.cell;
}

TEST(RenderCell, DrawsFontImageRowsMsbLeftmostAtAnySize)
{
    Bitmap b(3, 2);
    b.set(0, 0);
    b.set(2, 1);
    struct Case {
        GlyphSize cell;
        int left, top;
        std::size_t byte1, byte2;
        std::uint8_t bits1, bits2;
    } cases[] = {
        { fullWidth(16), 7, 14, 28, 31, 0x01, 0x40 }, // straddles the byte boundary, bottom rows
        { fullWidth(12), 6, 10, 20, 23, 0x02, 0x80 }, // 12 wide: 2 bytes a row, low 4 bits unused
        { halfWidth(12), 3, 0, 0, 1, 0x10, 0x04 }, // 6 wide: 1 byte a row
        { fullWidth(24), 21, 22, 68, 71, 0x04, 0x01 }, // 3 bytes a row, the last column
    };
    for (const Case& c : cases) {
        Bytes out(c.cell.imageBytes(), 0xFF);
        drawInCell(b, c.left, c.top, c.cell, out);
        Bytes expected(c.cell.imageBytes(), 0);
        expected[c.byte1] |= c.bits1;
        expected[c.byte2] |= c.bits2;
        EXPECT_EQ(out, expected) << c.cell.width << "x" << c.cell.height;
    }
    Bytes out(32);
    drawInCell(b, 16, 0, fullWidth(16), out);
    EXPECT_TRUE(isBlankGlyph(out));
    drawInCell(b, -3, 0, fullWidth(16), out);
    EXPECT_TRUE(isBlankGlyph(out));
}

// --- Unifont .hex ---------------------------------------------------------

// 16 rows of hex digits, each row followed by the separator.
std::string hexRows(int (*row)(int), int digits, const char* separator = "")
{
    std::string s;
    for (int r = 0; r < 16; ++r) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%0*X", digits, row(r));
        s += buf;
        s += separator;
    }
    return s;
}
int narrowRow(int r)
{
    return r % 2 ? 0x3C : 0x81;
}
int wideRow(int r)
{
    return (0x8000 >> r) | 1;
}

TEST(RenderHex, GlyphsAreCentredInTheCellAtEverySize)
{
    const std::string text = "FF01:" + hexRows(narrowRow, 2) + "\r\n\n6c49:" + hexRows(wideRow, 4)
        + "\n10FFFD:" + hexRows(narrowRow, 2) + "\n";
    // Where each glyph's dot (x, y) lands, per cell: narrow at columns 4..11 of
    // 16 and 0..7 of a half-width 8; wide copied at 16, centred in 24 (4 on each
    // side) and clipped by 2 on each side at 12.
    struct Case {
        GlyphSize cell;
        int narrowLeft, wideLeft, top;
    } cases[] = {
        { fullWidth(16), 4, 0, 0 },
        { halfWidth(16), 0, -4, 0 },
        { fullWidth(24), 8, 4, 4 },
        { fullWidth(12), 2, -2, -2 },
    };
    for (const Case& c : cases) {
        HexFont font = parseHex(text, c.cell);
        EXPECT_EQ(font.size(), 3u);
        auto expect = [&](int (*row)(int), int width, int left) {
            std::vector<std::string> rows(c.cell.height, std::string(c.cell.width, '.'));
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < width; ++x) {
                    const int cx = left + x, cy = c.top + y;
                    if (cx >= 0 && cx < c.cell.width && cy >= 0 && cy < c.cell.height
                        && (row(y) >> (width - 1 - x) & 1))
                        rows[cy][cx] = '#';
                }
            return picture(c.cell, rows);
        };
        EXPECT_EQ(drawn(font, U'\uFF01'), expect(narrowRow, 8, c.narrowLeft)) << c.cell.width;
        EXPECT_EQ(drawn(font, U'\u6C49'), expect(wideRow, 16, c.wideLeft)) << c.cell.width;
        EXPECT_EQ(drawn(font, U'\U0010FFFD'), expect(narrowRow, 8, c.narrowLeft)) << c.cell.width;
        EXPECT_EQ(drawn(font, U'\u4E00'), Bytes {});
    }
}

TEST(RenderHex, MalformedLinesNameFileAndLine)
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
        } catch (const RenderError& e) {
            EXPECT_THAT(e.what(), StartsWith(c.where)) << c.text;
            EXPECT_THAT(e.what(), HasSubstr(c.why)) << c.text;
        }
    }
}

// --- FreeType: a BDF written by hand --------------------------------------

// Ascent 14, descent 2: the baseline lies at row 14 of a 16-dot cell.
std::string tinyBdf()
{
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
        + hexRows(wideRow, 4, "\n")
        + "ENDCHAR\n"
          // 一: a bar 10 wide, 3 from the pen, 5 above the baseline -> row 8, columns 3..12.
          "STARTCHAR yi\nENCODING 19968\nSWIDTH 1000 0\nDWIDTH 16 0\nBBX 10 1 3 5\nBITMAP\nFFC0\nENDCHAR\n"
          // ！: advance 8 (centred: pen at 4), a stroke 1 wide at 3 -> column 7, rows 4..13.
          "STARTCHAR exclam\nENCODING 65281\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 1 10 3 0\nBITMAP\n"
          "80\n80\n80\n80\n80\n80\n80\n80\n00\n80\nENDCHAR\n"
          // 二: 4 rows from 13 above the baseline start at row -3: it keeps the
          // baseline, and its top bar, above the cell, is lost.
          "STARTCHAR er\nENCODING 20108\nSWIDTH 1000 0\nDWIDTH 16 0\nBBX 16 4 0 13\nBITMAP\n"
          "FFFF\n0000\n0000\nFFFF\nENDCHAR\n"
          "ENDFONT\n";
}

TEST(RenderFreeType, BdfGlyphsStandOnTheBaselineAtTheirBearings)
{
    TempDir dir;
    const GlyphSize cell = fullWidth(16);
    FreeTypeFont font(dir.write("tiny.bdf", tinyBdf()), cell);
    EXPECT_THAT(font.description(), HasSubstr("bitmap strike of 16 px"));

    std::vector<std::string> han(16);
    for (int r = 0; r < 16; ++r)
        for (int x = 0; x < 16; ++x)
            han[r] += (wideRow(r) >> (15 - x) & 1) ? '#' : '.';
    EXPECT_EQ(drawn(font, U'\u6C49'), picture(cell, han));

    std::vector<std::string> yi(16, "................");
    yi[8] = "...##########...";
    EXPECT_EQ(drawn(font, U'\u4E00'), picture(cell, yi));

    std::vector<std::string> exclam(16, "................");
    for (int r = 4; r <= 13; ++r)
        exclam[r] = r == 12 ? "................" : ".......#........";
    EXPECT_EQ(drawn(font, U'\uFF01'), picture(cell, exclam));

    std::vector<std::string> er(16, "................");
    er[0] = "################";
    EXPECT_EQ(drawn(font, U'\u4E8C'), picture(cell, er));
    EXPECT_EQ(font.lostDots(), 16);

    EXPECT_EQ(drawn(font, U'\u5B57'), Bytes {}); // 字 is not in the font
}

// A font whose glyphs fill the cell exactly is drawn unchanged, at any size and width.
TEST(RenderFreeType, CellFillingBdfIsDrawnAsItIs)
{
    TempDir dir;
    const std::vector<char32_t> chars { U'\u6C49', U'\u5B57', U'A', U'~' };
    for (const GlyphSize cell :
        { fullWidth(12), fullWidth(24), halfWidth(16), halfWidth(24), fullWidth(64), halfWidth(9) }) {
        const std::string name
            = "cell" + std::to_string(cell.width) + "x" + std::to_string(cell.height) + ".bdf";
        FreeTypeFont font(dir.write(name, test::cellFillingBdf(cell, chars)), cell);
        for (char32_t c : chars)
            EXPECT_EQ(drawn(font, c), test::cellPatternGlyph(c, cell))
                << name << " U+" << std::hex << static_cast<unsigned>(c);
    }
}

// A BDF glyph with a bounding box and no BITMAP rows has no bitmap buffer at
// all, and one whose SIZE line gives a bit depth FreeType does not take may
// come out the same way: both are blank glyphs, never a read through null.
TEST(RenderFreeType, GlyphsWithoutBitmapBytesAreBlank)
{
    TempDir dir;
    for (const std::string depth : { "", " 1", " 2", " 3", " 8", " 0", " 255" }) {
        SCOPED_TRACE("SIZE bit depth '" + depth + "'");
        std::unique_ptr<FreeTypeFont> font;
        try {
            font = std::make_unique<FreeTypeFont>(
                dir.write("nobitmap.bdf", test::bitmaplessBdf(depth)), fullWidth(16));
        } catch (const RenderError& e) {
            EXPECT_THAT(e.what(), HasSubstr("nobitmap.bdf")); // refused with a message is sound too
            continue;
        }
        Bytes out(32, 0xEE);
        font->draw(U'\u4E02', out);
        EXPECT_TRUE(isBlankGlyph(out));
    }
}

// Outlines rendered at the cell's size: a rectangle of font units stands on the
// baseline (ascent 896 and descent 128 of 1,024 fill the rows exactly).
TEST(RenderFreeType, OutlinesAreScaledToTheCell)
{
    TempDir dir;
    const fs::path ttf = dir.write("rect.ttf",
        test::syntheticTtf({ { U'\u5B57', 256, 0, 768, 512 }, { U'\u6C49', 0, -128, 1024, 896 } }));
    struct Case {
        GlyphSize cell;
        int left, right, top, bottom; // the rectangle's dots, inclusive
    } cases[] = {
        { fullWidth(16), 4, 11, 6, 13 },
        { fullWidth(32), 8, 23, 12, 27 },
        { fullWidth(64), 16, 47, 24, 55 },
    };
    for (const Case& c : cases) {
        FreeTypeFont font(ttf, c.cell);
        EXPECT_THAT(
            font.description(), HasSubstr("outlines rendered at " + std::to_string(c.cell.height) + " px"));
        std::vector<std::string> rows(c.cell.height, std::string(c.cell.width, '.'));
        for (int y = c.top; y <= c.bottom; ++y)
            for (int x = c.left; x <= c.right; ++x)
                rows[y][x] = '#';
        EXPECT_EQ(drawn(font, U'\u5B57'), picture(c.cell, rows)) << c.cell.height;
        EXPECT_EQ(drawn(font, U'\u6C49'), Bytes(c.cell.imageBytes(), 0xFF)) << c.cell.height;
    }
}

// Every glyph stands on the font's one baseline: one that reaches above or
// below the cell loses the dots out of it instead of moving, and the dots
// lost are counted; a half-width glyph wider than its cell is centred and
// loses its sides.
TEST(RenderFreeType, GlyphsKeepTheBaselineAndCountTheDotsTheyLose)
{
    TempDir dir;
    // At 16 px, 64 units a dot, the baseline 14 rows down.
    const fs::path ttf = dir.write("tall.ttf",
        test::syntheticTtf({ { U'\u4E00', 0, 0, 1024, 64 }, { U'\u4E01', 0, 0, 1024, 960 },
            { U'\u4E02', 0, -192, 1024, 64 }, { U'W', 0, 0, 1024, 64 } }));
    FreeTypeFont font(ttf, fullWidth(16));
    const auto rowOnly = [](int row) {
        std::vector<std::string> rows(16, std::string(16, '.'));
        rows[row] = std::string(16, '#');
        return rows;
    };
    // The one-dot bar on the baseline, and both taller ones with it as their bottom or top row.
    EXPECT_EQ(drawn(font, U'\u4E00'), picture(fullWidth(16), rowOnly(13)));
    EXPECT_EQ(font.lostDots(), 0);
    const Bytes tall = drawn(font, U'\u4E01');
    EXPECT_EQ(font.lostDots(), 16) << "the row above the cell";
    EXPECT_EQ(tall[13 * 2], 0xFF);
    EXPECT_EQ(tall[0], 0xFF);
    const Bytes low = drawn(font, U'\u4E02');
    EXPECT_EQ(font.lostDots(), 16) << "the row below the cell";
    EXPECT_EQ(low[13 * 2], 0xFF);
    EXPECT_EQ(low[15 * 2], 0xFF);

    FreeTypeFont half(ttf, halfWidth(16));
    drawn(half, U'W');
    EXPECT_EQ(half.lostDots(), 8) << "a 16-dot bar in an 8-dot cell";
}

TEST(RenderFreeType, ErrorNumbersInWords)
{
    EXPECT_EQ(freeTypeErrorWords(0x93), "horizontal metrics (hmtx) table missing (FreeType error 147)");
    EXPECT_EQ(freeTypeErrorWords(0x14), "invalid outline (FreeType error 20)");
    EXPECT_EQ(freeTypeErrorWords(9999), "FreeType error 9999");
}

// --- Opening a font -------------------------------------------------------

TEST(RenderOpen, KindComesFromTheContent)
{
    TempDir dir;
    const std::string hex = "\n\n4E00:" + std::string(32, '0') + "\n";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        RenderableKind kind;
    } cases[] = {
        { dir.write("font.dat", hex), RenderableKind::UnifontHex },
        { dir.write("hex.bdf", hex), RenderableKind::UnifontHex },
        { dir.write("font.hex", test::cellFillingBdf(fullWidth(16), { U'A' })), RenderableKind::FreeType },
        { dir.write("short.hex", "4E00:" + std::string(31, '0') + "\n"), RenderableKind::None },
        { dir.write("HZK16", std::string(32 * 8836, '\0')), RenderableKind::None },
        { dir.write("empty.ttf", ""), RenderableKind::None },
        { dir / "none.ttf", RenderableKind::None },
        { dir.path(), RenderableKind::None },
        { dir / "fifo", RenderableKind::None },
    };
    for (const Case& c : cases)
        EXPECT_EQ(renderableKind(c.path), c.kind) << c.path;
}

TEST(RenderOpen, UnopenableFontsSayWhy)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const fs::path locked = dir.write("locked.ttf", "x");
    fs::permissions(locked, fs::perms::none);
    const bool root = ::geteuid() == 0;
    struct Case {
        RenderRequest request;
        std::string why;
    } cases[] = {
        { { dir / "none.ttf" },
            "cannot open " + (dir / "none.ttf").string() + ": No such file or directory" },
        { { dir.path() }, "is a directory" },
        { { dir / "fifo" }, "not a regular file" }, // refused, never waited on
        { { dir.write("junk.ttf", "not a font at all") }, "not a font file that FreeType can read" },
        { { dir.write("cut.ttf", test::syntheticTtf({ { U'A', 0, 0, 512, 512 } }).substr(0, 60)) },
            "starts as a TrueType font but FreeType cannot read it: the file is damaged or cut short" },
        { { dir.write("tiny.bdf", test::cellFillingBdf(fullWidth(16), { U'A' })), 16, 3 },
            "has no face number 3 (it has one face, number 0)" },
        { { dir / "tiny.bdf", 7 }, "from 8 to 64 dots, not 7" },
        { { dir / "tiny.bdf", 65 }, "from 8 to 64 dots, not 65" },
        { { dir.write("bad.hex", "4E00:" + std::string(32, '0') + "\nbad line\n") },
            "bad.hex:2: expected CODE:DOTS" },
    };
    for (const Case& c : cases) {
        try {
            openRenderedFont(c.request);
            ADD_FAILURE() << "opened " << c.request.path;
        } catch (const RenderError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.why)) << c.request.path;
        }
    }
    if (!root) {
        EXPECT_THROW(
            {
                try {
                    openRenderedFont({ locked });
                } catch (const RenderError& e) {
                    EXPECT_THAT(e.what(), HasSubstr("Permission denied"));
                    throw;
                }
            },
            RenderError);
    }
}

TEST(RenderOpen, RenderedFontDrawsOnDemandAndCounts)
{
    TempDir dir;
    const GlyphSize cell = halfWidth(24);
    const fs::path bdf = dir.write("half.bdf", test::cellFillingBdf(cell, { U'A', U'B' }));
    const std::unique_ptr<RenderedFont> font = openRenderedFont({ bdf, 24, 0, true });
    EXPECT_EQ(font->glyphSize(), cell);
    EXPECT_EQ(font->description(), "half.bdf at 24 px");
    Bytes out(cell.imageBytes(), 0xEE);
    EXPECT_TRUE(font->glyph(u'A', out));
    EXPECT_EQ(out, test::cellPatternGlyph(U'A', cell));
    EXPECT_TRUE(font->glyph(u'A', out)); // asked twice, counted once
    EXPECT_FALSE(font->glyph(u'C', out));
    EXPECT_TRUE(isBlankGlyph(out));
    const RenderCounts n = font->counts();
    EXPECT_EQ(n.drawn, 1u);
    EXPECT_EQ(n.lit, 1u);
    EXPECT_EQ(n.missing, 1u);
    EXPECT_EQ(n.failed, 0u);
}

} // namespace
