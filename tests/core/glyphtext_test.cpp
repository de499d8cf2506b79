// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/glyphtext.h"

#include "glyph/textunits.h"
#include "glyph/vertical.h"

#include "dotpattern.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace quorvel;

using test::fromDots;

const Glyph kDiagonal = fromDots([](int r, int c) { return r == c; });

// The lines of a text, each without its CR LF; fails when a line lacks one.
std::vector<std::u16string> lines(const std::u16string& text)
{
    std::vector<std::u16string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(u"\r\n", start);
        if (end == std::u16string::npos) {
            ADD_FAILURE() << "text does not end in CR LF";
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

std::u16string line(std::u16string_view items, char16_t ch)
{
    std::u16string s = u"{";
    s += items;
    s += u"},//";
    s += ch;
    return s;
}

TEST(GlyphText, OneCharacterByteForByte)
{
    Glyph g;
    for (int k = 0; k < 32; ++k)
        g[k] = static_cast<std::uint8_t>(k < 16 ? k : 0xF0 + k - 16);
    const Glyph glyphs[] = { g };
    EXPECT_EQ(glyphText(u"汉", glyphs),
        u"{0x00,0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,0x0A,0x0B,0x0C,0x0D,0x0E,0x0F},//汉\r\n"
        u"{0xF0,0xF1,0xF2,0xF3,0xF4,0xF5,0xF6,0xF7,0xF8,0xF9,0xFA,0xFB,0xFC,0xFD,0xFE,0xFF},//汉\r\n");
}

TEST(GlyphText, ByteNotation)
{
    struct Case {
        std::uint8_t value;
        std::u16string_view item;
    };
    const Case cases[] = {
        // clang-format off
        {0, u"0x00"}, {1, u"0x01"}, {9, u"0x09"}, {10, u"0x0A"}, {15, u"0x0F"}, {16, u"0x10"},
        {0x5A, u"0x5A"}, {0x9F, u"0x9F"}, {0xA0, u"0xA0"}, {0xAB, u"0xAB"}, {0xCD, u"0xCD"}, {255, u"0xFF"},
        // clang-format on
    };
    for (const Case& c : cases) {
        Glyph g {};
        g.fill(c.value);
        const Glyph glyphs[] = { g };
        const auto ls = lines(glyphText(u"字", glyphs));
        ASSERT_EQ(ls.size(), 2u);
        std::u16string items;
        for (int k = 0; k < 16; ++k)
            items += std::u16string(k ? u"," : u"") + std::u16string(c.item);
        EXPECT_EQ(ls[0], line(items, u'字')) << int(c.value);
        EXPECT_EQ(ls[1], line(items, u'字')) << int(c.value);
    }
}

TEST(GlyphText, LineShapeAndLength)
{
    const Glyph glyphs[] = { Glyph {} };
    const std::u16string text = glyphText(u"\u3000", glyphs);
    EXPECT_EQ(text.size(), 174u);
    const auto ls = lines(text);
    ASSERT_EQ(ls.size(), 2u);
    for (const auto& l : ls) {
        EXPECT_EQ(l.size(), 85u); // 84 before the character
        EXPECT_EQ(l.substr(0, 1), u"{");
        EXPECT_EQ(l.substr(80, 5), u"},//\u3000");
        EXPECT_EQ(l.find(u",}"), std::u16string::npos);
    }
}

TEST(GlyphText, DiagonalInBothLayouts)
{
    const Glyph horizontal[] = { kDiagonal };
    const Glyph vertical[] = { toVertical(kDiagonal) };
    const std::u16string h = glyphText(u"汉", horizontal);
    const std::u16string v = glyphText(u"汉", vertical);
    EXPECT_EQ(h,
        u"{0x80,0x00,0x40,0x00,0x20,0x00,0x10,0x00,0x08,0x00,0x04,0x00,0x02,0x00,0x01,0x00},//汉\r\n"
        u"{0x00,0x80,0x00,0x40,0x00,0x20,0x00,0x10,0x00,0x08,0x00,0x04,0x00,0x02,0x00,0x01},//汉\r\n");
    EXPECT_EQ(v,
        u"{0x01,0x02,0x04,0x08,0x10,0x20,0x40,0x80,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00},//汉\r\n"
        u"{0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x01,0x02,0x04,0x08,0x10,0x20,0x40,0x80},//汉\r\n");
}

TEST(GlyphText, EveryCharacterInInputOrderRepeatsIncluded)
{
    // Nine characters: more than the preview shows, all of them in the text.
    const std::u16string chars = u"汉字汉一二三四五六";
    std::vector<Glyph> glyphs;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        Glyph g {};
        g.fill(static_cast<std::uint8_t>(i));
        glyphs.push_back(g);
    }
    const auto ls = lines(glyphText(chars, glyphs));
    ASSERT_EQ(ls.size(), 2 * chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        for (int half = 0; half < 2; ++half) {
            const std::u16string& l = ls[2 * i + half];
            EXPECT_EQ(l.back(), chars[i]) << i;
            EXPECT_EQ(l.substr(1, 4), text::fromUtf8("0x0" + std::to_string(i)).text) << i;
        }
    }
}

TEST(GlyphText, NothingForNoCharacters)
{
    EXPECT_EQ(glyphText(u"", {}), u"");
}

TEST(GlyphText, Utf8FormIsTheSameText)
{
    std::vector<Glyph> glyphs = { kDiagonal, fromDots([](int r, int c) { return r == 0 || c == 0; }),
        fromDots([](int r, int c) { return (r + c) % 3 == 0; }) };
    const std::u16string chars = u"汉\u3000Ａ";
    EXPECT_EQ(glyphTextUtf8(chars, glyphs), text::toUtf8(glyphText(chars, glyphs)));
    EXPECT_EQ(glyphTextUtf8(u"汉", { &kDiagonal, 1 }),
        "{0x80,0x00,0x40,0x00,0x20,0x00,0x10,0x00,0x08,0x00,0x04,0x00,0x02,0x00,0x01,0x00},//\xE6\xB1\x89\r\n"
        "{0x00,0x80,0x00,0x40,0x00,0x20,0x00,0x10,0x00,0x08,0x00,0x04,0x00,0x02,0x00,0x01},//"
        "\xE6\xB1\x89\r\n");
}

} // namespace
