// SPDX-License-Identifier: GPL-3.0-or-later
#include "childprocess.h"
#include "quorvel/version.h"
#include "tempfiles.h"
#include "testfont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

const std::string kCli = QUORVEL_CLI;

// The texts for 汉字 with 汉 drawn as the main diagonal and 字 as the top row
// and left column (see testfont.h).
const std::string kCodes = "DB    0BAH,0BAH,0D7H,0D6H ;汉字内码表(高位在前,低位在后)\r\n"
                           ";     汉        字        ;汉字字符";
const std::string kHorizontal
    = "{0x80,0x00,0x40,0x00,0x20,0x00,0x10,0x00,0x08,0x00,0x04,0x00,0x02,0x00,0x01,0x00},//汉\r\n"
      "{0x00,0x80,0x00,0x40,0x00,0x20,0x00,0x10,0x00,0x08,0x00,0x04,0x00,0x02,0x00,0x01},//汉\r\n"
      "{0xFF,0xFF,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00},//字\r\n"
      "{0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00},//字\r\n";
const std::string kVertical
    = "{0x01,0x02,0x04,0x08,0x10,0x20,0x40,0x80,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00},//汉\r\n"
      "{0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x01,0x02,0x04,0x08,0x10,0x20,0x40,0x80},//汉\r\n"
      "{0xFF,0x01,0x01,0x01,0x01,0x01,0x01,0x01,0x01,0x01,0x01,0x01,0x01,0x01,0x01,0x01},//字\r\n"
      "{0xFF,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00},//字\r\n";
const std::string kAll = "汉字内码列表\r\n" + kCodes + "\r\n\r\n240*128    JD240128-7 \r\n" + kHorizontal
    + "\r\n128* 64    JD12864C-1 \r\n" + kVertical;

const std::string kFontWarning = "HZK16.GBK (748 KB (766,080 字节))未找到!!  - -!\n"
                                 "请将汉字库文件HZK16.GBK (748 KB (766,080 字节))放入当前目录中!\n";

class CliEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_font = (s_dir->path() / "test.gbk").string();
        writeFile(s_font, testFontBytes());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static ChildResult cli(std::vector<std::string> args, const std::string& in = {})
    {
        args.insert(args.begin(), { "--font", s_font });
        return runChild(kCli, args, in);
    }

    static inline TempDir* s_dir = nullptr;
    static inline std::string s_font;
};

TEST_F(CliEndToEnd, WorkedExampleAllPanels)
{
    const ChildResult r = cli({ "汉字" });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kAll);
    EXPECT_EQ(r.err, "");
}

TEST_F(CliEndToEnd, OnePanelIsExactlyItsBox)
{
    struct Case {
        const char* panel;
        const std::string& expected;
    };
    for (const Case& c :
        { Case { "codes", kCodes }, Case { "horizontal", kHorizontal }, Case { "vertical", kVertical } }) {
        SCOPED_TRACE(c.panel);
        const ChildResult r = cli({ "--panel", c.panel, "a汉 b字c" });
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.expected);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CliEndToEnd, GbkOutputBytes)
{
    const ChildResult codes = cli({ "--encoding", "gbk", "--panel", "codes", "汉字" });
    EXPECT_EQ(codes.status, 0);
    EXPECT_EQ(codes.out,
        "DB    0BAH,0BAH,0D7H,0D6H "
        ";\xBA\xBA\xD7\xD6\xC4\xDA\xC2\xEB\xB1\xED(\xB8\xDF\xCE\xBB\xD4\xDA\xC7\xB0,"
        "\xB5\xCD\xCE\xBB\xD4\xDA\xBA\xF3)\r\n"
        ";     \xBA\xBA        \xD7\xD6        ;\xBA\xBA\xD7\xD6\xD7\xD6\xB7\xFB");

    const ChildResult all = cli({ "--encoding=gbk", "汉字" });
    EXPECT_EQ(all.status, 0);
    const std::string caption = "\xBA\xBA\xD7\xD6\xC4\xDA\xC2\xEB\xC1\xD0\xB1\xED\r\n";
    EXPECT_EQ(all.out.substr(0, caption.size()), caption);
    EXPECT_NE(all.out.find("\r\n\r\n240*128    JD240128-7 \r\n{0x80,0x00,0x40,"), std::string::npos);
    EXPECT_NE(all.out.find("0x80},//\xBA\xBA\r\n"), std::string::npos);
    EXPECT_EQ(all.out.find("\xE6\xB1\x89"), std::string::npos) << "no UTF-8 汉 in GBK output";
}

TEST_F(CliEndToEnd, StandardInputAndJoinedWords)
{
    EXPECT_EQ(cli({}, "汉字\n").out, kAll);
    EXPECT_EQ(cli({}, "\r\n汉\r\n字\r\n").out, kAll);
    const ChildResult joined = cli({ "--panel", "codes", "汉", "--", "字" });
    EXPECT_EQ(joined.out, kCodes);
    EXPECT_EQ(cli({ "--panel", "codes" }, "汉 字").out, joined.out);
}

// The default font beside the program first, then in ../share/quorvel from
// its folder, as in an installed tree; a missing one names both places.
TEST_F(CliEndToEnd, DefaultFontBesideTheExecutableThenInstalled)
{
    TempDir dir;
    fs::create_directories(dir.path() / "bin");
    fs::create_directories(dir.path() / "share" / "quorvel");
    const fs::path exe = dir.path() / "bin" / "quorvel-cli";
    fs::copy_file(kCli, exe);
    const fs::path beside = dir.path() / "bin" / "HZK16.GBK";
    const fs::path installed = dir.path() / "share" / "quorvel" / "HZK16.GBK";

    const ChildResult missing = runChild(exe.string(), { "汉字" });
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err,
        kFontWarning + "quorvel-cli: no font file at " + beside.string() + " or " + installed.string()
            + "; name one with --font FILE\n");

    // The half-width font's places, once: no second line for the same file.
    EXPECT_EQ(runChild(exe.string(), { "--half-width", "A" }).err,
        "quorvel-cli: no half-width font file at " + (dir.path() / "bin" / "ASC16").string() + " or "
            + (dir.path() / "share" / "quorvel" / "ASC16").string() + "; name one with --font FILE\n");

    fs::copy_file(s_font, installed);
    const ChildResult found = runChild(exe.string(), { "汉字" });
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, kAll);

    // A broken file beside the program is reported, not passed over.
    writeFile(beside, std::string(100, '\0'));
    const ChildResult broken = runChild(exe.string(), { "汉字" });
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "");
    EXPECT_NE(broken.err.find("现有文件的长度是 100 字节"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("quorvel-cli: font file: " + beside.string() + "\n"), std::string::npos);
    // At another size the window's warning, whose lengths are those of 16 dots,
    // is left out; the notes give the lengths of that size, of the kinds that
    // hold full-width glyphs.
    const ChildResult broken24 = runChild(exe.string(), { "--size", "24", "汉字" });
    EXPECT_EQ(broken24.status, 1);
    EXPECT_EQ(broken24.err.rfind("quorvel-cli: font file: " + beside.string()
                      + "\n"
                        "quorvel-cli: its 100 bytes fit no font image of 24 dots (",
                  0),
        0u)
        << broken24.err;
    EXPECT_NE(broken24.err.find("; nearest: 636,192 bytes (24-dot GB2312 image)\n"), std::string::npos)
        << broken24.err;

    fs::remove(beside);
    fs::copy_file(s_font, beside);
    fs::remove(installed);
    EXPECT_EQ(runChild(exe.string(), { "汉字" }).out, kAll);
}

// Chinese folder and file names, as users of a Chinese system have them: the
// font beside the program, one named by --font, and the path in a message
// as it was given.
TEST_F(CliEndToEnd, ChinesePaths)
{
    TempDir dir;
    const fs::path folder = dir.path() / "程序 目录";
    fs::create_directories(folder / "字库");
    const fs::path exe = folder / "quorvel-cli";
    fs::copy_file(kCli, exe);
    fs::copy_file(s_font, folder / "HZK16.GBK");
    fs::copy_file(s_font, folder / "字库" / "汉字 16.gbk");

    EXPECT_EQ(runChild(exe.string(), { "汉字" }).out, kAll);
    const ChildResult named
        = runChild(exe.string(), { "--font", (folder / "字库" / "汉字 16.gbk").string(), "汉字" });
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, kAll);
    const std::string missing = (folder / "字库" / "无此字库.gbk").string();
    const ChildResult r = runChild(exe.string(), { "--font", missing, "汉字" });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("quorvel-cli: font file: " + missing + "\n"), std::string::npos) << r.err;
}

TEST_F(CliEndToEnd, ExitStatusAndMessages)
{
    TempDir dir;
    const std::string shortFont = (dir.path() / "short.gbk").string();
    const std::string longFont = (dir.path() / "long.gbk").string();
    const std::string emptyFont = (dir.path() / "empty.gbk").string();
    const std::string missingFont = (dir.path() / "none.gbk").string();
    writeFile(shortFont, std::string(766079, '\0'));
    writeFile(longFont, std::string(766081, '\0'));
    writeFile(emptyFont, std::string());
    const std::string source = dir.write("ui.c", "汉").string();
    const std::string sameSource = (dir.path() / "." / "ui.c").string();

    struct Case {
        std::vector<std::string> args;
        std::string in;
        int status;
        std::string err; // standard error starts with this
        bool outEmpty = true;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{"--font", s_font, "abc 123"},      "",         0, "quorvel-cli: the input holds no GBK double-byte character; nothing to write\n"},
        {{"--font", s_font},                 "hello\n",  0, "quorvel-cli: the input holds no GBK double-byte character; nothing to write\n"},
        {{"--font", s_font},                 "汉\xff字", 1, "quorvel-cli: standard input is neither UTF-8 (bad byte at offset 3) nor GBK (bad byte at offset 2)\n"},
        {{"--font", s_font, "汉", "字\xe5\xad"}, "",     1, "quorvel-cli: the TEXT arguments are not valid UTF-8: bad byte at offset 7\n"},
        // A font named by --font is named with the system's reason, without the window's warning.
        {{"--font", missingFont, "汉"},      "",         1, "quorvel-cli: font file: " + missingFont + "\nquorvel-cli: " + missingFont + ": No such file or directory\n"},
        {{"--font", emptyFont, "汉"},        "",         1, "quorvel-cli: font file: " + emptyFont + "\nquorvel-cli: " + emptyFont + ": the file is empty\n"},
        {{"--font", shortFont, "汉"},        "",         1, "quorvel-cli: font file: " + shortFont + "\nquorvel-cli: its 766,079 bytes fit no font image"},
        {{"--font", longFont, "汉"},         "",         1, "quorvel-cli: font file: " + longFont + "\nquorvel-cli: its 766,081 bytes fit no font image"},
        {{"--font", dir.path().string(), "汉"}, "",      1, "quorvel-cli: font file: " + dir.path().string() + "\nquorvel-cli: " + dir.path().string() + ": not a regular file"},
        // A read that fails is an error with its reason, never the end of the input.
        {{"--font", s_font, "--input", "/proc/self/mem"}, "", 1, "quorvel-cli: cannot read /proc/self/mem: Input/output error\n"},
        {{"--font", s_font, "--input", dir.path().string()}, "", 1, "quorvel-cli: cannot read " + dir.path().string() + ": it is a directory\n"},
        // A file the run reads is not its --output, by whatever name; a font image has no faces.
        {{"--font", s_font, "--input", source, "--output", sameSource, "汉"}, "", 2, "quorvel-cli: --output " + sameSource + " is the --input file " + source + "; choose another output\nTry 'quorvel-cli --help' for more information.\n"},
        {{"--font", s_font, "--output", s_font, "汉"}, "", 2, "quorvel-cli: --output " + s_font + " is the font file " + s_font + "; choose another output\nTry 'quorvel-cli --help' for more information.\n"},
        {{"--font", s_font, "--face", "1", "汉"}, "", 2, "quorvel-cli: --face picks a face of a font collection; " + s_font + " is a font image, which has none\nTry 'quorvel-cli --help' for more information.\n"},
        {{"--bogus", "汉"},                  "",         2, "quorvel-cli: unknown option '--bogus'\nTry 'quorvel-cli --help' for more information.\n"},
        // A font image has no advances to be proportional by; a format without advances takes no --proportional.
        {{"--font", s_font, "--format", "u8g2", "--proportional", "汉"}, "", 2, "quorvel-cli: option '--proportional' needs a font that is drawn"},
        {{"--format", "c", "--proportional", "汉"}, "",  2, "quorvel-cli: option '--proportional' does not apply to --format c"},
        {{"--panel", "diagonal"},            "",         2, "quorvel-cli: unknown panel 'diagonal'"},
        {{"--font"},                         "",         2, "quorvel-cli: option '--font' needs a value\nTry 'quorvel-cli --help' for more information.\n"},
        {{"--help", "--bogus"},              "",         0, "", false},
        {{"--version"},                      "",         0, "", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const ChildResult r = runChild(kCli, c.args, c.in);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
        if (c.outEmpty) {
            EXPECT_EQ(r.out, "");
        }
    }
    EXPECT_EQ(runChild(kCli, { "--version" }).out, "quorvel-cli " QUORVEL_VERSION "\n");
    EXPECT_EQ(runChild(kCli, { "-V" }).out, "quorvel-cli " QUORVEL_VERSION "\n");
    EXPECT_EQ(runChild(kCli, { "--help" }).out.rfind("Usage: quorvel-cli [OPTION...] [TEXT...]", 0), 0u);
}

// A file on standard input that stops being UTF-8 late is read again as
// GBK from where it stood, not from the file's start; from a pipe, it is
// read from the bytes kept. Standard input named twice gives its bytes once.
TEST_F(CliEndToEnd, StandardInputReadAgainAsGbk)
{
    TempDir dir;
    // Bad in both before the place standard input starts; then é in UTF-8
    // until its third byte, and 茅字 in GBK throughout.
    const std::string input = dir.write("late.txt", "\xff\xff\xff\xff\xc3\xa9\xd7\xd6").string();
    const std::string run = "\"$0\" --font \"$1\" --panel codes --input - --input -";
    const std::string expected = cli({ "--panel", "codes", "茅字" }).out;
    for (const std::string& feed : { "{ dd bs=4 skip=1 count=0 2>/dev/null; exec " + run + "; } <\"$2\"",
             "tail -c +5 \"$2\" | " + run }) {
        SCOPED_TRACE(feed);
        const ChildResult r = runChild("/bin/sh", { "-c", feed, kCli, s_font, input });
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "quorvel-cli: standard input is not UTF-8: read as GBK (code page 936)\n");
        EXPECT_EQ(r.out, expected);
    }
}

// The real files: a GBK source read through --input, and --output that a
// build can depend on: replaced whole, untouched when the bytes are the same,
// never created by a failed or --strict run.
TEST_F(CliEndToEnd, InputAndOutputFiles)
{
    TempDir dir;
    const std::string source = dir.write("ui.c", "puts(\"\xba\xba\xd7\xd6\");\n").string(); // 汉字 in GBK
    const fs::path out = dir / "glyphs.txt";
    ChildResult r = cli({ "--panel", "codes", "--input", source, "--output", out.string() });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvel-cli: " + source + " is not UTF-8: read as GBK (code page 936)\n");
    EXPECT_EQ(readFile(out), kCodes);

    fs::last_write_time(out, fs::file_time_type::clock::now() - std::chrono::hours(24));
    const auto old = fs::last_write_time(out); // at the file system's own precision
    r = cli({ "--panel", "codes", "--input", source, "--output", out.string(), "--input-encoding", "gbk" });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(fs::last_write_time(out), old) << "the same bytes leave the file untouched";
    r = cli({ "--panel", "horizontal", "--output", out.string(), "汉字" });
    EXPECT_EQ(readFile(out), kHorizontal);
    EXPECT_NE(fs::last_write_time(out), old);

    // Failures: exit 1 with the reason, exit 3 with --strict; the old file stays.
    r = cli({ "--output", (dir / "none" / "x.txt").string(), "汉" });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
    r = cli({ "--strict", "--output", out.string(), "汉😀" });
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(readFile(out), kHorizontal);
    r = cli({ "--strict", "--output", (dir / "new.txt").string(), "汉😀" });
    EXPECT_EQ(r.status, 3);
    EXPECT_FALSE(fs::exists(dir / "new.txt"));
    r = cli({ "--input", (dir / "missing.c").string(), "--output", out.string() });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile(out), kHorizontal);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "glyphs.txt", "ui.c" })) << "no temporary file left";
}

TEST_F(CliEndToEnd, FailedWriteIsAnError)
{
    const ChildResult r = runChild(kCli, { "--font", s_font, "汉字" }, {}, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quorvel-cli: cannot write standard output: No space left on device\n");
    // A device named by --output is written in place, and its errors count.
    const ChildResult named = cli({ "--output", "/dev/full", "汉字" });
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err, "quorvel-cli: cannot write /dev/full: No space left on device\n");
}

// Under a memory limit a large input is read in pieces, past the limit of
// characters only counted; a C source, whose literals are had from all of it,
// too large to hold is exit 1 with a message, and an --output in the making
// is removed.
TEST_F(CliEndToEnd, LargeInputUnderAMemoryLimit)
{
    TempDir dir;
    std::string big;
    for (int i = 0; i < 10'000'000; ++i)
        big += "汉";
    const std::string input = dir.write("big.txt", big).string();
    const std::string out = (dir / "out.bin").string();
    const auto limited = [&](const std::string& option) {
        return runChild("/bin/sh",
            { "-c",
                "ulimit -v 20000 && exec \"$0\" --font \"$1\" --format bin $4 --input \"$2\" --output \"$3\"",
                kCli, s_font, input, out, option });
    };
    const ChildResult flat = limited("");
    EXPECT_EQ(flat.status, 0) << flat.err;
    EXPECT_EQ(flat.err,
        "quorvel-cli: only the first 32,767 double-byte characters were converted; 9,967,233 more were left "
        "out\n");
    EXPECT_EQ(fs::file_size(out), 32767u * 32);
    fs::remove(out);

    const ChildResult r = limited("--strings-only");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quorvel-cli: out of memory\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// The half-width '\' would end its "//" comments in a backslash, which
// splices the next initialiser into the comment: it is quoted, in every
// encoding, and said so.
TEST_F(CliEndToEnd, HalfWidthBackslashIsQuoted)
{
    for (const char* encoding : { "utf-8", "gbk" }) {
        const ChildResult r
            = runChild(kCli, { "--half-width", "--panel", "horizontal", "--encoding", encoding, "a\\b" });
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("},//'\\'\r\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("\\\r\n"), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6) << r.out;
        EXPECT_NE(r.err.find("1 character(s) end in the byte 0x5C"), std::string::npos) << r.err;
    }
}

TEST_F(CliEndToEnd, InputBeyondTheCountKeepsTheFirst32767)
{
    std::string in;
    for (int i = 0; i < 32767 + 5; ++i)
        in += i < 32767 ? "汉\n" : "字";
    const ChildResult r = cli({ "--panel", "horizontal" }, in);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
        "quorvel-cli: only the first 32,767 double-byte characters were converted; 5 more were left out\n");
    ASSERT_EQ(r.out.size(), 32767u * 2 * 89);
    EXPECT_EQ(r.out.substr(r.out.size() - 89), kHorizontal.substr(89, 89));
}

} // namespace
} // namespace quorvel::test
