// SPDX-License-Identifier: GPL-3.0-or-later
#include "childprocess.h"
#include "tempfiles.h"
#include "testfont.h"
#include "toolchain.h"

#include "glyph/font/glyphindex.h"
#include "glyph/layout/layout.h"
#include "platform/cp936.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

// --with-ascii: half-width ASCII glyphs and full-width double-byte ones in one
// table, each in its own size, on the synthetic font and an ASCII image made here.
namespace quorvel::test {
namespace {

constexpr int kAsciiBytes = 16; // 8 x 16

// An ASCII image whose glyph c has rows c, c+1, ... (no two alike).
std::vector<std::uint8_t> asciiFontBytes()
{
    std::vector<std::uint8_t> bytes(256 * kAsciiBytes);
    for (std::size_t c = 0; c < 256; ++c)
        for (std::size_t r = 0; r < kAsciiBytes; ++r)
            bytes[c * kAsciiBytes + r] = static_cast<std::uint8_t>(c + r * 7);
    return bytes;
}

// The glyph of a character in font-image rows: the test font's, or the ASCII image's.
std::vector<std::uint8_t> imageOf(char16_t c)
{
    if (c >= 0x20 && c < 0x7F) {
        const std::vector<std::uint8_t> ascii = asciiFontBytes();
        return { ascii.begin() + c * kAsciiBytes, ascii.begin() + (c + 1) * kAsciiBytes };
    }
    static const std::vector<std::uint8_t> font = testFontBytes();
    const int index = glyphIndex(static_cast<std::uint16_t>(cp936::code(c)));
    return { font.begin() + index * kGlyphBytes, font.begin() + (index + 1) * kGlyphBytes };
}

// The characters of the tests, as the tool's run holds them.
const std::u16string kChars = u"温度：25℃";
const std::string kText = "温度：25℃";

class Mixed : public ::testing::Test {
protected:
    TempDir dir;
    std::string asciiFont = (dir / "ASC16").string();
    void SetUp() override { writeFile(dir / "ASC16", asciiFontBytes()); }

    ChildResult run(std::vector<std::string> args)
    {
        std::vector<std::string> all
            = { "--font", testFontFile(), "--with-ascii", "--ascii-font", asciiFont };
        all.insert(all.end(), args.begin(), args.end());
        return runChild(QUORVEL_CLI, all);
    }
};

// The binary image holds each glyph in its own size, one after the other, in
// any layout.
TEST_F(Mixed, BinaryHoldsEachGlyphInItsOwnSize)
{
    for (const Layout layout : { Layout {}, Layout { Scan::Pages, BitOrder::Lsb, false } }) {
        SCOPED_TRACE(std::string(scanName(layout.scan)));
        std::string expected;
        for (char16_t c : kChars) {
            const std::vector<std::uint8_t> image = imageOf(c);
            const GlyphSize size = c < 0x80 ? halfWidth(16) : fullWidth(16);
            std::vector<std::uint8_t> encoded(encodedBytes(size, layout.scan));
            encodeGlyph(image, size, layout, encoded);
            expected.append(encoded.begin(), encoded.end());
        }
        const ChildResult r = run({ "--format", "bin", "--scan", std::string(scanName(layout.scan)), kText });
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.err, "");
    }
}

// The C source compiles as C89 and each glyph, found through the offsets,
// holds the binary image's bytes; the header declares what it defines.
TEST_F(Mixed, CTablesCompileAndPointAtEachGlyph)
{
    const std::string gcc = findTool("gcc");
    if (gcc.empty())
        GTEST_SKIP() << "gcc is not installed";
    const ChildResult bin = run({ "--format", "bin", kText });
    const ChildResult c = run({ "--format", "c", "--name", "ui", kText });
    const ChildResult h = run({ "--format", "h", "--name", "ui", kText });
    ASSERT_EQ(c.status, 0) << c.err;
    ASSERT_EQ(h.status, 0) << h.err;
    EXPECT_NE(c.out.find("#define UI_HALF_WIDTH 8\n#define UI_HALF_BYTES 16\n#define UI_SIZE 160\n"),
        std::string::npos)
        << c.out;
    dir.write("ui.c", c.out);
    dir.write("ui.h", h.out);
    dir.write("main.c",
        "#include <stdio.h>\n#include \"ui.h\"\n"
        "int main(void) {\n  unsigned i, k;\n"
        "  for (i = 0; i < UI_COUNT; ++i) {\n"
        "    unsigned n = ui_codes[i] < 0x80 ? UI_HALF_BYTES : UI_BYTES;\n"
        "    for (k = 0; k < n; ++k) putchar(ui[ui_offsets[i] + k]);\n  }\n"
        "  return 0;\n}\n");
    const std::string program = (dir / "main").string();
    const ToolRun built = runTool(gcc,
        { "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror", (dir / "main.c").string(),
            (dir / "ui.c").string(), "-o", program });
    ASSERT_TRUE(built.ok) << built.messages;
    const ChildResult out = runChild(program, {});
    EXPECT_EQ(out.out, bin.out);
}

// The dot picture draws each glyph in its own width; the assembler data
// gives each its own number of bytes and says how many of each there are.
TEST_F(Mixed, TextAndAssemblerKeepEachWidth)
{
    const ChildResult text = run({ "--format", "text", "2汉" });
    ASSERT_EQ(text.status, 0) << text.err;
    std::istringstream lines(text.out);
    std::string line;
    std::vector<std::size_t> widths;
    while (std::getline(lines, line))
        if (!line.empty() && line.find(' ') == std::string::npos)
            widths.push_back(line.size());
    ASSERT_EQ(widths.size(), 32u);
    EXPECT_EQ(widths.front(), 8u);
    EXPECT_EQ(widths.back(), 16u);

    const ChildResult a51 = run({ "--format", "asm", "2汉" });
    ASSERT_EQ(a51.status, 0) << a51.err;
    EXPECT_NE(a51.out.find("; 2 glyphs: 1 half-width of 16 bytes (codes below 80H) and 1 of 32 bytes"),
        std::string::npos)
        << a51.out;
    // One DB line of 16 bytes for 2, two for 汉.
    std::size_t dbLines = 0;
    for (std::size_t at = 0; (at = a51.out.find("        DB", at)) != std::string::npos; ++at)
        ++dbLines;
    EXPECT_EQ(dbLines, 3u);
    // The codes after the glyphs, as each compiler's unsigned short reads them.
    EXPECT_NE(a51.out.find("hz_codes:\n        DW      00032H,0BABAH\n        END\n"), std::string::npos)
        << a51.out;
    const ChildResult sdas = run({ "--format", "asm", "--target", "sdcc", "2汉" });
    EXPECT_NE(sdas.out.find("_hz_codes::\n        .byte   0x32,0x00,0xBA,0xBA\n"), std::string::npos)
        << sdas.out;
}

// What --with-ascii does not go with, and the note of ASCII left out without it.
TEST_F(Mixed, UsageAndTheNoteOfAsciiLeftOut)
{
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> bad = {
        { { "--with-ascii", "汉" }, "'--with-ascii' does not apply to --format panels" },
        { { "--format", "c", "--with-ascii", "--half-width" }, "exclude each other" },
        { { "--format", "c", "--ascii-font", "x" }, "'--ascii-font' needs '--with-ascii'" },
    };
    for (const Case& c : bad) {
        const ChildResult r = runChild(QUORVEL_CLI, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    const ChildResult left
        = runChild(QUORVEL_CLI, { "--font", testFontFile(), "--format", "c", "温度：25℃ 2" });
    EXPECT_EQ(left.status, 0);
    EXPECT_EQ(left.err,
        "quorvel-cli: 2 ASCII characters of the input are left out: 2 U+0032, 5 U+0035 (--with-ascii keeps "
        "them, as half-width glyphs beside the others)\n");
    // A missing ASCII font is named, with the option that names another.
    const ChildResult missing = runChild(QUORVEL_CLI,
        { "--font", testFontFile(), "--format", "c", "--with-ascii", "--ascii-font", (dir / "none").string(),
            "汉" });
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none"), std::string::npos) << missing.err;
}

} // namespace
} // namespace quorvel::test
