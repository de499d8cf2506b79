// SPDX-License-Identifier: GPL-3.0-or-later
#include "childprocess.h"
#include "tempfiles.h"
#include "testfont.h"

#include "glyph/font/glyphindex.h"
#include "glyph/text/textunits.h"
#include "paneltext.h"
#include "platform/cp936.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quorvel::test {
namespace {

// Characters from every region of the font, 汉 and 字 among them, and
// characters whose GBK trail byte is '\' (乗 昞), whose quoted comments must
// not continue onto the next line.
std::u16string sampleCharacters()
{
    std::u16string chars = u"汉字　仭丂狜乗昞";
    for (int g = 0; g < kGbkGlyphs; g += 89) {
        const char16_t c = cp936::character(gbkAtGlyph(g));
        if (c != 0)
            chars.push_back(c);
    }
    return chars;
}

struct CompileCase {
    const char* panel;
    const char* encoding;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CompileCase& c, std::ostream* os)
{
    *os << c.panel << '/' << c.encoding;
}

class GlyphTextCompiles : public ::testing::TestWithParam<CompileCase> { };

TEST_P(GlyphTextCompiles, IntoTheFontsBytes)
{
    const CompileCase& c = GetParam();
    const bool vertical = std::string(c.panel) == "vertical";
    TempDir dir;
    const auto font = testFontBytes();
    const std::string fontPath = (dir.path() / "font.gbk").string();
    writeFile(fontPath, font);

    const std::u16string chars = sampleCharacters();
    ASSERT_GT(chars.size(), 200u);
    const ChildResult text = runChild(QUORVEL_CLI,
        { "--font", fontPath, "--panel", c.panel, "--encoding", c.encoding, quorvel::text::toUtf8(chars) });
    ASSERT_EQ(text.status, 0) << text.err;

    const std::string source = "#include <stdio.h>\n"
                               "const unsigned char g[][16] = {\n"
        + text.out
        + "};\n"
          "int main(void) { return fwrite(g, 1, sizeof g, stdout) == sizeof g ? 0 : 1; }\n";
    const auto cFile = dir.path() / "glyphs.c";
    const auto program = dir.path() / "glyphs";
    writeFile(cFile, source);
    const ChildResult compiled = runChild(QUORVEL_C_COMPILER,
        { "-std=c99", "-pedantic-errors", "-Wall", "-Werror", "-o", program.string(), cFile.string() });
    ASSERT_EQ(compiled.status, 0) << compiled.err;

    std::string expected;
    for (char16_t ch : chars) {
        const int index = glyphIndex(static_cast<std::uint16_t>(cp936::code(ch)));
        ASSERT_GE(index, 0);
        Glyph g;
        std::copy_n(font.begin() + index * kGlyphBytes, kGlyphBytes, g.begin());
        if (vertical)
            g = test::verticalOf(g);
        expected.append(g.begin(), g.end());
    }
    const ChildResult bytes = runChild(program.string(), {});
    ASSERT_EQ(bytes.status, 0);
    EXPECT_EQ(bytes.out.size(), chars.size() * kGlyphBytes);
    EXPECT_TRUE(bytes.out == expected) << "the compiled array differs from the font's glyphs";
}

INSTANTIATE_TEST_SUITE_P(Panels, GlyphTextCompiles,
    ::testing::Values(CompileCase { "horizontal", "utf-8" }, CompileCase { "vertical", "utf-8" },
        CompileCase { "horizontal", "gbk" }, CompileCase { "vertical", "gbk" }),
    [](const auto& info) {
        return std::string(info.param.panel) + (info.param.encoding[0] == 'g' ? "Gbk" : "Utf8");
    });

} // namespace
} // namespace quorvel::test
