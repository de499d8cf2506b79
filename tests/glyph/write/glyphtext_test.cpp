// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/glyphtext.h"

#include "dotpattern.h"
#include "glyph/text/textunits.h"
#include "paneltext.h"
#include "platform/cp936.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quorvel;

using test::fromDots;
using test::glyphTextOf;

const Glyph kDiagonal = fromDots([](int r, int c) { return r == c; });

// The lines of a text, each without its CR LF; fails when a line lacks one.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text does not end in CR LF";
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

TEST(GlyphText, OneCharacterByteForByte)
{
    Glyph g;
    for (int k = 0; k < 32; ++k)
        g[k] = static_cast<std::uint8_t>(k < 16 ? k : 0xF0 + k - 16);
    EXPECT_EQ(glyphTextOf(u"汉", { g }),
        "{0x00,0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,0x0A,0x0B,0x0C,0x0D,0x0E,0x0F},//汉\r\n"
        "{0xF0,0xF1,0xF2,0xF3,0xF4,0xF5,0xF6,0xF7,0xF8,0xF9,0xFA,0xFB,0xFC,0xFD,0xFE,0xFF},//汉\r\n");
}

TEST(GlyphText, ByteNotation)
{
    struct Case {
        std::uint8_t value;
        std::string_view item;
    };
    const Case cases[] = {
        // clang-format off
        {0, "0x00"}, {1, "0x01"}, {9, "0x09"}, {10, "0x0A"}, {15, "0x0F"}, {16, "0x10"},
        {0x5A, "0x5A"}, {0x9F, "0x9F"}, {0xA0, "0xA0"}, {0xAB, "0xAB"}, {0xCD, "0xCD"}, {255, "0xFF"},
        // clang-format on
    };
    for (const Case& c : cases) {
        Glyph g {};
        g.fill(c.value);
        const auto ls = lines(glyphTextOf(u"字", { g }));
        ASSERT_EQ(ls.size(), 2u);
        std::string items;
        for (int k = 0; k < 16; ++k)
            items += std::string(k ? "," : "") + std::string(c.item);
        EXPECT_EQ(ls[0], "{" + items + "},//字") << int(c.value);
        EXPECT_EQ(ls[1], "{" + items + "},//字") << int(c.value);
    }
}

TEST(GlyphText, LineShapeAndLength)
{
    const std::string text = glyphTextOf(u"\u3000", { Glyph {} });
    EXPECT_EQ(text.size(), 2 * (84 + 3 + 2u)); // the ideographic space is three bytes of UTF-8
    const auto ls = lines(text);
    ASSERT_EQ(ls.size(), 2u);
    for (const auto& l : ls) {
        EXPECT_EQ(l.size(), 87u); // 84 before the character
        EXPECT_EQ(l.substr(0, 1), "{");
        EXPECT_EQ(l.substr(80), "},//\u3000");
        EXPECT_EQ(l.find(",}"), std::string::npos);
    }
}

TEST(GlyphText, DiagonalInBothLayouts)
{
    EXPECT_EQ(glyphTextOf(u"汉", { kDiagonal }),
        "{0x80,0x00,0x40,0x00,0x20,0x00,0x10,0x00,0x08,0x00,0x04,0x00,0x02,0x00,0x01,0x00},//汉\r\n"
        "{0x00,0x80,0x00,0x40,0x00,0x20,0x00,0x10,0x00,0x08,0x00,0x04,0x00,0x02,0x00,0x01},//汉\r\n");
    EXPECT_EQ(glyphTextOf(u"汉", { test::verticalOf(kDiagonal) }),
        "{0x01,0x02,0x04,0x08,0x10,0x20,0x40,0x80,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00},//汉\r\n"
        "{0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x01,0x02,0x04,0x08,0x10,0x20,0x40,0x80},//汉\r\n");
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
    const auto ls = lines(glyphTextOf(chars, glyphs));
    ASSERT_EQ(ls.size(), 2 * chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        for (int half = 0; half < 2; ++half) {
            const std::string& l = ls[2 * i + half];
            EXPECT_EQ(l.substr(l.size() - 3), text::toUtf8(chars.substr(i, 1))) << i;
            EXPECT_EQ(l.substr(1, 4), "0x0" + std::to_string(i)) << i;
        }
    }
    EXPECT_EQ(glyphTextOf(u"", {}), "");
}

// Code page 936 labels: the same text, each character in its two bytes.
TEST(GlyphText, GbkFormIsTheSameText)
{
    const std::vector<Glyph> glyphs = { kDiagonal, fromDots([](int r, int c) { return r == 0 || c == 0; }),
        fromDots([](int r, int c) { return (r + c) % 3 == 0; }) };
    const std::u16string chars = u"汉\u3000Ａ";
    EXPECT_EQ(glyphTextOf(chars, glyphs, TextEncoding::Gbk),
        cp936::encode(text::fromUtf8(glyphTextOf(chars, glyphs)).text));
}

// Glyphs of other sizes: lines of any length, the last of a glyph shorter.
TEST(GlyphText, LinesOfAnyLength)
{
    const std::vector<std::uint8_t> bytes { 0x01, 0x02, 0x03, 0x04, 0x05, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0 };
    std::string out = "head";
    appendGlyphText(out, u"汉字", bytes, 5, 3, TextEncoding::Utf8);
    EXPECT_EQ(out,
        "head{0x01,0x02,0x03},//汉\r\n{0x04,0x05},//汉\r\n"
        "{0xA0,0xB0,0xC0},//字\r\n{0xD0,0xE0},//字\r\n");
}

} // namespace
