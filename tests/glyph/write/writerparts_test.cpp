// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/writerparts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace quorvel;

// A glyph's label: the character where a comment can hold it, and its key;
// double-byte characters of every UTF-8 length, and the characters that are not.
TEST(WriterParts, GlyphLabels)
{
    struct Case {
        char16_t c;
        TextEncoding encoding;
        CodeKeys keys;
        std::string label;
    };
    constexpr auto U = TextEncoding::Utf8, G = TextEncoding::Gbk;
    constexpr auto K = CodeKeys::Gbk, C = CodeKeys::Unicode;
    // clang-format off
    const Case cases[] = {
        {u'汉', U, K, "汉 0xBABA"},         {u'汉', G, K, "\xBA\xBA 0xBABA"},   {u'汉', U, C, "汉 0x6C49"},
        {u'\u00B7', U, K, "\xC2\xB7 0xA1A4"}, {u'\u00B7', G, C, "\xA1\xA4 0x00B7"},
        {u'\u3000', U, K, "\u3000 0xA1A1"},
        {u'a', U, K, "a 0x0061"},            {u'a', G, C, "a 0x0061"},
        {u'\u20AC', U, K, "€ 0x0080"},        {u'\u20AC', G, K, "\x80 0x0080"},
        {u'\t', U, K, "0x0009"},             {u'\xD800', U, C, "0xD800"},
        {u'\u0E01', G, K, "? 0x003F"},       {u'\u0E01', U, C, "\u0E01 0x0E01"},
    };
    // clang-format on
    for (const Case& c : cases) {
        char label[16];
        const char* end = writers::parts::writeGlyphLabel(label, c.c, c.encoding, c.keys);
        EXPECT_EQ(std::string(static_cast<const char*>(label), end), c.label) << std::hex << int(c.c);
    }
}

} // namespace
