// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tray/traystate.h"

#include "app/window/startup.h"
#include "glyph/text/textunits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quorvel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A window and a notification area that write what is done to them into one
// log, in order. Changing the window's state runs the resize handling at
// once, as the platform does.
struct Fake : TrayWindow, NotifyArea {
    std::vector<std::string> log;
    TrayState* state = nullptr;
    bool minimized = false;
    bool visible = true;
    bool area = true;
    std::vector<TrayData> records;

    std::u16string caption() const override { return u"Quorvel软件"; }
    std::uint32_t windowHandle() const override { return 0x4001; }
    std::uint32_t iconHandle() const override { return 0x77; }
    bool isMinimized() const override { return minimized; }
    void setMinimized(bool m) override
    {
        log.push_back(m ? "minimize" : "normal");
        minimized = m;
        state->resize();
    }
    void hideWindow() override
    {
        log.push_back("hide");
        visible = false;
    }
    void showWindow() override
    {
        log.push_back("show+focus");
        visible = true;
    }
    void setRestoreCaption(std::u16string_view c) override { log.push_back("caption " + text::toUtf8(c)); }
    void setTogglesVisible(bool v) override { log.push_back(v ? "toggles shown" : "toggles hidden"); }
    void popupMenu() override { log.push_back("popup"); }
    void informationBox(std::u16string_view t, std::u16string_view title) override
    {
        log.push_back("box " + text::toUtf8(title) + ": " + text::toUtf8(t));
    }
    void unload() override
    {
        log.push_back("unload");
        state->unloaded();
    }

    void shellNotifyIcon(std::uint32_t message, const TrayData& d) override
    {
        static const char* names[] = { "add", "modify", "delete" };
        log.push_back(std::string(names[message]) + " " + text::toUtf8(trayText(d.szInfo)));
        records.push_back(d);
    }
    bool available() const override { return area; }
};

class TrayStateTest : public ::testing::Test {
protected:
    TrayStateTest() { fake.state = &state; }
    // Start-up and the first showing of the window; the log starts empty.
    void start()
    {
        state.trayShowInfo(startupInfo(fake.caption()));
        state.resize();
        fake.log.clear();
    }
    Fake fake;
    TrayState state { fake, fake };
};

TEST_F(TrayStateTest, StartUpAddsTheIconWithItsBalloonThenTheFirstShowingSetsTheCaption)
{
    state.trayShowInfo(startupInfo(fake.caption()));
    state.resize();
    EXPECT_THAT(
        fake.log, ElementsAre("add 软件[Quorvel软件]已运行!", "caption \u3000最小化", "toggles shown"));
    ASSERT_EQ(fake.records.size(), 1u);
    const TrayData& d = fake.records[0];
    EXPECT_EQ(d.cbSize, 488u);
    EXPECT_EQ(d.hWnd, 0x4001u);
    EXPECT_EQ(d.hIcon, 0x77u);
    EXPECT_EQ(d.uFlags, 23u);
    EXPECT_EQ(d.uCallbackMessage, 512u);
    EXPECT_EQ(trayText(d.szTip), u"Quorvel软件");
    EXPECT_EQ(trayText(d.szInfoTitle), u"Quorvel软件提示您");
    EXPECT_EQ(d.dwInfoFlags, 1u);
    EXPECT_TRUE(state.record().trayAdded());
}

TEST_F(TrayStateTest, MinimiseButtonHidesIntoTheIconWithTheBalloon)
{
    start();
    fake.minimized = true; // the window manager did it
    state.resize();
    EXPECT_THAT(fake.log,
        ElementsAre("toggles hidden", "hide", "caption \u3000恢\u3000复", "modify 软件已经最小化到托盘区!"));
    EXPECT_FALSE(fake.visible);
    EXPECT_FALSE(state.menuFromWindow());
}

TEST_F(TrayStateTest, LeftClicksToggleBetweenWindowAndIcon)
{
    start();
    state.notification(kWmLButtonUp);
    EXPECT_THAT(fake.log,
        ElementsAre("minimize", "toggles hidden", "hide", "caption \u3000恢\u3000复",
            "modify 软件已经最小化到托盘区!", "hide"));
    EXPECT_TRUE(fake.minimized);
    fake.log.clear();

    state.notification(kWmLButtonUp);
    EXPECT_THAT(fake.log, ElementsAre("normal", "caption \u3000最小化", "toggles shown", "show+focus"));
    EXPECT_FALSE(fake.minimized);
    EXPECT_TRUE(fake.visible);

    // Every minimising shows the balloon again; restoring shows none.
    fake.log.clear();
    state.restoreClicked();
    state.restoreClicked();
    state.restoreClicked();
    int balloons = 0;
    for (const auto& line : fake.log)
        balloons += line.starts_with("modify ");
    EXPECT_EQ(balloons, 2);
}

TEST_F(TrayStateTest, RightButtonPopsUpTheMenuAndOtherCodesDoNothing)
{
    start();
    state.notification(kWmRButtonUp);
    EXPECT_THAT(fake.log, ElementsAre("popup"));
    fake.log.clear();
    for (std::uint32_t code : { 0u, 1u, 512u, 513u, 515u, 516u, 518u, 519u, 520u, 514u + 65536u, 1024u })
        state.notification(code);
    EXPECT_THAT(fake.log, IsEmpty());
}

TEST_F(TrayStateTest, AboutFromEitherState)
{
    const std::string box = "box Quorvel: Quorvel软件\r\n\r\n     版本:2.0";
    start();
    state.aboutClicked();
    EXPECT_THAT(fake.log, ElementsAre(box));
    state.restoreClicked();
    fake.log.clear();
    state.aboutClicked();
    EXPECT_THAT(fake.log, ElementsAre(box));
    EXPECT_TRUE(fake.minimized);
}

TEST_F(TrayStateTest, ExitFromTheIconRemovesItWithoutShowingTheWindow)
{
    start();
    state.restoreClicked();
    fake.log.clear();
    state.closeClicked();
    EXPECT_THAT(fake.log, ElementsAre("unload", "delete 软件已经最小化到托盘区!"));
    EXPECT_FALSE(fake.visible);
    EXPECT_EQ(fake.records.back().hWnd, 0x4001u);
    EXPECT_EQ(fake.records.back().uID, 1u);
}

TEST_F(TrayStateTest, WithoutANotificationAreaTheWindowIsNeverHidden)
{
    fake.area = false;
    start();
    EXPECT_TRUE(state.menuFromWindow());

    fake.minimized = true;
    state.resize();
    EXPECT_THAT(fake.log,
        ElementsAre("toggles hidden", "caption \u3000恢\u3000复", "modify 软件已经最小化到托盘区!"));
    fake.minimized = false;
    state.resize();
    fake.log.clear();

    state.restoreClicked();
    EXPECT_THAT(fake.log,
        ElementsAre(
            "minimize", "toggles hidden", "caption \u3000恢\u3000复", "modify 软件已经最小化到托盘区!"));
    EXPECT_TRUE(fake.visible);
    fake.log.clear();
    state.restoreClicked();
    EXPECT_THAT(fake.log, ElementsAre("normal", "caption \u3000最小化", "toggles shown", "show+focus"));
}

TEST_F(TrayStateTest, UnloadBeforeStartUpDeletesAnEmptyRecord)
{
    state.unloaded();
    ASSERT_EQ(fake.records.size(), 1u);
    EXPECT_EQ(fake.records[0].cbSize, 0u);
    EXPECT_FALSE(state.record().trayAdded());
}

} // namespace
