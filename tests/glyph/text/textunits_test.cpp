// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/text/textunits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace quorvel;

TEST(FromUtf8, ValidSequences)
{
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        // clang-format off
        {"", u""},
        {"abc 123\r\n", u"abc 123\r\n"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"\x7F", u"\x7F"},
        {"\xC2\x80", u"\u0080"},               {"\xDF\xBF", u"\u07FF"},
        {"\xE0\xA0\x80", u"\u0800"},           {"\xE6\xB1\x89\xE5\xAD\x97", u"汉字"},
        {"\xED\x9F\xBF", u"\uD7FF"},           {"\xEE\x80\x80", u"\uE000"},
        {"\xEF\xBF\xBD", u"\uFFFD"},           {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x90\x80\x80", u"\U00010000"},   {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},   {"\xE2\x82\xAC\xE3\x80\x80", u"€\u3000"},
        // clang-format on
    };
    for (const Case& c : cases) {
        const auto r = text::fromUtf8(c.bytes);
        EXPECT_EQ(r.errorOffset, -1) << c.bytes;
        EXPECT_EQ(r.text, c.text) << c.bytes;
    }
}

TEST(FromUtf8, MalformedSequencesGiveTheOffsetWhereTheyStart)
{
    struct Case {
        const char* what;
        std::string bytes;
        long long offset;
    };
    const Case cases[] = {
        // clang-format off
        {"lone continuation",        "\x80", 0},
        {"continuation after ASCII", "ab\xBF", 2},
        {"overlong 2-byte NUL",      "\xC0\x80", 0},
        {"overlong 2-byte",          "x\xC1\xBF", 1},
        {"overlong 3-byte",          "\xE0\x80\x80", 0},
        {"overlong 3-byte, max",     "\xE6\xB1\x89\xE0\x9F\xBF", 3},
        {"overlong 4-byte",          "\xF0\x8F\xBF\xBF", 0},
        {"high surrogate",           "\xED\xA0\x80", 0},
        {"low surrogate",            "a\xED\xBF\xBF", 1},
        {"surrogate pair as CESU",   "\xED\xA0\xBD\xED\xB8\x80", 0},
        {"above U+10FFFF",           "\xF4\x90\x80\x80", 0},
        {"lead F5",                  "\xF5\x80\x80\x80", 0},
        {"lead F8",                  "ok\xF8\x88\x80\x80\x80", 2},
        {"byte FE",                  "\xFE", 0},
        {"byte FF",                  "a\xFF", 1},
        {"truncated 2-byte",         "\xC2", 0},
        {"truncated 3-byte",         "\xE6\xB1", 0},
        {"truncated after text",     "\xE6\xB1\x89\xE5\xAD", 3},
        {"truncated 4-byte",         "\xF0\x9F\x98", 0},
        {"ASCII inside a sequence",  "\xE6\x41\x89", 0},
        {"ASCII as the third byte",  "\xE6\xB1\x41", 0},
        {"C0 as the third byte",     "\xE6\xB1\xC0", 0},
        {"7F as the second byte",    "a\xEF\x7F\xBF", 1},
        {"lead as the third byte",   "a\xEC\x80\xE6\xB1\x89", 1},
        {"truncated after its lead", "\xE6\xB1\x89\xEF", 3},
        {"lead inside a sequence",   "\xC2\xC2\x80", 0},
        {"bad byte late in input",   std::string(1000, 'a') + "\x80", 1000},
        // clang-format on
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::fromUtf8(c.bytes).errorOffset, c.offset) << c.what;
}

// Every three bytes led by E0-EF, against the well-formed sequences of
// Unicode's table (E0: A0-BF, ED: 80-9F, else 80-BF; then 80-BF): each
// either one unit of the bytes' bits or an error at the lead, also with text
// before it and after it.
TEST(FromUtf8, EveryThreeByteSequence)
{
    for (unsigned lead = 0xE0; lead <= 0xEF; ++lead) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        for (unsigned second = 0; second <= 0xFF; ++second) {
            for (unsigned third = 0; third <= 0xFF; ++third) {
                const std::string bytes { 'a', static_cast<char>(lead), static_cast<char>(second),
                    static_cast<char>(third), 'z' };
                const bool wellFormed = second >= low && second <= high && third >= 0x80 && third <= 0xBF;
                const auto r = text::fromUtf8(bytes);
                if (!wellFormed) {
                    ASSERT_EQ(r.errorOffset, 1) << std::hex << lead << ' ' << second << ' ' << third;
                    continue;
                }
                const auto unit
                    = static_cast<char16_t>((lead & 0x0F) << 12 | (second & 0x3F) << 6 | (third & 0x3F));
                ASSERT_EQ(r.errorOffset, -1) << std::hex << lead << ' ' << second << ' ' << third;
                ASSERT_EQ(r.text, (std::u16string { u'a', unit, u'z' }));
            }
        }
    }
}

TEST(ToUtf8, PairsAndLoneSurrogates)
{
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        // clang-format off
        {u"", ""},
        {u"abc", "abc"},
        {u"汉字", "\xE6\xB1\x89\xE5\xAD\x97"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {std::u16string(1, u'\xD800'), "\xEF\xBF\xBD"},
        {std::u16string(1, u'\xDFFF'), "\xEF\xBF\xBD"},
        {u"a" + std::u16string(1, u'\xDC00') + u"\xD83D", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        // clang-format on
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::toUtf8(c.text), c.bytes);
}

TEST(TextUnits, EveryBmpCharacterRoundTrips)
{
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const std::u16string one(1, static_cast<char16_t>(u));
        std::string appended;
        text::appendUnit(appended, one[0]);
        ASSERT_EQ(appended, text::toUtf8(one)) << std::hex << u;
        const auto back = text::fromUtf8(appended);
        ASSERT_EQ(back.errorOffset, -1) << std::hex << u;
        ASSERT_EQ(back.text, one) << std::hex << u;
    }
}

TEST(TextUnits, AppendedLoneSurrogateStaysValidUtf8)
{
    std::string out = "x";
    text::appendUnit(out, u'\xD800');
    text::appendUnit(out, u'\xDFFF');
    EXPECT_EQ(out, "x\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(text::fromUtf8(out).errorOffset, -1);
}

TEST(TextUnits, AppendTextAsUtf8)
{
    std::string narrow = "DB";
    text::appendText(narrow, u" ;汉字");
    EXPECT_EQ(narrow, "DB ;\xE6\xB1\x89\xE5\xAD\x97");
}

TEST(TextUnits, GroupedThousands)
{
    const std::pair<std::uint64_t, const char*> cases[] = { { 0, "0" }, { 999, "999" }, { 1000, "1,000" },
        { 32767, "32,767" }, { 766080, "766,080" }, { 1073741824, "1,073,741,824" } };
    for (const auto& [n, want] : cases)
        EXPECT_EQ(text::grouped(n), want) << n;
}

} // namespace
