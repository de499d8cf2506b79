// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/formlayout.h"
#include "app/window/windowstate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quorvel {
namespace {

constexpr Panel Preview = Panel::Preview, CodeList = Panel::Codes, Horizontal = Panel::Horizontal,
                Vertical = Panel::Vertical;

struct Tops {
    std::vector<int> top; // every panel's Top, shown or not
    int outer;
};

Tops tops(const WindowState& s)
{
    Tops t { {}, s.outerHeight().value_or(-1) };
    for (Panel p : kPanels)
        t.top.push_back(s.panelTop(p));
    return t;
}

TEST(WindowState, StartsWithTheDesignedPanelsAndNoRestack)
{
    WindowState s;
    EXPECT_TRUE(s.panelShown(Preview));
    EXPECT_FALSE(s.panelShown(CodeList));
    EXPECT_TRUE(s.panelShown(Horizontal));
    EXPECT_TRUE(s.panelShown(Vertical));
    EXPECT_EQ(tops(s).top, (std::vector<int> { 840, 6975, 2790, 5475 }));
    EXPECT_FALSE(s.outerHeight().has_value()) << "the designed client height holds until the first toggle";
    EXPECT_FALSE(s.inputSelected());
}

TEST(WindowState, AdjustStacksTheShownPanelsAndFitsTheHeight)
{
    struct Case {
        const char* what;
        std::vector<Panel> toggles;
        std::vector<int> top;
        int outer;
    };
    // clang-format off
    const std::vector<Case> cases{
        {"code list shown too",       {CodeList},                                 {840, 2790, 3975, 6660}, 9750},
        {"preview hidden",            {Preview},                                  {840, 6975, 840, 3525},  6615},
        {"every panel hidden",        {Preview, Horizontal, Vertical},            {840, 6975, 840, 840},   1245},
        {"designed set, toggled twice", {Vertical, Vertical},                     {840, 6975, 2790, 5475}, 8565},
        {"only the code list",        {Preview, Horizontal, Vertical, CodeList},  {840, 840, 840, 840},    2430},
        {"only the vertical bytes",   {Preview, Horizontal},                      {840, 6975, 840, 840},   3930},
        // A hidden panel keeps its Top; shown again it is placed by the restack.
        {"preview hidden and back",   {Preview, Preview},                         {840, 6975, 2790, 5475}, 8565},
        {"all four, then preview off", {CodeList, Preview},                       {840, 840, 2025, 4710},  7800},
    };
    // clang-format on
    for (const Case& c : cases) {
        WindowState s;
        for (Panel panel : c.toggles)
            s.toggle(panel);
        const Tops t = tops(s);
        EXPECT_EQ(t.top, c.top) << c.what;
        EXPECT_EQ(t.outer, c.outer) << c.what;
    }
}

TEST(WindowState, HiddenPanelKeepsTheTopItLastHad)
{
    WindowState s;
    s.toggle(Preview); // panel 2 moves up to 840
    s.toggle(Horizontal); // hidden at 840
    s.toggle(Preview); // preview back: panel 3 under it, panel 2 untouched
    EXPECT_EQ(tops(s).top, (std::vector<int> { 840, 6975, 840, 2790 }));
    EXPECT_EQ(*s.outerHeight(), 5880);
}

TEST(WindowState, ToggleCaptionsFollowThePanels)
{
    WindowState s;
    EXPECT_EQ(s.toggleCaption(Preview), u"√预　览");
    EXPECT_EQ(s.toggleCaption(CodeList), u"　内　码");
    EXPECT_EQ(s.toggleCaption(Horizontal), u"√240X128");
    EXPECT_EQ(s.toggleCaption(Vertical), u"√128X64");

    s.toggle(CodeList);
    EXPECT_EQ(s.toggleCaption(CodeList), u"√内　码");
    s.toggle(Preview);
    EXPECT_EQ(s.toggleCaption(Preview), std::u16string(u"\u3000") + u"预　览");

    for (Panel panel : kTextPanels)
        s.toggle(panel);
    for (Panel panel : kPanels) {
        EXPECT_FALSE(s.panelShown(panel));
        EXPECT_EQ(s.toggleCaption(panel).front(), u'\u3000') << panelName(panel);
    }
}

TEST(WindowState, SelectAllOnceUntilTheBoxLosesTheFocus)
{
    WindowState s;
    EXPECT_TRUE(s.inputClicked()) << "first click selects all";
    EXPECT_TRUE(s.inputSelected());
    EXPECT_FALSE(s.inputClicked()) << "second click places the caret";
    EXPECT_FALSE(s.inputClicked());
    s.inputLostFocus();
    EXPECT_FALSE(s.inputSelected());
    EXPECT_TRUE(s.inputClicked()) << "after tabbing away and back";
}

TEST(WindowState, EmptySelectionClearsTheInputOrFocusesIt)
{
    EXPECT_EQ(emptySelectionAction(u""), EmptySelection::FocusInput);
    EXPECT_EQ(emptySelectionAction(u"abc 123"), EmptySelection::ClearInput);
    EXPECT_EQ(emptySelectionAction(u" "), EmptySelection::ClearInput);
}

// The design table: what the widgets are built from.
TEST(FormLayout, ControlsLieInsideTheirContainers)
{
    for (const form::Control& c : form::kControls) {
        int width = form::kClientWidth, height = form::kClientHeight;
        if (!c.container.empty()) {
            const auto box = form::control(c.container);
            ASSERT_TRUE(box) << c.name;
            width = box->width;
            height = box->height;
        }
        EXPECT_GE(c.left, 0) << c.name;
        EXPECT_GE(c.top, 0) << c.name;
        EXPECT_LE(c.left + c.width, width) << c.name;
        EXPECT_LE(c.top + c.height, height) << c.name;
        // Whole pixels at 96 dots per inch.
        for (int v : { c.left, c.top, c.width, c.height })
            EXPECT_EQ(v % form::kTwipsPerPixel, 0) << c.name;
    }
}

TEST(FormLayout, TabOrderIsUniqueAndStartsInTheInputBox)
{
    std::set<int> seen;
    for (const form::Control& c : form::kControls) {
        if (c.tabIndex >= 0) {
            EXPECT_TRUE(seen.insert(c.tabIndex).second) << c.name;
        }
    }
    EXPECT_EQ(form::control("Text1")->tabIndex, 0);
    EXPECT_EQ(form::control("Command1")->tabIndex, 1);
    EXPECT_FALSE(form::control("Nothing").has_value());
}

TEST(FormLayout, DesignedPanelsMatchTheRestackOfTheDesignedSet)
{
    // The bottom of the last shown panel as designed lies 90 above the
    // designed client bottom; a restack of the same set gives the same Tops.
    WindowState s;
    s.toggle(Preview);
    s.toggle(Preview);
    for (Panel p : kPanels)
        EXPECT_EQ(s.panelTop(p), form::control(form::panelName(p))->top) << form::panelName(p);
    EXPECT_EQ(form::pixels(form::kClientWidth), 626);
    EXPECT_EQ(form::pixels(form::kClientHeight), 547);
    EXPECT_EQ(form::pixels(7), 0);
    EXPECT_EQ(form::pixels(8), 1);
}

} // namespace
} // namespace quorvel
