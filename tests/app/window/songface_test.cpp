// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/formlayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string_view>

namespace quorvel::form {
namespace {

// The input box's 宋体 is stood in for by the first Song face installed,
// and by none where 宋体 itself is installed or no Song face is.
TEST(SongStandIn, FirstInstalledSongFaceUnlessSongItselfIs)
{
    struct Case {
        std::set<std::u16string_view> installed;
        std::optional<std::u16string_view> standIn;
    } cases[] = {
        { { u"宋体", u"SimSun", u"AR PL UMing CN" }, std::nullopt },
        { { u"SimSun", u"AR PL UMing CN" }, u"SimSun" },
        { { u"Noto Serif CJK SC", u"AR PL UMing CN", u"DejaVu Sans" }, u"AR PL UMing CN" },
        { { u"Noto Serif CJK SC" }, u"Noto Serif CJK SC" },
        { { u"DejaVu Sans", u"WenQuanYi Zen Hei", u"AR PL UMing TW" }, std::nullopt },
        { {}, std::nullopt },
    };
    for (const Case& c : cases) {
        const auto standIn
            = songStandIn([&](std::u16string_view face) { return c.installed.count(face) > 0; });
        EXPECT_EQ(standIn, c.standIn) << c.installed.size() << " faces installed";
    }
}

} // namespace
} // namespace quorvel::form
