// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tray/traydata.h"

#include "platform/cp936.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace quorvel;

std::uint32_t numberAt(const std::array<std::uint8_t, kTrayDataSize>& b, std::size_t offset)
{
    return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16
        | static_cast<std::uint32_t>(b[offset + 3]) << 24;
}

// The field's bytes up to its NUL, and a check that everything after the NUL is zero.
std::string fieldAt(const std::array<std::uint8_t, kTrayDataSize>& b, std::size_t offset, std::size_t size)
{
    std::string s;
    std::size_t i = 0;
    while (i < size && b[offset + i] != 0)
        s.push_back(static_cast<char>(b[offset + i++]));
    EXPECT_LT(i, size) << "no NUL in the field at " << offset;
    for (; i < size; ++i)
        EXPECT_EQ(b[offset + i], 0) << "offset " << offset + i;
    return s;
}

TEST(TrayData, FilledRecordHasTheTableLayout)
{
    TrayData d;
    fillTrayData(d, 0x01234567, 0x89ABCDEF, u"Quorvel软件", u"软件[Quorvel软件]已运行!");
    const auto b = trayBytes(d);
    ASSERT_EQ(b.size(), 488u);

    EXPECT_EQ(numberAt(b, 0), 488u);
    EXPECT_EQ(numberAt(b, 4), 0x01234567u);
    EXPECT_EQ(b[4], 0x67); // little-endian
    EXPECT_EQ(numberAt(b, 8), 1u);
    EXPECT_EQ(numberAt(b, 12), 23u);
    EXPECT_EQ(numberAt(b, 16), 512u);
    EXPECT_EQ(numberAt(b, 20), 0x89ABCDEFu);
    EXPECT_EQ(fieldAt(b, 24, 128), "Quorvel\xC8\xED\xBC\xFE");
    EXPECT_EQ(numberAt(b, 152), 0u);
    EXPECT_EQ(numberAt(b, 156), 0u);
    EXPECT_EQ(fieldAt(b, 160, 256), "\xC8\xED\xBC\xFE[Quorvel\xC8\xED\xBC\xFE]\xD2\xD1\xD4\xCB\xD0\xD0!");
    EXPECT_EQ(numberAt(b, 416), 0u);
    EXPECT_EQ(fieldAt(b, 420, 64), "Quorvel\xC8\xED\xBC\xFE\xCC\xE1\xCA\xBE\xC4\xFA");
    EXPECT_EQ(numberAt(b, 484), 1u);

    if constexpr (std::endian::native == std::endian::little) {
        std::array<std::uint8_t, kTrayDataSize> raw {};
        std::memcpy(raw.data(), &d, sizeof d);
        EXPECT_EQ(raw, b) << "the struct itself must be the record";
    }
}

TEST(TrayData, NewRecordIsZeroInEveryByte)
{
    const auto b = trayBytes(TrayData {});
    for (std::size_t i = 0; i < b.size(); ++i)
        ASSERT_EQ(b[i], 0) << i;
}

// Each text is cut so that its NUL fits, never inside a double-byte character.
TEST(TrayData, TextsAreCutOnCharacterBoundaries)
{
    const std::u16string han(200, u'汉'); // BA BA
    const std::u16string ascii(300, u'a');
    struct Case {
        std::size_t field;
        std::u16string text;
        std::size_t bytes;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {128, ascii.substr(0, 127),          127},
        {128, ascii.substr(0, 128),          127},
        {128, han.substr(0, 63),             126},
        {128, han.substr(0, 64),             126},  // 128 bytes: the last character goes whole
        {128, u"a" + han.substr(0, 63),      127},
        {128, u"a" + han.substr(0, 64),      127},
        {128, u"ab" + han.substr(0, 63),     126},  // 2 + 126 = 128 would leave no room for the NUL
        {256, han,                           254},
        {256, u"a" + han,                    255},
        {64,  han,                            62},
        {64,  u"a" + han,                     63},
        {64,  u"\u20AC" + han,                63},  // the euro sign is one byte, 0x80
        {64,  u"",                             0},
        {1,   u"a",                            0},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::vector<char> field(c.field, '\x55');
        setTrayText(field.data(), field.size(), c.text);
        std::size_t n = 0;
        while (n < field.size() && field[n] != 0)
            ++n;
        EXPECT_EQ(n, c.bytes) << "field " << c.field << ", text of " << c.text.size();
        EXPECT_EQ(std::string(field.data(), n), cp936::encode(c.text).substr(0, c.bytes));
        for (std::size_t i = n; i < field.size(); ++i)
            ASSERT_EQ(field[i], 0) << "field " << c.field << " byte " << i;
        const std::u16string back = trayText(field.data(), field.size());
        EXPECT_EQ(back, c.text.substr(0, back.size()));
    }
}

TEST(TrayData, ShorterTextLeavesNothingOfTheLongerOne)
{
    TrayData d;
    fillTrayData(d, 1, 2, u"一个很长很长的窗口标题", u"软件已经最小化到托盘区!");
    fillTrayData(d, 1, 2, u"Q", u"短");
    const auto b = trayBytes(d);
    EXPECT_EQ(fieldAt(b, 24, 128), "Q");
    EXPECT_EQ(fieldAt(b, 160, 256), "\xB6\xCC");
    EXPECT_EQ(fieldAt(b, 420, 64), "Q\xCC\xE1\xCA\xBE\xC4\xFA");
}

TEST(TrayData, TextsReadBack)
{
    TrayData d;
    fillTrayData(d, 1, 2, u"Quorvel软件", u"软件已经最小化到托盘区!");
    EXPECT_EQ(trayText(d.szTip), u"Quorvel软件");
    EXPECT_EQ(trayText(d.szInfo), u"软件已经最小化到托盘区!");
    EXPECT_EQ(trayText(d.szInfoTitle), u"Quorvel软件提示您");

    // What the code page cannot write arrives as '?'; a field without a NUL
    // ends at its size; a lone lead byte or an unassigned pair is U+FFFD.
    setTrayText(d.szTip, u"a\U0001F600b");
    EXPECT_EQ(trayText(d.szTip), u"a??b");
    const char full[4] = { 'a', 'b', 'c', 'd' };
    EXPECT_EQ(trayText(full), u"abcd");
    const char lone[3] = { 'a', '\xBA', '\0' };
    EXPECT_EQ(trayText(lone), u"a\uFFFD");
    const char noTrail[4] = { '\x81', ' ', 'x', '\0' };
    EXPECT_EQ(trayText(noTrail), u"\uFFFD x");
}

struct RecordingArea : NotifyArea {
    struct Call {
        std::uint32_t message;
        TrayData data;
    };
    std::vector<Call> calls;
    void shellNotifyIcon(std::uint32_t message, const TrayData& data) override
    {
        calls.push_back({ message, data });
    }
    bool available() const override { return true; }
};

TEST(TrayRecord, AddsOnceThenModifiesAndDeletesWithTheLastRecord)
{
    RecordingArea area;
    TrayRecord r;
    EXPECT_FALSE(r.trayAdded());
    r.trayShowInfo(area, 7, 9, u"Quorvel软件", u"一");
    EXPECT_TRUE(r.trayAdded());
    r.trayShowInfo(area, 7, 9, u"Quorvel软件", u"二");
    r.trayShowInfo(area, 7, 9, u"Quorvel软件", u"三");
    r.remove(area);
    ASSERT_EQ(area.calls.size(), 4u);
    EXPECT_EQ(area.calls[0].message, kNimAdd);
    EXPECT_EQ(area.calls[1].message, kNimModify);
    EXPECT_EQ(area.calls[2].message, kNimModify);
    EXPECT_EQ(area.calls[3].message, kNimDelete);
    EXPECT_EQ(trayText(area.calls[0].data.szInfo), u"一");
    EXPECT_EQ(trayText(area.calls[3].data.szInfo), u"三");
    EXPECT_EQ(area.calls[3].data.hWnd, 7u);
    EXPECT_EQ(area.calls[3].data.uID, 1u);
}

} // namespace
