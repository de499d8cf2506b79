// SPDX-License-Identifier: GPL-3.0-or-later
// The export dialog's plain parts: the array name's check, the choices'
// problems, the matching command-line options, the settings file's values
// (read back, and nonsense ignored key by key), the status line and the
// picture of a layout.
#include "app/export/exportchoices.h"
#include "app/export/exportjob.h"
#include "app/export/scanmap.h"
#include "app/font/fontsource.h"
#include "app/options/optiontable.h"
#include "app/window/startup.h"
#include "glyph/font/glyphindex.h"
#include "glyph/text/textunits.h"
#include "platform/cp936.h"
#include "tempfiles.h"
#include "testttf.h"

#include <gtest/gtest.h>

#include <set>

using namespace quorvel;

namespace {

TEST(ExportChoices, NameIsCheckedAsACIdentifier)
{
    struct Case {
        const char* name;
        bool ok;
    };
    for (const Case& c : { Case { "hz", true }, Case { "_9font", true }, Case { "HZ_2", true },
             Case { "", false }, Case { "2hz", false }, Case { "hz-16", false }, Case { "汉字", false },
             Case { "int", false }, Case { "static", false }, Case { "a b", false } })
        EXPECT_EQ(!nameProblem(c.name).has_value(), c.ok) << c.name;
    // Words the target's compiler keeps for itself.
    EXPECT_EQ(nameProblem("code", Target::Keil), u"数组名是 Keil C51 的保留字");
    EXPECT_FALSE(nameProblem("code", Target::Generic).has_value());
    EXPECT_TRUE(nameProblem("__code", Target::Sdcc).has_value());
    // C's macros are the name in capitals: _font16 makes _FONT16_COUNT; a u8g2 font has none.
    EXPECT_EQ(nameProblem("_font16"), u"数组名是 C 语言的保留字");
    EXPECT_FALSE(nameProblem("_font16", Target::Generic, Format::U8g2).has_value());
    EXPECT_TRUE(nameProblem("main", Target::Generic, Format::Lvgl).has_value());
}

TEST(ExportChoices, ProblemsOfTheChoices)
{
    ExportChoices c;
    EXPECT_TRUE(choiceProblems(c).empty());
    c.format.name = "int";
    EXPECT_EQ(choiceProblems(c).size(), 1u);
    c.format.name = "data";
    c.format.target = Target::Keil;
    EXPECT_EQ(choiceProblems(c).size(), 1u);
    c.format.format = Format::Binary; // no name: not a problem there
    EXPECT_TRUE(choiceProblems(c).empty());
    c.fontSource = FontSource::File; // no file chosen
    EXPECT_EQ(choiceProblems(c).size(), 1u);
    c.fontPath = "/some/font.ttf";
    c.size = 65;
    EXPECT_EQ(choiceProblems(c).size(), 1u);
    c.size = 8;
    EXPECT_TRUE(choiceProblems(c).empty());
    c.fontSource = FontSource::Image; // an image has its own size
    c.size = 3;
    EXPECT_TRUE(choiceProblems(c).empty());
}

TEST(ExportChoices, CommandLineOptions)
{
    const WindowFonts kWindow { "/w/HZK16.GBK", "/w/ASC16" };
    using Args = std::vector<std::string>;
    ExportChoices c;
    EXPECT_EQ(cliArguments(c, kWindow),
        (Args { "--format", "c", "--scan", "rows", "--bit-order", "msb", "--target", "generic", "--name",
            "hz", "--font", "/w/HZK16.GBK" }));
    // Assembler takes only keil and sdcc: a C target becomes its default.
    c.format.format = Format::Assembler;
    c.format.target = Target::Avr;
    c.format.layout = { Scan::Pages, BitOrder::Lsb, true };
    c.selection.sorted = true;
    c.selection.unique = true;
    c.strict = true;
    EXPECT_EQ(cliArguments(c, kWindow),
        (Args { "--format", "asm", "--scan", "pages", "--bit-order", "lsb", "--invert", "--target", "keil",
            "--name", "hz", "--font", "/w/HZK16.GBK", "--sort", "--strict" }));
    // The panels take no layout, target or name; a font file its size.
    c.format.format = Format::Panels;
    c.selection = {};
    c.strict = false;
    c.fontSource = FontSource::File;
    c.fontPath = "/f/uming.ttc";
    c.size = 24;
    c.selection.halfWidth = true;
    c.selection.unique = true;
    EXPECT_EQ(cliArguments(c, kWindow),
        (Args {
            "--format", "panels", "--font", "/f/uming.ttc", "--size", "24", "--half-width", "--unique" }));
    // A face of a collection is drawn and named; a font image has none,
    // whatever face the settings kept, and quorvel-cli refuses --face for one.
    c.fontFace = 2;
    EXPECT_EQ(cliArguments(c, kWindow),
        (Args { "--format", "panels", "--font", "/f/uming.ttc", "--size", "24", "--face", "2", "--half-width",
            "--unique" }));
    EXPECT_EQ(jobRequest({ c }).font.face, 2);
    for (const FontSource image : { FontSource::Image, FontSource::Window }) {
        c.fontSource = image;
        c.fontPath = "/f/HZK24.GBK";
        const Args args = cliArguments(c, kWindow);
        EXPECT_EQ(std::find(args.begin(), args.end(), "--face"), args.end());
        EXPECT_EQ(jobRequest({ c }).font.face, 0);
    }
}

// Proportional advances are asked for only where the format takes them and
// the font is drawn; a choice kept from elsewhere is left out, not refused.
TEST(ExportChoices, ProportionalOnlyWhereItCanBeHad)
{
    const WindowFonts kWindow { "/w/HZK16.GBK", "/w/ASC16" };
    const auto asked = [&](Format format, FontSource source) {
        ExportChoices c;
        c.format.format = format;
        c.format.proportional = true;
        c.fontSource = source;
        c.fontPath = source == FontSource::Window ? "" : "/f/font";
        const std::vector<std::string> args = cliArguments(c, kWindow);
        const bool inArgs = std::find(args.begin(), args.end(), "--proportional") != args.end();
        EXPECT_EQ(inArgs, takesProportional(c)) << formatInfo(format).name;
        return inArgs;
    };
    for (Format f : { Format::U8g2, Format::Lvgl, Format::LvglBinary, Format::Text }) {
        EXPECT_TRUE(asked(f, FontSource::File)) << formatInfo(f).name;
        EXPECT_TRUE(asked(f, FontSource::System)) << formatInfo(f).name;
        EXPECT_FALSE(asked(f, FontSource::Window)) << formatInfo(f).name;
        EXPECT_FALSE(asked(f, FontSource::Image)) << formatInfo(f).name;
    }
    for (Format f :
        { Format::C, Format::Header, Format::Binary, Format::Assembler, Format::Panels, Format::Xbm })
        EXPECT_FALSE(asked(f, FontSource::File)) << formatInfo(f).name;
}

TEST(ExportChoices, SettingsReadBack)
{
    ExportChoices c;
    c.format.format = Format::Header;
    c.format.layout = { Scan::Bands, BitOrder::Lsb, true };
    c.format.target = Target::Sdcc;
    c.format.name = "font_24";
    c.fontSource = FontSource::System;
    c.fontPath = "/usr/share/fonts/字体.ttc";
    c.fontFace = 2;
    c.size = 24;
    c.selection.halfWidth = true;
    c.selection.unique = true;
    c.selection.sorted = true;
    c.strict = true;
    c.format.proportional = true;
    EXPECT_TRUE(sameChoices(fromSettings(toSettings(c)), c));
    EXPECT_TRUE(fromSettings(toSettings(c)).format.proportional);
    EXPECT_TRUE(sameChoices(fromSettings({}), ExportChoices {}));
    // A mixed table, its keys and its lookup code.
    c.selection.halfWidth = false;
    c.selection.withAscii = true;
    c.format.codes = CodeKeys::Unicode;
    c.format.lookup = true;
    const ExportChoices mixed = fromSettings(toSettings(c));
    EXPECT_TRUE(sameChoices(mixed, c));
    EXPECT_TRUE(mixed.selection.withAscii && mixed.format.lookup);
    EXPECT_EQ(mixed.format.codes, CodeKeys::Unicode);
}

TEST(ExportChoices, NonsenseSettingsTakeTheirDefaults)
{
    // Each bad value falls back on its own default; the good ones stay.
    const std::map<std::string, std::string> values { { "format", "pdf" }, { "scan", "pages" },
        { "bitOrder", "middle" }, { "invert", "yes" }, { "target", "z80" }, { "name", "9lives" },
        { "fontSource", "file" }, { "size", "640" }, { "fontFace", "-1" }, { "halfWidth", "on" },
        { "unique", "true" }, { "sorted", "\x01\xff" }, { "strict", "" }, { "codes", "big5" },
        { "lookup", "yes" }, { "withAscii", "1" }, { "proportional", "2" } };
    const ExportChoices c = fromSettings(values);
    EXPECT_EQ(c.format.format, Format::C);
    EXPECT_EQ(c.format.layout.scan, Scan::Pages);
    EXPECT_EQ(c.format.layout.bitOrder, BitOrder::Lsb); // the scan's own
    EXPECT_FALSE(c.format.layout.invert);
    EXPECT_EQ(c.format.target, Target::Generic);
    EXPECT_EQ(c.format.name, "hz");
    EXPECT_EQ(c.fontSource, FontSource::Window); // a file source without a file
    EXPECT_FALSE(c.selection.halfWidth);
    EXPECT_EQ(c.size, 16);
    EXPECT_EQ(c.fontFace, 0);
    EXPECT_TRUE(c.selection.unique);
    EXPECT_FALSE(c.selection.sorted);
    EXPECT_FALSE(c.strict);
    EXPECT_EQ(c.format.codes, CodeKeys::Gbk);
    EXPECT_FALSE(c.format.lookup);
    EXPECT_FALSE(c.selection.withAscii);
    EXPECT_FALSE(c.format.proportional);
    // Half-width glyphs alone and a mixed table, both kept: half-width wins.
    EXPECT_FALSE(fromSettings({ { "halfWidth", "true" }, { "withAscii", "true" } }).selection.withAscii);
}

TEST(ExportChoices, SaveSuffixes)
{
    ExportChoices c;
    const std::pair<Format, std::string_view> cases[]
        = { { Format::C, ".c" }, { Format::Header, ".h" }, { Format::Binary, ".bin" },
              { Format::Text, ".txt" }, { Format::Panels, ".txt" }, { Format::Assembler, ".a51" } };
    for (const auto& [format, suffix] : cases) {
        c.format.format = format;
        EXPECT_EQ(saveSuffix(c), suffix);
    }
    c.format.target = Target::Sdcc;
    EXPECT_EQ(saveSuffix(c), ".asm");
}

TEST(ExportJob, StatusLine)
{
    ExportResult r;
    r.selected = 3;
    r.glyphSize = { 16, 16 };
    r.bytes = std::string(96, '\0');
    EXPECT_EQ(statusText(r), u"3 个字符, 16×16, 96 字节");
    r.missing = { u'甲', u'乙' };
    r.unencodable = { U'😀' };
    r.refused = true;
    r.bytes.clear();
    EXPECT_EQ(statusText(r),
        u"3 个字符, 16×16, 0 字节; 2 个没有字形: 甲乙; 1 个字符不在 GBK 中: 😀 (严格: 😀甲乙 无法取得, "
        u"不输出)");
    // A control character or a lone surrogate by its code; a long list cut short.
    r.refused = false;
    r.missing.assign(25, u'甲');
    r.unencodable = { U'\x01', U'\xDC00' };
    EXPECT_EQ(statusText(r),
        u"3 个字符, 16×16, 0 字节; 25 个没有字形: " + std::u16string(20, u'甲')
            + u"…; 2 个字符不在 GBK 中: [U+0001][U+DC00]");
    r.refused = false;
    r.avrTableTooLarge = 33024;
    EXPECT_NE(statusText(r).find(u"字模表 33,024 字节, 超过 avr-gcc 单个数组的上限 32,767 字节"),
        std::u16string::npos);
    r.error = u"无法打开字体: x";
    EXPECT_EQ(statusText(r), u"无法打开字体: x");
}

// A drawn font that cannot draw a glyph it claims is refused, as by quorvel-cli.
TEST(ExportJob, DamagedFontMakesNothing)
{
    if (!canRenderFonts())
        GTEST_SKIP() << "built without FreeType";
    std::vector<test::TtfGlyph> glyphs = { { U'汉', 0, 0, 1024, 896 }, { U'字', 0, 0, 1024, 896 } };
    test::TempDir dir;
    ExportRequest request;
    request.text = u"汉字";
    request.choices.fontSource = FontSource::File;
    request.choices.fontPath = dir.write("good.ttf", test::syntheticTtf(glyphs));
    const ExportResult good = runExport(request);
    EXPECT_TRUE(good.error.empty());
    EXPECT_FALSE(good.bytes.empty());

    glyphs[1].broken = true;
    request.choices.fontPath = dir.write("broken.ttf", test::syntheticTtf(glyphs));
    const ExportResult broken = runExport(request);
    EXPECT_TRUE(broken.fontFailed);
    EXPECT_TRUE(broken.bytes.empty());
    EXPECT_NE(broken.error.find(u"could not be drawn"), std::u16string::npos);
}

// avr-gcc takes no array over 32,767 bytes: 1,023 glyphs of 32 bytes fit, 1,024 do not.
TEST(ExportJob, AvrTableBeyondItsLargestArrayIsSaid)
{
    ExportRequest request;
    request.windowFont = loadWindowFont(std::filesystem::path(QUORVEL_BINARY_DIR) / "HZK16.GBK").font;
    ASSERT_TRUE(request.windowFont);
    request.choices.format.target = Target::Avr;
    request.text = std::u16string(1023, u'汉');
    EXPECT_EQ(runExport(request).avrTableTooLarge, 0u);
    request.text += u'字';
    EXPECT_EQ(runExport(request).avrTableTooLarge, 32768u);
    request.choices.format.target = Target::Generic;
    EXPECT_EQ(runExport(request).avrTableTooLarge, 0u);
}

// A u8g2 font, which an AVR keeps in program memory, beyond avr-gcc's largest
// array is said too, with the font's own length; a small one is not.
TEST(ExportJob, U8g2FontBeyondAvrsLargestArrayIsSaid)
{
    ExportRequest request;
    request.windowFont = loadWindowFont(std::filesystem::path(QUORVEL_BINARY_DIR) / "HZK16.GBK").font;
    ASSERT_TRUE(request.windowFont);
    request.choices.format.format = Format::U8g2;
    for (int g = 0; g < 4000; ++g)
        if (const char16_t c = cp936::character(gbkAtGlyph(g)))
            request.text += c;
    const ExportResult big = runExport(request);
    ASSERT_TRUE(big.ok()) << text::toUtf8(big.error);
    EXPECT_GT(big.avrFontTooLarge, kAvrLargestArray);
    EXPECT_NE(big.bytes.find(", " + text::grouped(big.avrFontTooLarge) + " bytes */"), std::string::npos);
    EXPECT_NE(statusText(big).find(u"; 字体 " + text::fromUtf8(text::grouped(big.avrFontTooLarge)).text
                  + u" 字节, 超过 avr-gcc 单个数组的上限 32,767 字节"),
        std::u16string::npos);
    request.text.resize(100);
    EXPECT_EQ(runExport(request).avrFontTooLarge, 0u);
}

TEST(ExportJob, BytesAsCText)
{
    EXPECT_EQ(bytesAsCText(""), "");
    EXPECT_EQ(bytesAsCText(std::string("\x00\xff\x1f", 3)), "0x00,0xFF,0x1F,\r\n");
    std::string line;
    for (int i = 0; i < 16; ++i)
        line += "0x80,";
    EXPECT_EQ(bytesAsCText(std::string(17, '\x80')), line + "\r\n0x80,\r\n");
}

// Every dot has its own byte and bit, and the first bit of each byte sits
// where the scan and bit order put a byte's first dot.
TEST(ScanMap, PlacesOfTheDots)
{
    struct Case {
        Layout layout;
        int x, y; // a dot
        DotPlace place;
    };
    const GlyphSize size { 10, 10 };
    const Case cases[] = {
        { { Scan::Rows, BitOrder::Msb }, 0, 0, { 0, 7 } }, { { Scan::Rows, BitOrder::Msb }, 8, 0, { 1, 7 } },
        { { Scan::Rows, BitOrder::Lsb }, 1, 0, { 0, 1 } }, { { Scan::Rows, BitOrder::Msb }, 0, 1, { 2, 7 } },
        { { Scan::Pages, BitOrder::Lsb }, 0, 0, { 0, 0 } },
        { { Scan::Pages, BitOrder::Lsb }, 1, 0, { 1, 0 } },
        { { Scan::Pages, BitOrder::Lsb }, 0, 7, { 0, 7 } },
        { { Scan::Pages, BitOrder::Lsb }, 0, 8, { 10, 0 } },
        { { Scan::Columns, BitOrder::Lsb }, 0, 8, { 1, 0 } },
        { { Scan::Columns, BitOrder::Lsb }, 1, 0, { 2, 0 } },
        { { Scan::Bands, BitOrder::Msb }, 0, 1, { 1, 7 } },
        { { Scan::Pages, BitOrder::Lsb, true }, 0, 0, { 0, 0 } }, // inverting moves nothing
    };
    for (const Case& c : cases) {
        const auto places = scanMap(size, c.layout);
        EXPECT_EQ(places.at(static_cast<std::size_t>(c.y * size.width + c.x)), c.place)
            << scanName(c.layout.scan) << " " << c.x << "," << c.y;
        std::set<std::pair<int, int>> seen;
        for (const DotPlace& p : places)
            seen.insert({ p.byte, p.bit });
        EXPECT_EQ(seen.size(), places.size());
    }
}

} // namespace

// The settings file keeps each choice under its option's key, with the
// command line's limits: a face up to 65535, a size from 8 to 64.
TEST(ExportChoices, SettingsKeysAndLimitsAreTheOptionTables)
{
    const std::map<std::string, std::string> settings = toSettings(ExportChoices {});
    for (const options::Option& row : options::cliOptions()) {
        if (!row.settingsKey.empty()) {
            EXPECT_TRUE(settings.contains(std::string(row.settingsKey))) << row.settingsKey;
        }
    }
    const std::pair<std::string, int> faces[] = { { "65535", 65535 }, { "1000", 1000 }, { "65536", 0 } };
    for (const auto& [text, face] : faces)
        EXPECT_EQ(fromSettings({ { "fontFace", text } }).fontFace, face) << text;
    const std::pair<std::string, int> sizes[] = { { "8", 8 }, { "64", 64 }, { "65", 16 }, { "24px", 16 } };
    for (const auto& [text, size] : sizes)
        EXPECT_EQ(fromSettings({ { "size", text } }).size, size) << text;
}
