// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/generator.h"

#include "glyph/font/glyphindex.h"
#include "paneltext.h"
#include "testfont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quorvel;

// A font whose glyphs all differ: each glyph starts with its own index.
std::shared_ptr<const ImageFont> syntheticFont()
{
    std::vector<std::uint8_t> bytes(ImageShape {}.fileBytes());
    for (int g = 0; g < kGbkGlyphs; ++g) {
        std::uint8_t* p = bytes.data() + static_cast<std::size_t>(g) * kGlyphBytes;
        p[0] = static_cast<std::uint8_t>(g >> 8);
        p[1] = static_cast<std::uint8_t>(g);
        for (int k = 2; k < kGlyphBytes; ++k)
            p[k] = static_cast<std::uint8_t>(g * 13 + k * 7);
    }
    return test::windowFont(std::move(bytes));
}

class GeneratorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_font = syntheticFont(); }
    static void TearDownTestSuite() { s_font.reset(); }

    // The glyph at a file offset, read straight from the font's bytes.
    static Glyph atOffset(std::size_t offset)
    {
        Glyph g;
        std::copy_n(s_font->bytes().begin() + static_cast<std::ptrdiff_t>(offset), kGlyphBytes, g.begin());
        return g;
    }

    static std::shared_ptr<const ImageFont> s_font;
    Generator m_gen { s_font };
};

std::shared_ptr<const ImageFont> GeneratorTest::s_font;

TEST_F(GeneratorTest, Selection)
{
    struct Case {
        const char* what;
        std::u16string input;
        std::u16string selected;
    };
    const Case cases[] = {
        // clang-format off
        {"empty",                 u"",                          u""},
        {"ASCII",                 u"abc 123",                   u""},
        {"line breaks and tabs",  u"\r\n\t\r\n",                u""},
        {"mixed",                 u"a汉b字",                    u"汉字"},
        {"repeats",               u"汉汉",                      u"汉汉"},
        {"input order",           u"字汉 字",                   u"字汉字"},
        {"full-width blank",      u"\u3000",                    u"\u3000"},
        {"full-width forms",      u"ＡＢ１！（）",              u"ＡＢ１！（）"},
        {"CJK punctuation",       u"，。、“”",                  u"，。、“”"},
        {"emoji pair",            u"\U0001F600",                u""},
        {"emoji between",         u"汉\U0001F600字",            u"汉字"},
        {"supplementary CJK",     u"\U00020000\U0002A6D6",      u""},
        {"lone surrogates",       u"\xD800汉\xDC00",            u"汉"},
        {"private use mapped",    u"\uE000\uE765\uE766\uE864",  u"\uE000\uE765\uE766\uE864"},
        {"private use beyond",    u"\uE865\uF8FF",              u""},
        {"euro is single-byte",   u"€汉€",                      u"汉"},
        {"U+0080 and U+FFFD",     u"\u0080\uFFFD\uFFFF",        u""},
        {"middle dot",            u"\u00B7",                    u"\u00B7"},
        {"outside code page",     u"한\u0E01ア",                u"ア"},
        // clang-format on
    };
    for (const Case& c : cases) {
        m_gen.saveChinese(c.input);
        EXPECT_EQ(m_gen.chineseList(), c.selected) << c.what;
        EXPECT_EQ(m_gen.chineseCount(), static_cast<std::int16_t>(c.selected.size())) << c.what;
        EXPECT_EQ(m_gen.droppedCount(), 0u) << c.what;
    }
}

TEST_F(GeneratorTest, WorkedExample)
{
    ASSERT_TRUE(m_gen.run(u"汉字"));
    ASSERT_EQ(m_gen.chineseCount(), 2);
    ASSERT_EQ(m_gen.hData().size(), 2u);
    EXPECT_EQ(m_gen.hData()[0], atOffset(76000)); // 汉: glyph 2,375
    EXPECT_EQ(m_gen.hData()[1], atOffset(5129 * 32));

    EXPECT_EQ(m_gen.printHData(), test::glyphTextOf(u"汉字", m_gen.hData()));
    EXPECT_EQ(m_gen.printVH(),
        test::glyphTextOf(
            u"汉字", { test::verticalOf(m_gen.hData()[0]), test::verticalOf(m_gen.hData()[1]) }));
    EXPECT_EQ(m_gen.getNeiMa(),
        "DB    0BAH,0BAH,0D7H,0D6H ;汉字内码表(高位在前,低位在后)\r\n"
        ";     汉        字        ;汉字字符");
    // Glyph 2,375 is 0x0947 at its start.
    EXPECT_EQ(m_gen.printHData().substr(0, 10), "{0x09,0x47");
}

TEST_F(GeneratorTest, OneCharacterFromEachRegion)
{
    struct Case {
        char16_t ch;
        std::size_t offset;
    };
    const Case cases[] = {
        { u'\u3000', 0 },
        { u'\u4EED', 282752 },
        { u'\u4E02', 379008 },
        { u'\u72DC', 504960 },
        { u'\uE864', 766048 },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_gen.run(std::u16string(1, c.ch)));
        ASSERT_EQ(m_gen.hData().size(), 1u);
        EXPECT_EQ(m_gen.hData()[0], atOffset(c.offset)) << std::hex << unsigned(c.ch);
    }
}

TEST_F(GeneratorTest, RepeatedCharacterGetsTheSameRows)
{
    ASSERT_TRUE(m_gen.run(u"汉a汉"));
    ASSERT_EQ(m_gen.hData().size(), 2u);
    EXPECT_EQ(m_gen.hData()[0], m_gen.hData()[1]);
}

TEST_F(GeneratorTest, NothingSelectedKeepsTheLastTables)
{
    ASSERT_TRUE(m_gen.run(u"汉字一"));
    const auto hData = m_gen.hData();
    for (const std::u16string input : { u"", u"abc 123", u"\U0001F600" }) {
        EXPECT_FALSE(m_gen.run(input));
        EXPECT_EQ(m_gen.chineseCount(), 0);
        EXPECT_EQ(m_gen.chineseList(), u"");
        EXPECT_EQ(m_gen.hData(), hData);
        EXPECT_EQ(m_gen.printHData(), "");
        EXPECT_EQ(m_gen.printVH(), "");
    }
}

TEST_F(GeneratorTest, ShorterRunLeavesNothingOfTheLongerOne)
{
    ASSERT_TRUE(m_gen.run(u"汉字一二三四五六七八"));
    ASSERT_EQ(m_gen.hData().size(), 10u);
    ASSERT_TRUE(m_gen.run(u"字"));
    EXPECT_EQ(m_gen.hData().size(), 1u);
    EXPECT_EQ(m_gen.printVH(), test::glyphTextOf(u"字", { test::verticalOf(m_gen.hData()[0]) }));
    EXPECT_EQ(m_gen.hData()[0], atOffset(5129 * 32));
}

// ChineseCount is a 16-bit signed count: the first 32,767 double-byte
// characters are kept and the rest counted, never wrapped.
TEST_F(GeneratorTest, CountStopsAt32767)
{
    struct Case {
        std::size_t doubleByte;
        std::size_t dropped;
    };
    const Case cases[] = { { 32766, 0 }, { 32767, 0 }, { 32768, 1 }, { 40000, 7233 }, { 70000, 37233 } };
    for (const Case& c : cases) {
        std::u16string input;
        for (std::size_t i = 0; i < c.doubleByte; ++i) {
            input += i % 2 ? u'汉' : u'字';
            input += u'a'; // single-byte characters never count
        }
        ASSERT_TRUE(m_gen.run(input));
        const std::size_t kept = c.doubleByte - c.dropped;
        EXPECT_EQ(m_gen.chineseCount(), static_cast<std::int16_t>(kept)) << c.doubleByte;
        EXPECT_GT(m_gen.chineseCount(), 0) << c.doubleByte;
        EXPECT_EQ(m_gen.droppedCount(), c.dropped) << c.doubleByte;
        ASSERT_EQ(m_gen.chineseList().size(), kept);
        EXPECT_EQ(m_gen.chineseList().back(), (kept - 1) % 2 ? u'汉' : u'字') << "the first ones are kept";
        EXPECT_EQ(m_gen.hData().size(), kept);
    }
    // The next run starts counting afresh.
    ASSERT_TRUE(m_gen.run(u"汉"));
    EXPECT_EQ(m_gen.droppedCount(), 0u);
}

// The texts come from the run chinese2HData makes of the selection: none
// before it, and a new selection ends the old run while HData stays.
TEST_F(GeneratorTest, StagesOneByOne)
{
    m_gen.saveChinese(u"汉字");
    EXPECT_TRUE(m_gen.hData().empty());
    EXPECT_EQ(m_gen.printHData(), "");
    m_gen.chinese2HData();
    EXPECT_EQ(m_gen.hData().size(), 2u);
    Generator whole(s_font);
    ASSERT_TRUE(whole.run(u"汉字"));
    EXPECT_EQ(m_gen.hData(), whole.hData());
    EXPECT_EQ(m_gen.printHData(), whole.printHData());
    EXPECT_EQ(m_gen.printVH(), whole.printVH());
    EXPECT_EQ(m_gen.getNeiMa(), whole.getNeiMa());

    m_gen.saveChinese(u"字");
    EXPECT_EQ(m_gen.hData(), whole.hData());
    EXPECT_EQ(m_gen.getNeiMa(), "");
    m_gen.chinese2HData();
    EXPECT_EQ(m_gen.hData().size(), 1u);
}

TEST(Generator, NeedsAFont)
{
    EXPECT_THROW(Generator(nullptr), std::invalid_argument);
}

} // namespace
