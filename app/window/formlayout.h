// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/write/format.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

// The main window as designed: every control with its container, geometry
// (twips), caption, visibility at start and tab index. The widgets are built
// from this table; nothing here depends on a window system.
namespace quorvel::form {

enum class Kind { Frame, LineEdit, PushButton, MultiLineEdit, ScrollBar, Shape };

// How a multi-line box scrolls and wraps.
enum class Scroll { None, Horizontal, Vertical };

struct Control {
    std::string_view name;
    Kind kind;
    std::string_view container; // "" for the window's client area
    int left, top, width, height;
    std::u16string_view caption; // what the user sees at start
    bool shownAtStart;
    int tabIndex; // -1 for controls that take no focus
    Scroll scroll = Scroll::None;
};

inline constexpr std::u16string_view kCaption = u"Quorvel软件";
inline constexpr std::u16string_view kCopyCaption = u"复制到剪贴板";
inline constexpr std::u16string_view kGenerateCaption = u"生成字模";

// Client area as designed.
inline constexpr int kClientWidth = 9390;
inline constexpr int kClientHeight = 8205;
// At 96 dots per inch: the toolkit's device-independent pixel.
inline constexpr int kTwipsPerPixel = 15;

// Twips (never negative in the layout) to device-independent pixels, to the nearest pixel.
constexpr int pixels(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

// A rectangle of the screen in device-independent pixels.
struct ScreenRect {
    int left, top, width, height;
};

// The frame's top-left corner that centres a window of the given outer size
// (frame included) in the screen's available area; a window larger than the
// area starts at its top or left edge, so that its title bar and input box
// are never above or left of the screen.
constexpr std::pair<int, int> centredIn(const ScreenRect& area, int outerWidth, int outerHeight)
{
    const int x = area.left + (area.width - outerWidth) / 2;
    const int y = area.top + (area.height - outerHeight) / 2;
    return { x < area.left ? area.left : x, y < area.top ? area.top : y };
}

// The input box's face, and the panels' where it is installed.
inline constexpr std::u16string_view kSongFace = u"宋体";

// The faces the text panels ask for, in order: a fixed-pitch face in which a
// double-byte character takes two columns, so that the code list's
// characters stand under their codes as its widths say. The Song faces
// where one is installed, then monospace CJK faces Debian ships
// (fonts-wqy-microhei, fonts-noto-cjk) and Unifont's dual-width one.
inline constexpr std::array<std::u16string_view, 6> kPanelFaces
    = { kSongFace, u"SimSun", u"NSimSun", u"WenQuanYi Micro Hei Mono", u"Noto Sans Mono CJK SC", u"Unifont" };

// The faces that stand in for the input box's 宋体 where it is not
// installed, in order: the Song face under its Latin name, then the Song
// (Ming) designs Debian ships (fonts-arphic-uming, fonts-noto-cjk).
inline constexpr std::array<std::u16string_view, 3> kSongStandIns
    = { u"SimSun", u"AR PL UMing CN", u"Noto Serif CJK SC" };

// The face that stands in for 宋体: nothing when it is installed(), else
// the first of kSongStandIns that is, else nothing.
template <class Installed> std::optional<std::u16string_view> songStandIn(Installed installed)
{
    if (installed(kSongFace))
        return std::nullopt;
    for (const std::u16string_view face : kSongStandIns)
        if (installed(face))
            return face;
    return std::nullopt;
}

// The first of kPanelFaces that fits(face) (installed, and with the widths
// above), or the first of them when none does.
template <class Fits> std::u16string_view panelFace(Fits fits)
{
    for (const std::u16string_view face : kPanelFaces)
        if (fits(face))
            return face;
    return kPanelFaces.front();
}

// The largest size from start down to 1 for which fits(size) holds; 1 when
// none does.
template <class Fits> int largestFitting(int start, Fits fits)
{
    for (int size = start; size > 1; --size)
        if (fits(size))
            return size;
    return 1;
}

// The largest size from start down to 1 at which lines lines of lineHeight(size)
// pixels fit in room pixels (a box's two-line code list above its scroll
// bar); 1 when none does.
template <class LineHeight> int fittingSize(int start, int room, int lines, LineHeight lineHeight)
{
    return largestFitting(start, [&](int size) { return lines * lineHeight(size) <= room; });
}

// clang-format off
inline constexpr std::array<Control, 15> kControls{{
    {"Frame2",      Kind::Frame,         "",          45,   45,   9315, 750,  u"输入汉字",                  true,  8},
    {"Text1",       Kind::LineEdit,      "Frame2",    90,   225,  8010, 375,  u"",                          true,  0},
    {"Command1",    Kind::PushButton,    "Frame2",    8235, 225,  960,  375,  kGenerateCaption,             true,  1},
    {"Frame3(0)",   Kind::Frame,         "",          45,   840,  9315, 1905, panelCaption(Panel::Preview),  true,  7},
    {"HScroll1",    Kind::ScrollBar,     "Frame3(0)", 180,  1530, 8880, 240,  u"",                          false, 6},
    {"Shape1(0)",   Kind::Shape,         "Frame3(0)", 135,  225,  90,   90,   u"",                          false, -1},
    {"Frame3(1)",   Kind::Frame,         "",          45,   6975, 9315, 1140, panelCaption(Panel::Codes),    false, 10},
    {"Text2(0)",    Kind::MultiLineEdit, "Frame3(1)", 45,   315,  9150, 750,  u"",                          true,  3, Scroll::Horizontal},
    {"Command2(0)", Kind::PushButton,    "Frame3(1)", 7605, 0,    1575, 285,  kCopyCaption,                true,  2},
    {"Frame3(2)",   Kind::Frame,         "",          45,   2790, 9315, 2640, panelCaption(Panel::Horizontal), true, 9},
    {"Text2(1)",    Kind::MultiLineEdit, "Frame3(2)", 60,   315,  9150, 2235, u"",                          true,  5, Scroll::Vertical},
    {"Command2(1)", Kind::PushButton,    "Frame3(2)", 7605, 0,    1575, 285,  kCopyCaption,                true,  4},
    {"Frame3(3)",   Kind::Frame,         "",          45,   5475, 9315, 2640, panelCaption(Panel::Vertical), true,  11},
    {"Text2(2)",    Kind::MultiLineEdit, "Frame3(3)", 90,   315,  9105, 2235, u"",                          true,  13, Scroll::Vertical},
    {"Command2(2)", Kind::PushButton,    "Frame3(3)", 7605, 0,    1575, 285,  kCopyCaption,                true,  12},
}};
// clang-format on

// The control of that name; std::nullopt for a name not in the table.
std::optional<Control> control(std::string_view name);

// The frame of a panel, "Frame3(0)" for the preview to "Frame3(3)".
std::string_view panelName(Panel panel);

} // namespace quorvel::form
