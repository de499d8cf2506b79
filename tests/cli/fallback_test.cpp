// SPDX-License-Identifier: GPL-3.0-or-later
#include "childprocess.h"
#include "tempfiles.h"
#include "testfont.h"

#include "glyph/font/glyphindex.h"
#include "platform/cp936.h"

#include <gtest/gtest.h>

// --font given more than once: each character from the first font that has a
// lit glyph for it, and the report of how many each font gave.
namespace quorvel::test {
namespace {

constexpr std::size_t kBytes = 32;

std::vector<std::uint8_t> glyphOf(const std::vector<std::uint8_t>& font, char16_t c)
{
    const auto at = static_cast<std::size_t>(glyphIndex(static_cast<std::uint16_t>(cp936::code(c)))) * kBytes;
    return { font.begin() + static_cast<std::ptrdiff_t>(at),
        font.begin() + static_cast<std::ptrdiff_t>(at + kBytes) };
}

TEST(CliFallbackFonts, EachCharacterFromTheFirstFontWithALitGlyph)
{
    TempDir dir;
    // The first font lacks 汉 (blank); the second has every glyph, each
    // inverted so that its glyphs are told from the first font's.
    std::vector<std::uint8_t> first = testFontBytes();
    const auto han = static_cast<std::size_t>(glyphIndex(0xBABA)) * kBytes;
    std::fill(first.begin() + static_cast<std::ptrdiff_t>(han),
        first.begin() + static_cast<std::ptrdiff_t>(han + kBytes), 0);
    std::vector<std::uint8_t> second = testFontBytes();
    for (std::uint8_t& b : second)
        b = static_cast<std::uint8_t>(~b);
    writeFile(dir / "first.gbk", first);
    writeFile(dir / "second.gbk", second);

    const ChildResult r = runChild(QUORVEL_CLI,
        { "--font", (dir / "first.gbk").string(), "--font", (dir / "second.gbk").string(), "--format", "bin",
            "字汉字" });
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected;
    for (const auto& g : { glyphOf(first, u'字'), glyphOf(second, u'汉'), glyphOf(first, u'字') })
        expected.append(g.begin(), g.end());
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "quorvel-cli: glyphs by font: first.gbk 1, second.gbk 1\n");

    // A fallback that cannot be opened is named, and nothing is written.
    const ChildResult missing = runChild(QUORVEL_CLI,
        { "--font", (dir / "first.gbk").string(), "--font", (dir / "none.gbk").string(), "--format", "bin",
            "汉" });
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("none.gbk"), std::string::npos) << missing.err;
}

} // namespace
} // namespace quorvel::test
