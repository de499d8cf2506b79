// SPDX-License-Identifier: GPL-3.0-or-later
#include "childprocess.h"
#include "proofs.h"
#include "quorvel/version.h"
#include "tempfiles.h"
#include "testfont.h"

#include "glyph/font/glyphindex.h"
#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <ostream>

// quorvel-cli's formats through the tools they are for, on the synthetic font.
namespace quorvel::test {
namespace {

// Characters from every region of the font, more than one slice of them, with
// those whose GBK trail byte is '\' (a block comment must not mind them).
std::u16string sampleCharacters()
{
    std::u16string chars = u"汉字　仭丂狜";
    for (int g = 0; g < kGbkGlyphs; g += 89)
        if (const char16_t c = cp936::character(gbkAtGlyph(g)))
            chars.push_back(c);
    return chars;
}

struct FormatCase {
    const char* name;
    Proof proof;
    std::vector<std::string> options;
    Layout layout;
    TextEncoding encoding = TextEncoding::Utf8;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliFormats : public ::testing::TestWithParam<FormatCase> { };

TEST_P(CliFormats, ReadBackAsTheFontsDots)
{
    const FormatCase& c = GetParam();
    Expected e;
    e.chars = sampleCharacters();
    e.size = { 16, 16 };
    e.options.layout = c.layout;
    e.options.encoding = c.encoding;
    e.options.name = "ui_font";
    const std::vector<std::uint8_t> font = testFontBytes();
    for (char16_t ch : e.chars) {
        const int index = glyphIndex(static_cast<std::uint16_t>(cp936::code(ch)));
        ASSERT_GE(index, 0);
        e.images.insert(
            e.images.end(), font.begin() + index * kGlyphBytes, font.begin() + (index + 1) * kGlyphBytes);
    }
    const auto make = [&](Format format, Target target) {
        const FormatInfo& info = formatInfo(format);
        std::vector<std::string> args = { "--font", testFontFile(), "--format", std::string(info.name) };
        if (info.usesName)
            args.insert(args.end(), { "--name", e.options.name });
        if (info.usesTarget())
            args.insert(args.end(), { "--target", std::string(targetName(target)) });
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(text::toUtf8(e.chars));
        const ChildResult r = runChild(QUORVEL_CLI, args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    const Readback r = prove(c.proof, e, make);
    if (!r.skipped.empty())
        GTEST_SKIP() << r.skipped << " is not installed (tools/setup.sh installs it)";
    expectFontDots(r, e);
}

const Layout kRows {};
const Layout kPagesInverted { Scan::Pages, BitOrder::Lsb, true };
const Layout kColumnsMsb { Scan::Columns, BitOrder::Msb, false };
const Layout kBands { Scan::Bands, BitOrder::Msb, false };

INSTANTIATE_TEST_SUITE_P(Formats, CliFormats,
    ::testing::Values(FormatCase { "C", Proof::Gcc, {}, kRows },
        FormatCase { "CGbkPagesInverted", Proof::Gcc, { "--encoding", "gbk", "--scan", "pages", "--invert" },
            kPagesInverted, TextEncoding::Gbk },
        FormatCase { "CKeil", Proof::GccKeil, { "--scan", "columns", "--bit-order", "msb" }, kColumnsMsb },
        FormatCase { "CSdcc", Proof::Sdcc, {}, kRows },
        FormatCase { "CAvr", Proof::AvrGcc, { "--scan", "bands" }, kBands },
        FormatCase { "Bin", Proof::Binary, {}, kRows },
        FormatCase { "BinPagesInverted", Proof::Binary, { "--scan", "pages", "--invert" }, kPagesInverted },
        FormatCase { "Text", Proof::Text, {}, kRows },
        FormatCase { "TextInverted", Proof::Text, { "--invert" }, { Scan::Rows, BitOrder::Msb, true } },
        FormatCase { "AsmKeil", Proof::A51, { "--scan", "pages" }, { Scan::Pages, BitOrder::Lsb, false } },
        FormatCase { "AsmSdcc", Proof::Sdas, {}, kRows }),
    [](const auto& info) { return std::string(info.param.name); });

// The worked example, 汉 drawn as the main diagonal and 字 as the top row and
// left column (see testfont.h), as a user sees it.
TEST(CliFormatsExample, WorkedExample)
{
    const std::string kC
        = "\n"
          "#define UI_COUNT 2\n"
          "#define UI_WIDTH 16\n"
          "#define UI_HEIGHT 16\n"
          "#define UI_BYTES 32\n"
          "\n"
          "const unsigned short ui_codes[UI_COUNT] = {\n"
          "    0xBABA, 0xD7D6,\n"
          "};\n"
          "\n"
          "const unsigned char ui[UI_COUNT][UI_BYTES] = {\n"
          "    {0x80,0x00,0x40,0x00,0x20,0x00,0x10,0x00,0x08,0x00,0x04,0x00,0x02,0x00,0x01,0x00,"
          "0x00,0x80,0x00,0x40,0x00,0x20,0x00,0x10,0x00,0x08,0x00,0x04,0x00,0x02,0x00,0x01}, "
          "/* 汉 0xBABA */\n"
          "    {0xFF,0xFF,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,"
          "0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00,0x80,0x00}, "
          "/* 字 0xD7D6 */\n"
          "};\n";
    std::string kText = "字 0xD7D6\n" + std::string(16, '.') + "\n";
    for (int y = 1; y < 16; ++y)
        kText += "." + std::string(15, '#') + "\n";
    kText += "\n";
    struct Case {
        std::vector<std::string> args;
        bool madeBy; // the output starts with a line that says what made it
        std::string rest;
    };
    for (const Case& c : {
             Case { { "--format", "c", "--name", "ui", "汉字" }, true, kC },
             Case { { "--format", "text", "--invert", "字" }, false, kText },
         }) {
        SCOPED_TRACE(c.args[1]);
        std::vector<std::string> args = { "--font", testFontFile() };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ChildResult r = runChild(QUORVEL_CLI, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        std::string rest = r.out;
        if (c.madeBy) {
            // It names the font file that was read, not the default one.
            const std::string first = r.out.substr(0, r.out.find('\n'));
            EXPECT_EQ(first,
                "/* Made by Quorvel " QUORVEL_VERSION " from "
                    + std::filesystem::path(testFontFile()).filename().string()
                    + ": 16x16 dots, scan rows, bit order msb */");
            rest = r.out.substr(std::min(first.size() + 1, r.out.size()));
        }
        EXPECT_EQ(rest, c.rest);
    }
}

} // namespace
} // namespace quorvel::test
