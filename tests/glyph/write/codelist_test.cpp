// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/codelist.h"

#include "glyph/text/textunits.h"
#include "paneltext.h"
#include "platform/cp936.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace quorvel;

// The code list as UTF-16 units, for counting columns.
std::u16string codeList(std::u16string_view chars)
{
    return text::fromUtf8(test::codeListOf(chars)).text;
}

TEST(CodeList, ExactTexts)
{
    struct Case {
        std::u16string chars;
        std::u16string text;
    };
    const Case cases[] = {
        { u"啊",
            u"DB    0B0H,0A1H ;汉字内码表(高位在前,低位在后)\r\n"
            u";     啊        ;汉字字符" },
        { u"啊丂",
            u"DB    0B0H,0A1H,081H,040H ;汉字内码表(高位在前,低位在后)\r\n"
            u";     啊        丂        ;汉字字符" },
        { u"汉字",
            u"DB    0BAH,0BAH,0D7H,0D6H ;汉字内码表(高位在前,低位在后)\r\n"
            u";     汉        字        ;汉字字符" },
        { u"汉汉",
            u"DB    0BAH,0BAH,0BAH,0BAH ;汉字内码表(高位在前,低位在后)\r\n"
            u";     汉        汉        ;汉字字符" },
        { u"\u3000\uE000\uE864",
            u"DB    0A1H,0A1H,0AAH,0A1H,0FEH,0A0H ;汉字内码表(高位在前,低位在后)\r\n"
            u";     \u3000        \uE000        \uE864        ;汉字字符" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::codeListOf(c.chars), text::toUtf8(c.text)) << text::toUtf8(c.chars);
        EXPECT_EQ(test::codeListOf(c.chars, TextEncoding::Gbk), cp936::encode(c.text))
            << text::toUtf8(c.chars);
    }
}

TEST(CodeList, TwoLinesThatGrowByTenAndNine)
{
    std::u16string chars;
    std::size_t line1 = 0, line2 = 0;
    for (char16_t ch : std::u16string(u"汉字一丂啊汉\u3000Ａ")) {
        chars += ch;
        const std::u16string t = codeList(chars);
        const std::size_t crlf = t.find(u"\r\n");
        ASSERT_NE(crlf, std::u16string::npos);
        EXPECT_EQ(t.find(u"\r\n", crlf + 1), std::u16string::npos);
        EXPECT_EQ(t.find(u'\r', crlf + 1), std::u16string::npos);
        EXPECT_EQ(t.find(u'\n', crlf + 2), std::u16string::npos);
        if (chars.size() > 1) {
            EXPECT_EQ(crlf - line1, 10u);
            EXPECT_EQ(t.size() - crlf - 2 - line2, 9u);
        }
        line1 = crlf;
        line2 = t.size() - crlf - 2;
    }
}

// In a fixed-pitch font where a double-byte character is two columns wide,
// each character stands under its codes and both closing comments line up.
TEST(CodeList, ColumnsLineUp)
{
    const auto width = [](std::u16string_view s) {
        std::size_t w = 0;
        for (char16_t u : s)
            w += cp936::isDoubleByte(cp936::code(u)) ? 2 : 1;
        return w;
    };
    std::u16string chars;
    for (char16_t ch : std::u16string(u"汉字一二三")) {
        chars += ch;
        const std::u16string t = codeList(chars);
        const std::size_t crlf = t.find(u"\r\n");
        const std::u16string line1 = t.substr(0, crlf);
        const std::u16string line2 = t.substr(crlf + 2);
        const std::size_t comment1 = width(line1.substr(0, line1.find(u" ;") + 1));
        const std::size_t comment2 = width(line2.substr(0, line2.rfind(u';')));
        EXPECT_EQ(comment1, comment2) << chars.size();
        EXPECT_EQ(comment1, 6 + 10 * chars.size());
        for (std::size_t i = 0; i < chars.size(); ++i) {
            // Character i starts at column 6 + 10 i in line 2, its lead byte in line 1.
            EXPECT_EQ(width(line2.substr(0, line2.find(chars[i], 6 + i))), 6 + 10 * i);
            EXPECT_EQ(line1[6 + 10 * i], u'0');
        }
    }
}

} // namespace
