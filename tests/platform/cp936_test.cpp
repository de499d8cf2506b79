// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cp936.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace quorvel;

// glibc's converter, one conversion at a time, as the reference for the table.
class Iconv {
public:
    Iconv(const char* to, const char* from)
        : m_cd(iconv_open(to, from))
    {
    }
    ~Iconv()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // The converted bytes, or nothing when iconv refuses the input.
    std::optional<std::string> convert(const std::string& in)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::string src = in;
        char out[16];
        char* ip = src.data();
        std::size_t il = src.size();
        char* op = out;
        std::size_t ol = sizeof out;
        if (iconv(m_cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0)
            return std::nullopt;
        return std::string(out, sizeof out - ol);
    }

private:
    iconv_t m_cd;
};

std::string utf16le(char16_t u)
{
    return { static_cast<char>(u & 0xFF), static_cast<char>(u >> 8) };
}

std::uint16_t bits(std::int16_t c)
{
    return static_cast<std::uint16_t>(c);
}

std::vector<std::uint16_t> allPositions()
{
    std::vector<std::uint16_t> v;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            if (trail != 0x7F)
                v.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
    return v;
}

bool isPua(char16_t u)
{
    return u >= 0xE000 && u <= 0xE864;
}

TEST(Cp936, EncodesLikeIconvWhereverIconvAnswers)
{
    Iconv toGbk("CP936", "UTF-16LE");
    if (!toGbk.valid())
        GTEST_SKIP() << "this system's iconv has no CP936";
    int answered = 0;
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        const char16_t unit = static_cast<char16_t>(u);
        const auto ref = toGbk.convert(utf16le(unit));
        const std::uint16_t got = bits(cp936::code(unit));
        if (!ref) {
            // iconv knows nothing of the private-use mapping; everything else it refuses is unmapped.
            if (!isPua(unit)) {
                EXPECT_EQ(got, cp936::kUnmapped) << std::hex << "U+" << u;
            }
            continue;
        }
        ++answered;
        ASSERT_TRUE(ref->size() == 1 || ref->size() == 2) << std::hex << "U+" << u;
        const unsigned expected = ref->size() == 1
            ? static_cast<unsigned char>((*ref)[0])
            : static_cast<unsigned char>((*ref)[0]) << 8 | static_cast<unsigned char>((*ref)[1]);
        EXPECT_EQ(got, expected) << std::hex << "U+" << u;
        EXPECT_EQ(cp936::encode(std::u16string(1, unit)), *ref) << std::hex << "U+" << u;
    }
    // ASCII, the euro sign and the 21,791 assigned double-byte characters.
    EXPECT_EQ(answered, 128 + 1 + 21791);
}

TEST(Cp936, DecodesLikeIconvAtEveryAssignedPosition)
{
    Iconv fromGbk("UTF-16LE", "CP936");
    if (!fromGbk.valid())
        GTEST_SKIP() << "this system's iconv has no CP936";
    int assigned = 0;
    for (std::uint16_t gbk : allPositions()) {
        const auto ref = fromGbk.convert({ static_cast<char>(gbk >> 8), static_cast<char>(gbk & 0xFF) });
        const char16_t got = cp936::character(gbk);
        if (!ref) {
            EXPECT_TRUE(isPua(got)) << std::hex << gbk;
            continue;
        }
        ++assigned;
        ASSERT_EQ(ref->size(), 2u) << std::hex << gbk;
        EXPECT_EQ(got, static_cast<unsigned char>((*ref)[0]) | static_cast<unsigned char>((*ref)[1]) << 8)
            << std::hex << gbk;
    }
    EXPECT_EQ(assigned, 21791);
}

TEST(Cp936, AssignedAndPrivateUseCounts)
{
    int assigned = 0;
    std::set<char16_t> pua;
    for (std::uint16_t gbk : allPositions()) {
        const char16_t u = cp936::character(gbk);
        ASSERT_NE(u, 0) << std::hex << gbk;
        if (isPua(u))
            pua.insert(u);
        else
            ++assigned;
    }
    EXPECT_EQ(assigned, 21791);
    EXPECT_EQ(pua.size(), 0xE865u - 0xE000u);
}

TEST(Cp936, FixedCodes)
{
    struct Case {
        char16_t unit;
        std::uint16_t code;
    };
    const Case cases[] = {
        // clang-format off
        {u'A', 0x41}, {u'\0', 0x00}, {u'\x7F', 0x7F}, {u'\r', 0x0D}, {u'\n', 0x0A}, {u' ', 0x20},
        {u'\u20AC', 0x80},                                       // euro: the single byte 0x80
        {u'\u3000', 0xA1A1}, {u'\u6C49', 0xBABA}, {u'\u5B57', 0xD7D6}, {u'\u554A', 0xB0A1},
        {u'\u4E02', 0x8140}, {u'\u4EED', 0x81A1}, {u'\u72DC', 0xAA40}, {u'\u00B7', 0xA1A4},
        {u'\uFF21', 0xA3C1}, {u'\uFF01', 0xA3A1},                // full-width A and !
        {u'\u0080', 63}, {u'\uFFFD', 63}, {u'\uFFFF', 63}, {u'\u00A0', 63},
        {u'\xD800', 63}, {u'\xDBFF', 63}, {u'\xDC00', 63}, {u'\xDFFF', 63},
        {u'\xD83D', 63}, {u'\xDE00', 63},                        // halves of U+1F600
        {u'\uE865', 63}, {u'\uF8FF', 63},                        // private use beyond the mapping
        // clang-format on
    };
    for (const Case& c : cases)
        EXPECT_EQ(bits(cp936::code(c.unit)), c.code) << std::hex << "U+" << unsigned(c.unit);
    EXPECT_EQ(cp936::code(u'\u6C49'), -17734);
}

TEST(Cp936, AsciiIsItselfAndNothingElseIsSingleByteBesidesTheEuro)
{
    for (unsigned u = 0; u < 0x80; ++u)
        EXPECT_EQ(cp936::code(static_cast<char16_t>(u)), static_cast<std::int16_t>(u));
    for (unsigned u = 0x80; u <= 0xFFFF; ++u) {
        const std::int16_t c = cp936::code(static_cast<char16_t>(u));
        if (!cp936::isDoubleByte(c) && u != 0x20AC) {
            ASSERT_EQ(c, cp936::kUnmapped) << std::hex << "U+" << u;
        }
    }
}

// The table's quick test of a unit agrees with its code at every unit.
TEST(Cp936, DoubleByteUnitsAreThoseOfDoubleByteCodes)
{
    const auto& codes = cp936::unitCodes();
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        const auto unit = static_cast<char16_t>(u);
        ASSERT_EQ(cp936::isDoubleByteUnit(unit, codes), cp936::isDoubleByte(cp936::code(unit)))
            << std::hex << "U+" << u;
    }
}

TEST(Cp936, SurrogateHalvesAreNeverDoubleByte)
{
    for (unsigned u = 0xD800; u <= 0xDFFF; ++u)
        ASSERT_FALSE(cp936::isDoubleByte(cp936::code(static_cast<char16_t>(u)))) << std::hex << u;
}

TEST(Cp936, PrivateUseAnchors)
{
    struct Case {
        char16_t unit;
        std::uint16_t code;
    };
    const Case cases[] = {
        // clang-format off
        {u'\uE000', 0xAAA1}, {u'\uE05D', 0xAAFE}, {u'\uE05E', 0xABA1},  // first user area
        {u'\uE233', 0xAFFE}, {u'\uE234', 0xF8A1},                       // second starts after AFFE
        {u'\uE4C5', 0xFEFE}, {u'\uE4C6', 0xA140}, {u'\uE504', 0xA17E},  // third, up to the gap at 7F
        {u'\uE505', 0xA180}, {u'\uE765', 0xA7A0},
        {u'\uE766', 0xA2AB}, {u'\uE864', 0xFEA0},                       // the remaining unassigned
        // clang-format on
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bits(cp936::code(c.unit)), c.code) << std::hex << "U+" << unsigned(c.unit);
        EXPECT_EQ(cp936::character(c.code), c.unit) << std::hex << c.code;
    }
}

TEST(Cp936, PrivateUseFollowsTheUserAreasThenTheRemainingPositionsInOrder)
{
    Iconv fromGbk("UTF-16LE", "CP936");
    if (!fromGbk.valid())
        GTEST_SKIP() << "this system's iconv has no CP936";
    std::vector<std::uint16_t> userAreas;
    const auto area = [&](int leadFirst, int leadLast, int trailFirst, int trailLast) {
        for (int lead = leadFirst; lead <= leadLast; ++lead)
            for (int trail = trailFirst; trail <= trailLast; ++trail)
                if (trail != 0x7F)
                    userAreas.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
    };
    area(0xAA, 0xAF, 0xA1, 0xFE);
    area(0xF8, 0xFE, 0xA1, 0xFE);
    area(0xA1, 0xA7, 0x40, 0xA0);
    const std::set<std::uint16_t> inUserAreas(userAreas.begin(), userAreas.end());

    char16_t next = 0xE000;
    for (std::uint16_t gbk : userAreas)
        ASSERT_EQ(cp936::character(gbk), next++) << std::hex << gbk;
    EXPECT_EQ(next, 0xE766);
    for (std::uint16_t gbk : allPositions()) {
        if (inUserAreas.count(gbk)
            || fromGbk.convert({ static_cast<char>(gbk >> 8), static_cast<char>(gbk) }))
            continue;
        ASSERT_EQ(cp936::character(gbk), next++) << std::hex << gbk;
    }
    EXPECT_EQ(next, 0xE865);
}

TEST(Cp936, CharacterIsTheInverseOfCodeAtEveryPosition)
{
    const auto positions = allPositions();
    ASSERT_EQ(positions.size(), static_cast<std::size_t>(cp936::kPositions));
    std::set<char16_t> seen;
    for (std::uint16_t gbk : positions) {
        const char16_t u = cp936::character(gbk);
        ASSERT_EQ(bits(cp936::code(u)), gbk) << std::hex << gbk;
        ASSERT_TRUE(seen.insert(u).second) << std::hex << gbk;
    }
}

TEST(Cp936, PositionOrdinalsRunInLeadThenTrailOrder)
{
    const auto positions = allPositions();
    for (std::size_t i = 0; i < positions.size(); ++i)
        ASSERT_EQ(cp936::positionOrdinal(positions[i]), static_cast<int>(i)) << std::hex << positions[i];
}

TEST(Cp936, NonPositionsHaveNoCharacter)
{
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail : { 0x00, 0x3F, 0x7F, 0xFF }) {
            const auto gbk = static_cast<std::uint16_t>(lead << 8 | trail);
            EXPECT_EQ(cp936::positionOrdinal(gbk), -1) << std::hex << gbk;
            EXPECT_EQ(cp936::character(gbk), 0) << std::hex << gbk;
        }
    }
    for (std::uint16_t gbk : { 0x0000, 0x0041, 0x8040, 0x80A1, 0xFF40, 0xFFA1, 0xFFFF }) {
        EXPECT_EQ(cp936::positionOrdinal(gbk), -1) << std::hex << gbk;
        EXPECT_EQ(cp936::character(gbk), 0) << std::hex << gbk;
    }
}

TEST(Cp936, EncodeWritesBytesInOrder)
{
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        { u"", "" },
        { u"abc 123\r\n", "abc 123\r\n" },
        { u"汉字", "\xBA\xBA\xD7\xD6" },
        { u"a汉€b",
            "a\xBA\xBA\x80"
            "b" },
        { u"\U0001F600", "??" },
        { u"\xD800x\u0080", "?x?" },
        { u"\uE000\u3000", "\xAA\xA1\xA1\xA1" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp936::encode(c.text), c.bytes);
}

TEST(Cp936, StrictDecoding)
{
    struct Case {
        std::string bytes;
        std::u16string text; // up to the bad byte
        long long errorOffset = -1;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"",                      u""},
        {"a\r\n",               u"a\r\n"},
        {"\xba\xba\xd7\xd6",  u"汉字"},
        {"\x81\x40\x80",       u"丂€"},
        {"\xa1\xa1x",           u"\u3000x"},
        {"\xba",                 u"", 0},     // a lead byte alone at the end
        {"a\xba\x7f",           u"a", 1},    // 0x7F is no trail byte
        {"\xba\xba\xff",       u"汉", 2},
        {"\xba\x20",            u"", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        const cp936::Decoded d = cp936::decode(c.bytes);
        EXPECT_EQ(d.text, c.text) << c.bytes;
        EXPECT_EQ(d.errorOffset, c.errorOffset) << c.bytes;
    }
    // Every assigned code decodes to its character and encodes back.
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            EXPECT_EQ(cp936::isTrailByte(trail), trail != 0x7F);
            const char16_t c = cp936::character(static_cast<std::uint16_t>(lead << 8 | trail));
            if (!c)
                continue;
            const std::string bytes { static_cast<char>(lead), static_cast<char>(trail) };
            ASSERT_EQ(cp936::decode(bytes).text, std::u16string(1, c));
            ASSERT_EQ(cp936::encode(std::u16string(1, c)), bytes);
        }
}

} // namespace
