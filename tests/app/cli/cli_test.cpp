// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/cli.h"
#include "app/window/generator.h"
#include "glyph/font/glyphindex.h"
#include "glyph/font/imagefont.h"
#include "glyph/text/textunits.h"
#include "paneltext.h"
#include "platform/cp936.h"
#include "testfont.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace quorvel::cli {
namespace {

// Arguments as a trace shows them, each in brackets.
std::string shown(const std::vector<std::string>& args)
{
    std::string r;
    for (const auto& a : args)
        r += "[" + a + "]";
    return r;
}

struct ParseCase {
    std::vector<std::string> args;
    Action action;
    std::optional<Panel> panel = std::nullopt;
    TextEncoding encoding = TextEncoding::Utf8;
    std::optional<std::string> font = std::nullopt;
    std::optional<std::string> text = std::nullopt;
    std::string error = {}; // part of the message, for BadUsage
};

TEST(CliOptions, Table)
{
    using A = Action;
    using P = Panel;
    using E = TextEncoding;
    const auto none = std::nullopt;
    const std::optional<Panel> All = std::nullopt;
    // clang-format off
    const std::vector<ParseCase> cases = {
        {{},                                      A::Run,     All,        E::Utf8, none, none},
        {{"汉", "字"},                            A::Run,     All,        E::Utf8, none, "汉 字"},
        {{"汉  字", "b"},                         A::Run,     All,        E::Utf8, none, "汉  字 b"},
        {{""},                                    A::Run,     All,        E::Utf8, none, ""},
        {{"", ""},                                A::Run,     All,        E::Utf8, none, " "},
        {{"-"},                                   A::Run,     All,        E::Utf8, none, "-"},
        {{"--panel", "codes", "汉"},              A::Run,     P::Codes,      E::Utf8, none, "汉"},
        {{"--panel=horizontal"},                  A::Run,     P::Horizontal, E::Utf8, none, none},
        {{"--panel", "vertical"},                 A::Run,     P::Vertical,   E::Utf8, none, none},
        {{"--panel", "Vertical"},                 A::Run,     P::Vertical,   E::Utf8, none, none},
        {{"--panel", "codes", "--panel", "vertical"}, A::Run, P::Vertical,   E::Utf8, none, none},
        {{"--encoding", "gbk"},                   A::Run,     All,        E::Gbk,  none, none},
        {{"--encoding=cp936"},                    A::Run,     All,        E::Gbk,  none, none},
        {{"--encoding", "UTF-8"},                 A::Run,     All,        E::Utf8, none, none},
        {{"--encoding=utf8", "x"},                A::Run,     All,        E::Utf8, none, "x"},
        {{"--font", "/fonts/a b.gbk", "汉"},      A::Run,     All,        E::Utf8, "/fonts/a b.gbk", "汉"},
        {{"--font=f=g"},                          A::Run,     All,        E::Utf8, "f=g", none},
        {{"汉", "--panel", "codes", "字"},        A::Run,     P::Codes,      E::Utf8, none, "汉 字"},
        {{"--", "--panel", "-x"},                 A::Run,     All,        E::Utf8, none, "--panel -x"},
        {{"汉", "--", "--"},                      A::Run,     All,        E::Utf8, none, "汉 --"},
        {{"--help"},                              A::Help},
        {{"-h", "--bogus"},                       A::Help},
        {{"汉", "--version", "--panel"},          A::Version},
        {{"-V"},                                  A::Version},
        {{"--dump-options"},                      A::Dump},
        {{"--version=1"},                         A::BadUsage, All, E::Utf8, none, none, "unknown option '--version=1'"},
        {{"-V1"},                                 A::BadUsage, All, E::Utf8, none, none, "unknown option '-V1'"},
        {{"--bogus"},                             A::BadUsage, All, E::Utf8, none, none, "unknown option '--bogus'"},
        {{"-x", "汉"},                            A::BadUsage, All, E::Utf8, none, none, "unknown option '-x'"},
        {{"--bogus", "--help"},                   A::BadUsage, All, E::Utf8, none, none, "unknown option"},
        {{"--panels=codes"},                      A::BadUsage, All, E::Utf8, none, none, "unknown option '--panels=codes'"},
        {{"--panel"},                             A::BadUsage, All, E::Utf8, none, none, "'--panel' needs a value"},
        {{"--panel", "diagonal"},                 A::BadUsage, All, E::Utf8, none, none, "unknown panel 'diagonal'"},
        {{"--panel="},                            A::BadUsage, All, E::Utf8, none, none, "unknown panel ''"},
        {{"--encoding", "latin1"},                A::BadUsage, All, E::Utf8, none, none, "unknown encoding 'latin1'"},
        {{"汉", "--font"},                        A::BadUsage, All, E::Utf8, none, none, "'--font' needs a value"},
        {{"--font="},                             A::BadUsage, All, E::Utf8, none, none, "needs a file name"},
        {{"--font", ""},                          A::BadUsage, All, E::Utf8, none, none, "needs a file name"},
        {{"--help=1"},                            A::BadUsage, All, E::Utf8, none, none, "unknown option"},
    };
    // clang-format on
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const Options o = parseOptions(c.args);
        EXPECT_EQ(o.action, c.action);
        if (c.action == Action::BadUsage) {
            EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
            continue;
        }
        if (c.action != Action::Run)
            continue;
        EXPECT_EQ(o.format.panel, c.panel);
        EXPECT_EQ(o.format.encoding, c.encoding);
        EXPECT_EQ(o.font, c.font);
        EXPECT_EQ(o.text, c.text);
    }
}

// The format, its layout and the selection: defaults per format and scan, and
// options that the chosen format does not use refused by name.
TEST(CliOptions, FormatsAndLayouts)
{
    struct Case {
        std::vector<std::string> args;
        Format format = Format::Panels;
        Layout layout = {};
        Target target = Target::Generic;
        std::string name = "hz";
        bool unique = false, sorted = false;
        std::string error = {}; // part of the message when the usage is bad
    };
    using F = Format;
    using S = Scan;
    using B = BitOrder;
    using T = Target;
    // clang-format off
    const std::vector<Case> cases = {
        {{}},
        {{"--format", "bin"},                         F::Binary},
        {{"--format=C", "--scan", "pages"},           F::C,         {S::Pages, B::Lsb}},
        {{"--format", "h", "--scan", "columns", "--bit-order", "msb"}, F::Header, {S::Columns, B::Msb}},
        {{"--format", "bin", "--scan", "bands"},      F::Binary,    {S::Bands, B::Msb}},
        {{"--format", "bin", "--bit-order", "lsb", "--invert"}, F::Binary, {S::Rows, B::Lsb, true}},
        {{"--format", "c", "--target", "avr", "--name", "font_16"}, F::C, {}, T::Avr, "font_16"},
        {{"--format", "asm"},                         F::Assembler, {},                 T::Keil},
        {{"--format", "asm", "--target", "sdcc", "--name", "_hz"}, F::Assembler, {}, T::Sdcc, "_hz"},
        {{"--format", "text", "--invert"},            F::Text,      {S::Rows, B::Msb, true}},
        {{"--unique", "汉"},                          F::Panels,    {}, T::Generic, "hz", true},
        {{"--sort", "--format", "bin"},               F::Binary,    {}, T::Generic, "hz", false, true},
        {{"--scan", "pages"},                         F::Panels, {}, T::Generic, "hz", false, false, "option '--scan' does not apply to --format panels"},
        {{"--invert", "--panel", "codes"},            F::Panels, {}, T::Generic, "hz", false, false, "option '--invert' does not apply"},
        {{"--format", "text", "--scan", "rows"},      F::Panels, {}, T::Generic, "hz", false, false, "option '--scan' does not apply to --format text"},
        {{"--format", "bin", "--name", "x"},          F::Panels, {}, T::Generic, "hz", false, false, "option '--name' does not apply to --format bin"},
        {{"--format", "bin", "--encoding", "gbk"},    F::Panels, {}, T::Generic, "hz", false, false, "option '--encoding' does not apply to --format bin"},
        {{"--format", "c", "--panel", "codes"},       F::Panels, {}, T::Generic, "hz", false, false, "option '--panel' does not apply to --format c"},
        {{"--target", "keil"},                        F::Panels, {}, T::Generic, "hz", false, false, "option '--target' does not apply"},
        {{"--format", "asm", "--target", "avr"},      F::Panels, {}, T::Generic, "hz", false, false, "target 'avr' does not apply to --format asm (keil or sdcc)"},
        {{"--format", "c", "--target", "iar"},        F::Panels, {}, T::Generic, "hz", false, false, "unknown target 'iar'"},
        {{"--format", "png"},                         F::Panels, {}, T::Generic, "hz", false, false, "unknown format 'png' (panels, c, h, bin, asm, text, u8g2, lvgl, lvgl-bin or xbm)"},
        {{"--format", "c", "--scan", "diagonal"},     F::Panels, {}, T::Generic, "hz", false, false, "unknown scan 'diagonal'"},
        {{"--format", "c", "--bit-order", "big"},     F::Panels, {}, T::Generic, "hz", false, false, "unknown bit order 'big'"},
        {{"--format", "c", "--invert=yes"},           F::Panels, {}, T::Generic, "hz", false, false, "option '--invert' takes no value"},
        {{"--format", "c", "--name", "static"},       F::Panels, {}, T::Generic, "hz", false, false, "needs a C identifier, not 'static'"},
        {{"--format", "c", "--name", "9lives"},       F::Panels, {}, T::Generic, "hz", false, false, "needs a C identifier"},
        {{"--format", "c", "--name", "a-b"},          F::Panels, {}, T::Generic, "hz", false, false, "needs a C identifier"},
        {{"--format", "c", "--name", ""},             F::Panels, {}, T::Generic, "hz", false, false, "needs a C identifier"},
        {{"--format", "c", "--name", "汉"},           F::Panels, {}, T::Generic, "hz", false, false, "needs a C identifier"},
        // A word the target's compiler keeps for itself; the same word elsewhere is a name.
        {{"--format", "c", "--target", "keil", "--name", "data"}, F::Panels, {}, T::Generic, "hz", false, false, "option '--name': 'data' is reserved by Keil C51 (--target keil)"},
        {{"--format", "asm", "--name", "_at_"},       F::Panels, {}, T::Generic, "hz", false, false, "'_at_' is reserved by Keil A51 (--target keil)"},
        {{"--format", "asm", "--name", "r7"},         F::Panels, {}, T::Generic, "hz", false, false, "'r7' is reserved by Keil A51 (--target keil)"},
        {{"--format", "c", "--name", "__LINE__"},     F::Panels, {}, T::Generic, "hz", false, false, "'__LINE__' is reserved by a C compiler (--target generic)"},
        {{"--format", "h", "--target", "avr", "--name", "PORTB"}, F::Panels, {}, T::Generic, "hz", false, false, "'PORTB' is reserved by avr-gcc (--target avr)"},
        {{"--format", "c", "--name", "r7"},           F::C,         {}, T::Generic, "r7"},
        {{"--format", "h", "--target", "sdcc", "--name", "__code"}, F::Panels, {}, T::Generic, "hz", false, false, "'__code' is reserved by SDCC (--target sdcc)"},
        {{"--format", "asm", "--target", "sdcc", "--name", "__at"}, F::Panels, {}, T::Generic, "hz", false, false, "'__at' is reserved by SDCC"},
        {{"--format", "c", "--target", "sdcc", "--name", "code"}, F::C, {}, T::Sdcc, "code"},
        {{"--format", "c", "--name", "xdata"},        F::C,         {}, T::Generic, "xdata"},
        // Formats without targets are for any C compiler, which keeps C's own names.
        {{"--format", "u8g2", "--name", "_QQ"},       F::Panels, {}, T::Generic, "hz", false, false, "option '--name': '_QQ' is reserved by a C compiler; choose another name"},
        {{"--format", "lvgl", "--name", "main"},      F::Panels, {}, T::Generic, "hz", false, false, "'main' is reserved by a C compiler; choose"},
        {{"--format", "xbm", "--name", "__x"},        F::Panels, {}, T::Generic, "hz", false, false, "'__x' is reserved by a C compiler; choose"},
        {{"--format", "c", "--name", "_font"},        F::Panels, {}, T::Generic, "hz", false, false, "'_font' is reserved by a C compiler (--target generic)"},
        {{"--format", "u8g2", "--name", "_font"},     F::U8g2,      {}, T::Generic, "_font"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const Options o = parseOptions(c.args);
        if (!c.error.empty()) {
            EXPECT_EQ(o.action, Action::BadUsage);
            EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
            continue;
        }
        ASSERT_EQ(o.action, Action::Run) << o.error;
        EXPECT_EQ(o.format.format, c.format);
        EXPECT_EQ(o.format.layout, c.layout);
        EXPECT_EQ(o.format.target, c.target);
        EXPECT_EQ(o.format.name, c.name);
        EXPECT_EQ(o.selection.unique, c.unique);
        EXPECT_EQ(o.selection.sorted, c.sorted);
    }
}

// A font whose glyph g holds bytes that name g, so a wrong lookup shows;
// the glyph of blank, if any, has no lit dot.
std::shared_ptr<const ImageFont> patternFont(char16_t blank = 0)
{
    std::vector<std::uint8_t> bytes(ImageShape {}.fileBytes());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i / 32) * 7 + i % 32 + 1);
    if (blank) {
        const auto at
            = static_cast<std::size_t>(glyphIndex(static_cast<std::uint16_t>(cp936::code(blank)))) * 32;
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 32, std::uint8_t(0));
    }
    return test::windowFont(std::move(bytes));
}

struct CliRun : ::testing::Test {
    std::map<std::string, std::string> files; // what --input finds
    std::vector<std::pair<std::string, std::string>> written; // what --output wrote
    std::string writeError; // the writer fails with this, when set
    std::filesystem::path loadedPath;
    bool inputRead = false;
    std::string stdinBytes;
    std::string stdinError;
    // With a size, the inputs are read in pieces of that many bytes (a read
    // error after the first piece), else whole.
    std::size_t pieceSize = 0;
    // With pieces: the inputs can be read again, from their start, as files can.
    bool readsAgain = false;
    FontOpen fontResult { patternFont() };

    Environment env()
    {
        Environment e;
        e.fontPlaces = { "/opt/quorvel/HZK16.GBK" };
        e.openFont = [this](const FontRequest& request) {
            loadedPath = request.path;
            return fontResult;
        };
        e.readInput = [this](std::string& error) {
            inputRead = true;
            error = stdinError;
            return stdinBytes;
        };
        e.pathFromArgument = [](const std::string& s) { return std::filesystem::path(s); };
        e.readFile = [this](const std::filesystem::path& p, std::string& error) {
            const auto f = files.find(p.string());
            if (f == files.end()) {
                error = "No such file or directory";
                return std::string();
            }
            return f->second;
        };
        if (pieceSize != 0)
            e.streamInput = [this](const std::optional<std::filesystem::path>& file,
                                const std::function<bool(std::string_view)>& take) -> std::string {
                inputRead = inputRead || !file;
                const auto f = file ? files.find(file->string()) : files.end();
                if (file && f == files.end())
                    return "No such file or directory";
                const std::string_view bytes = file ? f->second : stdinBytes;
                for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
                    if (!take(bytes.substr(at, pieceSize)))
                        return {};
                    if (!file && !stdinError.empty())
                        return stdinError;
                }
                return file ? std::string() : stdinError;
            };
        if (pieceSize != 0 && readsAgain) {
            e.readsAgain = [](const std::optional<std::filesystem::path>&) { return true; };
            e.streamInputAgain = e.streamInput;
        }
        e.writeFile = [this](const std::filesystem::path& p, std::string_view bytes, std::string& error) {
            error = writeError;
            if (error.empty())
                written.emplace_back(p.string(), std::string(bytes));
            return error.empty();
        };
        return e;
    }
    Outcome run(std::vector<std::string> args) { return execute(parseOptions(args), env()); }
};

TEST_F(CliRun, HelpVersionAndBadUsage)
{
    Outcome help = run({ "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, usage());
    EXPECT_EQ(help.err, "");

    Outcome version = run({ "--version" });
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("quorvel-cli ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.back(), '\n');

    Outcome bad = run({ "--panel", "x", "汉" });
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err,
        "quorvel-cli: unknown panel 'x' (codes, horizontal or vertical)\n"
        "Try 'quorvel-cli --help' for more information.\n");
    EXPECT_TRUE(loadedPath.empty()) << "no font is loaded for a bad command line";
}

TEST_F(CliRun, FontMissingIsReportedBeforeInputIsRead)
{
    fontResult = FontOpen {};
    fontResult.fileError = FontFileError { FontFileFailure::Missing };
    const Outcome r = run({ "--font", "/nowhere/x.gbk" });
    EXPECT_EQ(loadedPath, "/nowhere/x.gbk");
    EXPECT_FALSE(inputRead);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // A font named by --font is not the window's own: no window warning.
    EXPECT_EQ(r.err, "quorvel-cli: font file: /nowhere/x.gbk\n");
}

TEST_F(CliRun, TextArgumentsOrStandardInput)
{
    const Outcome args = run({ "--panel", "codes", "汉" });
    EXPECT_EQ(loadedPath, "/opt/quorvel/HZK16.GBK");
    EXPECT_FALSE(inputRead);
    EXPECT_EQ(args.status, 0);
    EXPECT_EQ(args.out, "DB    0BAH,0BAH ;汉字内码表(高位在前,低位在后)\r\n;     汉        ;汉字字符");

    stdinBytes = "字\n汉\n";
    const Outcome in = run({ "--panel", "codes" });
    EXPECT_TRUE(inputRead);
    EXPECT_EQ(in.out,
        "DB    0D7H,0D6H,0BAH,0BAH ;汉字内码表(高位在前,低位在后)\r\n;     字        汉        ;汉字字符");

    stdinError = "Input/output error";
    for (const std::size_t piece : { 0, 2 }) { // whole, or failing after the first piece
        pieceSize = piece;
        const Outcome failed = run({});
        EXPECT_EQ(failed.status, 1);
        EXPECT_EQ(failed.out, "");
        EXPECT_EQ(failed.err, "quorvel-cli: cannot read standard input: Input/output error\n");
    }
}

TEST_F(CliRun, BadUtf8NamesTheOffset)
{
    struct Case {
        std::string bytes;
        long long offset;
    };
    const std::vector<Case> cases = {
        { "\xff", 0 },
        { "汉\xe5\xad", 3 },
        { "ab\xc0\x80", 2 },
        { "汉字\xed\xa0\x80", 6 },
        { "a\xf5\x80\x80\x80", 1 },
    };
    for (const Case& c : cases) {
        stdinBytes = c.bytes;
        for (const std::size_t piece : { 0, 1, 2, 3 }) {
            pieceSize = piece;
            const Outcome in = run({ "--input-encoding", "utf-8" });
            EXPECT_EQ(in.status, 1);
            EXPECT_EQ(in.out, "");
            EXPECT_EQ(in.err,
                "quorvel-cli: standard input is not valid UTF-8: bad byte at offset "
                    + std::to_string(c.offset) + "\n")
                << "in pieces of " << piece;
        }
        pieceSize = 0;
        const Outcome args = run({ c.bytes });
        EXPECT_EQ(args.status, 1);
        EXPECT_EQ(args.out, "");
        EXPECT_NE(args.err.find(
                      "TEXT arguments are not valid UTF-8: bad byte at offset " + std::to_string(c.offset)),
            std::string::npos);
    }
}

// Input files: UTF-8 when valid, else GBK with a note, else an error naming
// the file and the offset; TEXT first, then the files in order.
TEST_F(CliRun, InputFilesInUtf8AndGbk)
{
    files = {
        { "ui.c", "/* 汉 */ puts(\"字\");\n" },
        { "gbk.c", "\xd7\xd6 \xba\xba" }, // 字 汉
        { "bom.txt", "\xef\xbb\xbf汉" },
        { "bad.c", "\xba\xba\n\xff" },
        { "cut.c", "ab\xba" }, // a lead byte at the end
        { "ascii.h", "int x;" },
        { "late.txt", "\xc3\xa9\xd7\xd6" }, // UTF-8 (é) until its third byte; GBK 茅字 throughout
        { "utf8.txt", "丁 汉" }, // not GBK from its third byte
        { "neither.txt", "丁 \xff" },
    };
    stdinBytes = "\xd7\xd6"; // 字 in GBK
    struct Case {
        std::vector<std::string> args;
        std::u16string chars; // what is converted, in order
        std::string err = {}; // the whole of standard error when the run succeeds, else a part
        int status = 0;
    };
    const std::string gbkNote = "quorvel-cli: gbk.c is not UTF-8: read as GBK (code page 936)\n";
    // clang-format off
    const std::vector<Case> cases = {
        {{"--input", "ui.c"},                              u"汉字"},
        {{"啊", "--input", "gbk.c", "--input", "ui.c"},    u"啊字汉汉字", gbkNote},
        {{"--input", "gbk.c", "--input-encoding", "gbk"},  u"字汉"},
        {{"--input", "bom.txt"},                           u"汉"},
        {{"--input", "-", "--input", "ascii.h", "啊"},     u"啊字", "quorvel-cli: standard input is not UTF-8: read as GBK (code page 936)\n"},
        {{"--input=ui.c", "--unique", "--input", "ui.c"},  u"汉字"},
        {{"--input", "ui.c", "--input-encoding", "gbk"},   u"", "ui.c is not valid GBK: bad byte at offset", 1},
        {{"--input", "gbk.c", "--input-encoding", "utf-8"}, u"", "quorvel-cli: gbk.c is not valid UTF-8: bad byte at offset 0\n", 1},
        {{"--input", "bad.c"},                             u"", "quorvel-cli: bad.c is neither UTF-8 (bad byte at offset 0) nor GBK (bad byte at offset 3)\n", 1},
        {{"--input", "cut.c"},                             u"", "quorvel-cli: cut.c is neither UTF-8 (bad byte at offset 2) nor GBK (bad byte at offset 2)\n", 1},
        {{"--input", "late.txt"},                          u"茅字", "quorvel-cli: late.txt is not UTF-8: read as GBK (code page 936)\n"},
        {{"--input", "utf8.txt", "--input", "late.txt"},   u"丁汉茅字", "quorvel-cli: late.txt is not UTF-8: read as GBK (code page 936)\n"},
        {{"--input", "neither.txt"},                       u"", "quorvel-cli: neither.txt is neither UTF-8 (bad byte at offset 4) nor GBK (bad byte at offset 2)\n", 1},
        {{"--input", "missing.c"},                         u"", "quorvel-cli: cannot read missing.c: No such file or directory\n", 1},
        {{"--input", "ui.c", "--input-encoding", "latin1"}, u"", "unknown input encoding 'latin1' (auto, utf-8 or gbk)", 2},
        {{"--input", ""},                                  u"", "option '--input' needs a file name", 2},
    };
    // clang-format on
    // Read whole, and in pieces that cut every character, kept or read again.
    for (const bool again : { false, true })
        for (const std::size_t piece : { 0, 1, 2, 3, 5 })
            for (const Case& c : cases) {
                SCOPED_TRACE(
                    shown(c.args) + " in pieces of " + std::to_string(piece) + (again ? ", read again" : ""));
                pieceSize = piece;
                readsAgain = again;
                std::vector<std::string> args = c.args;
                args.insert(args.begin(), { "--panel", "codes" });
                const Outcome r = run(args);
                EXPECT_EQ(r.status, c.status);
                if (c.status != 0) {
                    EXPECT_EQ(r.out, "");
                    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
                    continue;
                }
                EXPECT_EQ(r.out, test::codeListOf(c.chars));
                EXPECT_EQ(r.err, c.err);
            }
}

// Past the first megabyte that auto keeps as it is, the rule still holds:
// bytes that stop being UTF-8 late are read as GBK from their start.
TEST_F(CliRun, LargeInputFilesInUtf8AndGbk)
{
    std::string both; // é in UTF-8, 茅 in GBK
    for (int i = 0; i < 600'000; ++i)
        both += "\xc3\xa9";
    files = {
        { "late.txt", both + "\xd7\xd6" },
        { "utf8.txt", both + "丁 汉" },
        { "neither.txt", both + "丁 \xff" },
    };
    struct Case {
        std::string file;
        std::u16string chars;
        std::string err;
        int status = 0;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"late.txt",    u"茅字", "quorvel-cli: late.txt is not UTF-8: read as GBK (code page 936)\n"},
        {"utf8.txt",    u"é丁汉", ""},
        {"neither.txt", u"", "quorvel-cli: neither.txt is neither UTF-8 (bad byte at offset 1200004) nor GBK (bad byte at offset 1200002)\n", 1},
    };
    // clang-format on
    for (const bool again : { false, true })
        for (const std::size_t piece : { 0, 7, 64 * 1024 })
            for (const Case& c : cases) {
                SCOPED_TRACE(
                    c.file + " in pieces of " + std::to_string(piece) + (again ? ", read again" : ""));
                pieceSize = piece;
                readsAgain = again;
                const Outcome r = run({ "--panel", "codes", "--unique", "--input", c.file });
                EXPECT_EQ(r.status, c.status);
                EXPECT_EQ(r.err, c.err);
                EXPECT_EQ(r.out, c.status ? "" : test::codeListOf(c.chars));
            }
}

// --output: the whole output handed to the writer at once; a failed write is exit 1.
TEST_F(CliRun, OutputFileIsWrittenWhole)
{
    const Outcome ok = run({ "--panel", "codes", "--output", "out/codes.txt", "汉" });
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "");
    EXPECT_EQ(ok.err, "");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].first, "out/codes.txt");
    EXPECT_EQ(written[0].second, test::codeListOf(u"汉"));

    writeError = "cannot write out/codes.txt: No space left on device";
    const Outcome failed = run({ "--output", "out/codes.txt", "汉" });
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "quorvel-cli: cannot write out/codes.txt: No space left on device\n");

    written.clear();
    const Outcome dash = run({ "--panel", "codes", "--output", "-", "汉" });
    EXPECT_TRUE(written.empty()) << "- is standard output";
    EXPECT_EQ(dash.out, ok.status == 0 ? test::codeListOf(u"汉") : "");
    EXPECT_EQ(run({ "--output=" }).status, 2);
}

// The run maps its font image, and a font file that changes while the run
// reads it fails it: before anything is written (the --output file is not
// committed), or once standard output has been given part of the output,
// which the message then says is not to be trusted.
TEST_F(CliRun, AFontFileThatChangesWhileItIsReadFailsTheRun)
{
    struct ChangingFont : GlyphFont {
        std::shared_ptr<const ImageFont> image = patternFont();
        const bool* changed = nullptr;
        GlyphSize glyphSize() const override { return image->glyphSize(); }
        bool glyph(char16_t c, std::span<std::uint8_t> out) const override { return image->glyph(c, out); }
        const std::uint8_t* keptGlyph(char16_t c) const override { return image->keptGlyph(c); }
        std::string description() const override { return "HZK16.GBK"; }
        bool fileChanged() const override { return *changed; }
    };
    std::string input;
    for (int i = 0; i < 3000; ++i)
        input += i % 2 ? "汉" : "字";
    stdinBytes = input;
    for (const bool streamed : { false, true }) {
        SCOPED_TRACE(streamed);
        bool changed = !streamed, committed = false, mapped = false;
        Environment e = env();
        e.openFont = [&](const FontRequest& request) {
            mapped = request.mapImage;
            auto font = std::make_shared<ChangingFont>();
            font->changed = &changed;
            return FontOpen { font };
        };
        struct File : OutputFile {
            bool* committed;
            bool write(std::string_view, std::string&) override { return true; }
            bool commit(std::string&) override { return *committed = true; }
        };
        e.openOutputFile = [&](const std::filesystem::path&) -> std::unique_ptr<OutputFile> {
            auto f = std::make_unique<File>();
            f->committed = &committed;
            return f;
        };
        e.writeOutput = [&](std::string_view, std::string&) { return changed = true; };
        const Outcome r = execute(parseOptions(streamed ? std::vector<std::string> {}
                                                        : std::vector<std::string> { "--output", "p.txt" }),
            e);
        EXPECT_TRUE(mapped);
        EXPECT_EQ(r.status, 1);
        EXPECT_FALSE(committed);
        EXPECT_EQ(r.err,
            streamed ? "quorvel-cli: HZK16.GBK changed while it was read; the output written is not to be "
                       "trusted\n"
                     : "quorvel-cli: HZK16.GBK changed while it was read; nothing written\n");
    }
}

// Characters that cannot be had are listed in one line; with --strict they
// are exit 3 and nothing is written.
// An --output file that takes pieces gets the output as it is made, and is
// committed only when all of it is written: the pieces join to the collected
// output; a failed piece ends the run with its reason and no commit.
TEST_F(CliRun, OutputFileTakesPiecesAndIsCommittedWhole)
{
    struct Pieces : OutputFile {
        std::vector<std::string>* pieces;
        bool* committed;
        std::size_t failAt;
        bool write(std::string_view bytes, std::string& error) override
        {
            if (pieces->size() == failAt) {
                error = "cannot write big.txt: No space left on device";
                return false;
            }
            pieces->emplace_back(bytes);
            return true;
        }
        bool commit(std::string&) override { return *committed = true; }
    };
    std::string input;
    for (int i = 0; i < 3000; ++i)
        input += i % 2 ? "汉" : "字";
    stdinBytes = input;
    const std::string whole = run({}).out;
    for (const std::size_t failAt : { std::size_t(-1), std::size_t(0), std::size_t(2) }) {
        SCOPED_TRACE(failAt);
        std::vector<std::string> pieces;
        bool committed = false;
        Environment e = env();
        e.openOutputFile = [&](const std::filesystem::path& p) -> std::unique_ptr<OutputFile> {
            EXPECT_EQ(p, "big.txt");
            auto f = std::make_unique<Pieces>();
            f->pieces = &pieces;
            f->committed = &committed;
            f->failAt = failAt;
            return f;
        };
        const Outcome r = execute(parseOptions(std::vector<std::string> { "--output", "big.txt" }), e);
        EXPECT_TRUE(written.empty()) << "not collected whole";
        EXPECT_EQ(r.out, "");
        if (failAt == std::size_t(-1)) {
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(committed);
            EXPECT_GT(pieces.size(), 1u);
            std::string joined;
            for (const std::string& piece : pieces)
                joined += piece;
            EXPECT_EQ(joined, whole);
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_FALSE(committed);
            EXPECT_EQ(pieces.size(), failAt);
            EXPECT_EQ(r.err, "quorvel-cli: cannot write big.txt: No space left on device\n");
        }
    }
}

TEST_F(CliRun, CharactersThatCannotBeHad)
{
    fontResult = FontOpen { patternFont(u'字') };
    struct Case {
        std::string input;
        std::string err;
    };
    const std::string list
        = "quorvel-cli: 4 characters cannot be had: 😀 U+1F600, 한 U+D55C, U+0085 (neither ASCII "
          "nor GBK double-byte, left out); 字 U+5B57 (no lit dot in HZK16.GBK)\n";
    // clang-format off
    const std::vector<Case> cases = {
        {"汉\u3000字😀한字\u0085😀", list},
        {"汉😀",   "quorvel-cli: 1 character cannot be had: 😀 U+1F600 (neither ASCII nor GBK double-byte, left out)\n"},
        {"汉字",   "quorvel-cli: 1 character cannot be had: 字 U+5B57 (no lit dot in HZK16.GBK)\n"},
        {"😀",     "quorvel-cli: 1 character cannot be had: 😀 U+1F600 (neither ASCII nor GBK double-byte, left out)\n"
                   "quorvel-cli: the input holds no GBK double-byte character; nothing to write\n"},
        {"汉\u3000 a", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        written.clear();
        const Outcome lenient = run({ "--panel", "codes", "--output", "o.txt", c.input });
        EXPECT_EQ(lenient.status, 0);
        EXPECT_EQ(lenient.err, c.err);
        // The file holds what standard output would have had, nothing included.
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].second.empty(), c.input == "😀");

        written.clear();
        const Outcome strict = run({ "--strict", "--output", "o.txt", c.input });
        if (c.err.empty()) {
            EXPECT_EQ(strict.status, 0);
            continue;
        }
        EXPECT_EQ(strict.status, 3);
        EXPECT_EQ(strict.out, "");
        EXPECT_EQ(strict.err.rfind(c.err.substr(0, c.err.find('\n') + 1), 0), 0u) << strict.err;
        EXPECT_NE(strict.err.find("--strict: nothing written"), std::string::npos);
        EXPECT_TRUE(written.empty());
    }
    // Other formats than the panels write their empty tables, for a build to go on with.
    written.clear();
    const Outcome empty = run({ "--format", "c", "--output", "o.c", "abc" });
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.err,
        "quorvel-cli: 3 ASCII characters of the input are left out: a U+0061, b U+0062, c U+0063 "
        "(--with-ascii keeps them, as half-width glyphs beside the others)\n"
        "quorvel-cli: the input holds no GBK double-byte character; the tables are empty\n");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].second.find("#define HZ_COUNT 0"), std::string::npos);

    // A long list names the first sixteen and counts the rest.
    std::string many;
    for (char32_t c = 0x0E01; c < 0x0E01 + 20; ++c)
        many += quorvel::text::toUtf8(std::u16string(1, static_cast<char16_t>(c)));
    const Outcome r = run({ many });
    EXPECT_NE(r.err.find("20 characters cannot be had: \u0e01 U+0E01, "), std::string::npos) << r.err;
    EXPECT_NE(
        r.err.find("U+0E10 and 4 more (neither ASCII nor GBK double-byte, left out)"), std::string::npos)
        << r.err;
}

TEST_F(CliRun, NothingSelectedWritesNothing)
{
    for (const std::vector<std::string>& args : { std::vector<std::string> { "abc", "123" }, { "" }, { "😀" },
             { "--panel", "horizontal", "\xe2\x82\xac" } }) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("quorvel-cli: the input holds no GBK double-byte character; nothing to write\n"),
            std::string::npos);
    }
}

TEST_F(CliRun, AllPanelsUnderTheirCaptions)
{
    Generator gen(patternFont());
    ASSERT_TRUE(gen.run(u"a汉b字"));
    const std::string expected = "汉字内码列表\r\n" + gen.getNeiMa() + "\r\n\r\n"
        + "240*128    JD240128-7 \r\n" + gen.printHData() + "\r\n" + "128* 64    JD12864C-1 \r\n"
        + gen.printVH();
    EXPECT_EQ(run({ "a汉b字" }).out, expected);

    // In GBK: the same text, each character in code page 936.
    const auto inGbk = [](const std::string& utf8) { return cp936::encode(text::fromUtf8(utf8).text); };
    const Outcome r = run({ "--encoding", "gbk", "a汉b字" });
    EXPECT_EQ(r.out, inGbk(expected));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(run({ "--panel", "horizontal", "--encoding", "gbk", "汉字" }).out, inGbk(gen.printHData()));
    EXPECT_EQ(run({ "--panel", "vertical", "汉字" }).out, gen.printVH());
}

TEST_F(CliRun, BeyondTheCountTheRestIsDroppedWithANotice)
{
    std::string input;
    for (int i = 0; i < Generator::kMaxCount + 3; ++i)
        input += i % 2 ? "汉" : "字a";
    stdinBytes = input;
    const Outcome r = run({ "--panel", "horizontal" });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
        "quorvel-cli: only the first 32,767 double-byte characters were converted; 3 more were left out\n");
    EXPECT_EQ(r.out.size(), std::size_t(Generator::kMaxCount) * 2 * (84 + 3 + 2));
}

// avr-gcc refuses an array over 32,767 bytes: 1,023 glyphs of 32 bytes.
TEST_F(CliRun, AvrTableBeyondTheLargestArrayIsWarnedOf)
{
    struct Case {
        std::size_t count;
        std::vector<std::string> args;
        bool warned;
    };
    const Case cases[] = {
        { 1023, { "--format", "c", "--target", "avr" }, false },
        { 1024, { "--format", "c", "--target", "avr" }, true },
        { 1024, { "--format", "h", "--target", "avr" }, true },
        { 1024, { "--format", "c", "--target", "sdcc" }, false },
        { 1024, { "--format", "bin" }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args) + " " + std::to_string(c.count));
        std::string input;
        for (std::size_t i = 0; i < c.count; ++i)
            input += "汉";
        stdinBytes = input;
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(r.out.empty());
        EXPECT_EQ(r.err,
            c.warned
                ? "quorvel-cli: --target avr: the glyph table is 32,768 bytes, and avr-gcc takes no array "
                  "over 32,767 bytes (1,023 glyphs of 32 bytes): split the input into tables of at most "
                  "1,023 characters, each with its own --name, or write --format bin for a flash chip\n"
                : "");
    }
}

// u8g2 keeps a font in program memory on an AVR, where avr-gcc refuses an
// array over 32,767 bytes: a font beyond it is said, with its length as the
// source's comment gives it; a smaller one, or another format, is not.
TEST_F(CliRun, U8g2FontBeyondAvrsLargestArrayIsWarnedOf)
{
    const auto characters = [](int count) {
        std::string input;
        for (int g = 0; g < count; ++g)
            if (const char16_t c = cp936::character(gbkAtGlyph(g)))
                input += text::toUtf8(std::u16string(1, c));
        return input;
    };
    const std::string kNote = "avr-gcc takes no array over 32,767 bytes: for an AVR, keep to the characters "
                              "the product shows, or split them into fonts of at most that size, each with "
                              "its own --name\n";
    struct Case {
        int glyphs;
        const char* format;
        bool warned;
    };
    for (const Case& c :
        { Case { 300, "u8g2", false }, Case { 2000, "u8g2", true }, Case { 2000, "lvgl", false } }) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.glyphs));
        stdinBytes = characters(c.glyphs);
        const Outcome r = run({ "--format", c.format, "--name", "big" });
        EXPECT_EQ(r.status, 0);
        ASSERT_FALSE(r.out.empty());
        if (!c.warned) {
            EXPECT_EQ(r.err, "");
            continue;
        }
        // The length the font's own first comment states.
        const std::size_t end = r.out.find(" bytes */");
        ASSERT_NE(end, std::string::npos);
        const std::size_t start = r.out.rfind(", ", end) + 2;
        const std::string length = r.out.substr(start, end - start);
        EXPECT_EQ(r.err, "quorvel-cli: --format u8g2: the font is " + length + " bytes, and " + kNote);
    }
}

// The 8051's code memory holds 64 KB: tables beyond it, for Keil C51 or SDCC, are said.
TEST_F(CliRun, Mcs51TablesBeyondTheCodeMemoryAreWarnedOf)
{
    std::string input;
    for (int g = 0; g < 2000; ++g)
        if (const char16_t c = cp936::character(gbkAtGlyph(g)))
            input += text::toUtf8(std::u16string(1, c));
    stdinBytes = input;
    for (const char* target : { "keil", "sdcc" }) {
        SCOPED_TRACE(target);
        const Outcome c = run({ "--format", "c", "--target", target, "--unique" });
        EXPECT_EQ(c.status, 0);
        EXPECT_NE(c.err.find("--target " + std::string(target)
                      + ": the tables are 68,000 bytes, beyond the 8051's 65,536 bytes of code memory"),
            std::string::npos)
            << c.err;
    }
    EXPECT_EQ(run({ "--format", "c", "--target", "generic" }).err, "");
}

TEST_F(CliRun, GbkGlyphTextQuotesABackslashTrailByte)
{
    // In GBK such a character's trail byte reads as '\' right before the line end.
    const char16_t c = cp936::character(0x815C);
    ASSERT_NE(c, 0);
    const std::string word = quorvel::text::toUtf8(std::u16string(u"汉") + c + c);
    for (const char* panel : { "horizontal", "vertical" }) {
        const Outcome r = run({ "--encoding", "gbk", "--panel", panel, word });
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.err.find("2 character(s) end in the byte 0x5C"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("\\\r\n"), std::string::npos) << "a line ends in a backslash";
        EXPECT_NE(r.out.find("},//'"), std::string::npos) << "the character's comment is quoted";
    }
    EXPECT_EQ(run({ "--encoding", "gbk", "--panel", "codes", word }).err, "");
    EXPECT_EQ(run({ "--panel", "horizontal", word }).err, "");
}

} // namespace
} // namespace quorvel::cli
