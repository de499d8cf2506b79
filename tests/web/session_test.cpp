// SPDX-License-Identifier: GPL-3.0-or-later
// The page's session: fonts given by the user, the window's commands and the
// export through the one job, on the synthetic font.
#include "web/session.h"

#include "app/cli/cli.h"
#include "app/font/fontsource.h"

#include "tempfiles.h"
#include "testfont.h"

#include "glyph/text/textunits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::web {
namespace {

std::string bytesOf(const std::vector<std::uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

class SessionTest : public ::testing::Test {
protected:
    test::TempDir dir;
    Session session { dir.path() };

    void startWithTestFont(const std::u16string& text = u"")
    {
        const std::string path = session.putFile("HZK16.GBK", bytesOf(test::testFontBytes()));
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(session.start(path, text));
    }
    // The export's bytes, by the one job.
    std::string exported(PageExport e, const std::u16string& input)
    {
        const ExportResult r = session.runExport(e, input);
        EXPECT_TRUE(r.ok()) << text::toUtf8(statusText(r));
        return r.bytes;
    }
    std::string exported(Format format, const std::u16string& input, std::optional<Panel> panel = {})
    {
        PageExport e;
        e.choices.format.format = format;
        e.choices.format.panel = panel;
        return exported(e, input);
    }
    // quorvel-cli's output for the arguments the page shows, its fonts being the page's files.
    cli::Outcome commandLine(const std::vector<std::string>& args, const std::string& input)
    {
        cli::Environment env;
        env.openFont = [](const FontRequest& request) { return openGlyphFont(request); };
        env.readInput = [&input](std::string&) { return input; };
        env.pathFromArgument = [](const std::string& a) { return std::filesystem::path(a); };
        env.halfWidthFontPlaces = { dir.path() / "ASC16" };
        return cli::execute(cli::parseOptions(args), env);
    }
};

TEST_F(SessionTest, PutFileTakesPlainNamesOnly)
{
    struct Case {
        std::string name;
        bool taken;
    };
    for (const Case& c : std::vector<Case> { { "HZK16.GBK", true }, { "我的字库.bin", true }, { "", false },
             { ".", false }, { "..", false }, { "../escape", false }, { "a/b", false }, { "/abs", false } }) {
        const std::string path = session.putFile(c.name, "bytes");
        EXPECT_EQ(!path.empty(), c.taken) << c.name;
        if (c.taken) {
            EXPECT_EQ(test::readFile(path), "bytes") << c.name;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape"));
}

TEST_F(SessionTest, StartUpFillsTheBoxesAsTheJobWritesThePanels)
{
    startWithTestFont(u"a汉b字");
    EXPECT_EQ(session.box(0), exported(Format::Panels, u"汉字", Panel::Codes));
    EXPECT_EQ(session.box(1), exported(Format::Panels, u"汉字", Panel::Horizontal));
    EXPECT_EQ(session.box(2), exported(Format::Panels, u"汉字", Panel::Vertical));
    EXPECT_EQ(session.input(), u"a汉b字");
}

TEST_F(SessionTest, StartUpWithoutAFontWarnsAndHasNone)
{
    EXPECT_FALSE(session.start((dir.path() / "HZK16.GBK").string(), u"汉"));
    EXPECT_FALSE(session.hasFont());
    EXPECT_TRUE(session.takeWarning().has_value());
    EXPECT_FALSE(session.takeWarning().has_value()) << "a warning is taken once";
}

TEST_F(SessionTest, NothingSelectedEmptiesTheGlyphTextsAndTheInputAndKeepsTheCodes)
{
    startWithTestFont(u"汉字");
    const std::string codes = session.box(0);
    session.generate(u"abc 123");
    EXPECT_EQ(session.box(0), codes);
    EXPECT_EQ(session.box(1), "");
    EXPECT_EQ(session.box(2), "");
    EXPECT_EQ(session.input(), u"");
    EXPECT_FALSE(session.inputFocused());
    session.generate(u"");
    EXPECT_TRUE(session.inputFocused());
}

TEST_F(SessionTest, PreviewDotsAndScrollBar)
{
    startWithTestFont(u"汉");
    const std::vector<float> dots = session.previewDots();
    ASSERT_EQ(dots.size(), 256u * 5);
    // 汉 of the synthetic font is the main diagonal: dot 16 r + r is yellow, the rest red.
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(dots[5 * k + 4], k / 16 == k % 16 ? 65535.0f : 255.0f) << "dot " << k;
    EXPECT_FLOAT_EQ(dots[0], 4042.5f);
    EXPECT_FALSE(session.scroll().visible());

    session.generate(u"一二三四五六七八");
    EXPECT_EQ(session.previewDots().size(), 7u * 256 * 5);
    EXPECT_TRUE(session.scroll().visible());
    EXPECT_EQ(session.scroll().maximum(), 2);
    EXPECT_TRUE(session.scrollTo(2));
}

// What a font the user gives is used for, and what stays when it is refused.
TEST_F(SessionTest, UsersFontFiles)
{
    startWithTestFont(u"汉");
    const std::string firstBox = session.box(1);
    const std::string firstExport = exported(Format::Binary, u"汉");

    struct Case {
        const char* what;
        std::string name;
        std::string bytes;
        FontUse use;
        bool boxesChange;
        bool exportChanges;
    };
    const std::vector<Case> cases {
        { "a 16x16 GBK image", "ALLSET.GBK", std::string(766080, '\xFF'), FontUse::Everything, true, true },
        { "a GB2312 image", "HZK16.GB2312", std::string(8836 * 32, '\x0F'), FontUse::ExportOnly, false,
            true },
        { "a 24-dot GBK image", "HZK24.GBK", std::string(23940 * 72, '\x33'), FontUse::ExportOnly, false,
            true },
        { "an ASCII image", "ASC12", std::string(256 * 12, '\x07'), FontUse::HalfWidthExport, false, false },
        { "no font at all", "notes.txt", std::string(100, 'x'), FontUse::None, false, false },
    };
    for (const Case& c : cases) {
        // Each case starts from the window's own font.
        ASSERT_EQ(session.switchFont(session.putFile("HZK16.GBK", bytesOf(test::testFontBytes()))),
            FontUse::Everything);
        session.generate(u"汉");
        ASSERT_EQ(session.box(1), firstBox);
        (void)session.takeWarning();

        EXPECT_EQ(session.switchFont(session.putFile(c.name, c.bytes)), c.use) << c.what;
        EXPECT_EQ(session.refusal().empty(), c.use != FontUse::None) << c.what;
        // The refusal the page gives a file by its length alone, unread, is the same.
        EXPECT_EQ(Session::lengthRefusal(c.name, static_cast<double>(c.bytes.size())), session.refusal())
            << c.what;
        if (c.use == FontUse::None) {
            EXPECT_NE(session.refusal().find(c.name + " 用作字库: 长度 100 字节"), std::string::npos)
                << session.refusal();
        }
        EXPECT_FALSE(session.takeWarning().has_value())
            << c.what << ": said in the status, not a warning box";
        session.generate(u"汉");
        EXPECT_EQ(session.box(1) != firstBox, c.boxesChange) << c.what;
        const std::string bytes = exported(Format::Binary, u"汉");
        EXPECT_EQ(bytes != firstExport, c.exportChanges) << c.what;
        if (c.exportChanges) {
            EXPECT_EQ(bytes, c.bytes.substr(0, bytes.size())) << c.what << ": its glyph bytes";
        }
    }
}

// The command line the page shows asks for what the page's job makes, byte
// for byte, with the page's fonts.
TEST_F(SessionTest, TheShownCommandLineMakesTheExportsBytes)
{
    startWithTestFont();
    ASSERT_FALSE(session.putFile("ASC16", std::string(256 * 16, '\x3C')).empty());
    const auto choice = [](Format format, auto&& change) {
        PageExport e;
        e.choices.format.format = format;
        change(e.choices);
        return e;
    };
    struct Case {
        const char* what;
        PageExport page;
    };
    const std::vector<Case> cases {
        { "all three panels", choice(Format::Panels, [](ExportChoices&) {}) },
        { "one panel in GBK",
            choice(Format::Panels,
                [](ExportChoices& c) {
                    c.format.panel = Panel::Vertical;
                    c.format.encoding = TextEncoding::Gbk;
                }) },
        { "C, sorted, named",
            choice(Format::C,
                [](ExportChoices& c) {
                    c.format.name = "font16";
                    c.selection.sorted = true;
                }) },
        { "binary in pages, inverted",
            choice(Format::Binary,
                [](ExportChoices& c) {
                    c.format.layout.scan = Scan::Pages;
                    c.format.layout.bitOrder = BitOrder::Lsb;
                    c.format.layout.invert = true;
                }) },
        { "assembler for SDCC, unique",
            choice(Format::Assembler,
                [](ExportChoices& c) {
                    c.format.target = Target::Sdcc;
                    c.selection.unique = true;
                }) },
        { "half-width C", choice(Format::C, [](ExportChoices& c) { c.selection.halfWidth = true; }) },
        { "mixed C with the lookup by Unicode",
            choice(Format::C,
                [](ExportChoices& c) {
                    c.selection.withAscii = true;
                    c.format.codes = CodeKeys::Unicode;
                    c.format.lookup = true;
                }) },
        { "mixed binary", choice(Format::Binary, [](ExportChoices& c) { c.selection.withAscii = true; }) },
    };
    for (const Case& c : cases) {
        const cli::Outcome cli = commandLine(session.exportArguments(c.page), "汉a字汉b");
        ASSERT_EQ(cli.status, 0) << c.what << ": " << cli.err;
        EXPECT_EQ(exported(c.page, u"汉a字汉b"), cli.out) << c.what;
    }
}

// A font that must be drawn (here a Unifont .hex file) serves the export at
// the chosen size, as quorvel-cli --font FILE --size N draws it.
TEST_F(SessionTest, ADrawnFontServesTheExportAtTheChosenSize)
{
    startWithTestFont();
    if (!canRenderFonts())
        GTEST_SKIP() << "this build draws no fonts";
    // 汉 as two lit rows and a lit column.
    std::string hex = "6C49:FFFF";
    for (int row = 1; row < 15; ++row)
        hex += "8000";
    hex += "FFFF\n";
    const std::string path = session.putFile("tiny.hex", hex);
    ASSERT_EQ(session.switchFont(path), FontUse::Drawn);
    for (const int size : { 16, 24 }) {
        PageExport e;
        e.choices.format.format = Format::Binary;
        e.choices.size = size;
        const ExportResult r = session.runExport(e, u"汉");
        ASSERT_TRUE(r.ok()) << text::toUtf8(statusText(r));
        EXPECT_EQ(r.glyphSize.height, size);
        const std::vector<std::string> args = session.exportArguments(e);
        EXPECT_NE(std::find(args.begin(), args.end(), path), args.end());
        const cli::Outcome cli = commandLine(args, "汉");
        ASSERT_EQ(cli.status, 0) << cli.err;
        EXPECT_EQ(r.bytes, cli.out) << size;
    }
    // A 16x16 GBK image afterwards: the export is the window's font's again.
    ASSERT_EQ(session.switchFont(session.putFile("HZK16.GBK", bytesOf(test::testFontBytes()))),
        FontUse::Everything);
    PageExport plain;
    plain.choices.format.format = Format::Binary;
    EXPECT_EQ(session.runExport(plain, u"汉").glyphSize.height, 16);
    const std::vector<std::string> args = session.exportArguments(plain);
    EXPECT_EQ(std::find(args.begin(), args.end(), path), args.end());
}

TEST_F(SessionTest, TheExportsFailuresAreSaidInTheDialogsWords)
{
    startWithTestFont();
    PageExport badName;
    badName.choices.format.format = Format::C;
    badName.choices.format.name = "2bad";
    const ExportResult name = session.runExport(badName, u"汉");
    EXPECT_FALSE(name.ok());
    EXPECT_TRUE(name.bytes.empty());
    EXPECT_EQ(statusText(name), u"数组名须以字母或下划线开头");
    // The half-width font is looked for in the font folder, as quorvel-cli looks beside itself.
    PageExport half;
    half.choices.selection.halfWidth = true;
    const ExportResult noAscii = session.runExport(half, u"abc");
    EXPECT_TRUE(noAscii.fontFailed);
    EXPECT_EQ(statusText(noAscii), u"无法用 ASC16 导出: 没有这个文件, 或者文件是空的");
}

// The export's arguments: the dialog's rule, the page's fonts, and the panel
// and encoding beside it.
TEST_F(SessionTest, ExportArguments)
{
    startWithTestFont();
    const std::string hzk = (dir.path() / "HZK16.GBK").string();
    const std::string asc = (dir.path() / "ASC16").string();
    const auto valueOf = [](const std::vector<std::string>& args, const std::string& option) {
        const auto it = std::find(args.begin(), args.end(), option);
        return it == args.end() ? std::string("(none)") : it + 1 == args.end() ? std::string() : *(it + 1);
    };
    struct Case {
        const char* what;
        Format format;
        std::optional<Panel> panel;
        TextEncoding encoding;
        bool halfWidth;
        std::string font, panelArg, encodingArg;
    };
    for (const Case& c : std::vector<Case> {
             { "one panel in GBK", Format::Panels, Panel::Vertical, TextEncoding::Gbk, false, hzk, "vertical",
                 "gbk" },
             { "C in UTF-8", Format::C, Panel::Codes, TextEncoding::Utf8, false, hzk, "(none)", "(none)" },
             { "binary takes no encoding", Format::Binary, std::nullopt, TextEncoding::Gbk, false, hzk,
                 "(none)", "(none)" },
             { "half-width from ASC16", Format::C, std::nullopt, TextEncoding::Utf8, true, asc, "(none)",
                 "(none)" },
         }) {
        PageExport e;
        e.choices.format.format = c.format;
        e.choices.selection.halfWidth = c.halfWidth;
        e.choices.format.panel = c.panel;
        e.choices.format.encoding = c.encoding;
        const std::vector<std::string> args = session.exportArguments(e);
        EXPECT_EQ(valueOf(args, "--font"), c.font) << c.what;
        EXPECT_EQ(valueOf(args, "--panel"), c.panelArg) << c.what;
        EXPECT_EQ(valueOf(args, "--encoding"), c.encodingArg) << c.what;
    }
    // A font image for the export alone is the export's font.
    const std::string image = session.putFile("HZK16.GB2312", std::string(8836 * 32, '\x0F'));
    ASSERT_EQ(session.switchFont(image), FontUse::ExportOnly);
    EXPECT_EQ(valueOf(session.exportArguments({}), "--font"), image);
    // Half-width glyphs still come from the ASCII image, the user's own once given.
    PageExport half;
    half.choices.selection.halfWidth = true;
    EXPECT_EQ(valueOf(session.exportArguments(half), "--font"), asc);
    const std::string ascii = session.putFile("ASC12", std::string(256 * 12, '\x07'));
    ASSERT_EQ(session.switchFont(ascii), FontUse::HalfWidthExport);
    EXPECT_EQ(valueOf(session.exportArguments(half), "--font"), ascii);
    EXPECT_EQ(valueOf(session.exportArguments({}), "--font"), image);
}

} // namespace
} // namespace quorvel::web
