// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/tray/traydata.h"
#include "quorvel/version.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

// What the tray handling needs of the main window. The window implements it
// over its widgets; tests use a fake.
class TrayWindow {
public:
    virtual ~TrayWindow() = default;
    virtual std::u16string caption() const = 0;
    virtual std::uint32_t windowHandle() const = 0;
    virtual std::uint32_t iconHandle() const = 0;
    virtual bool isMinimized() const = 0;
    // Changing the state raises the window's resize handling before it returns.
    virtual void setMinimized(bool minimized) = 0;
    virtual void hideWindow() = 0;
    // Shows the window (not modal) and gives it the keyboard focus.
    virtual void showWindow() = 0;
    virtual void setRestoreCaption(std::u16string_view caption) = 0;
    // Hides or shows the four panel toggles of the pop-up menu.
    virtual void setTogglesVisible(bool visible) = 0;
    // Pops up the menu at the pointer; modal, the chosen item runs before it returns.
    virtual void popupMenu() = 0;
    // A modal box with the information icon and a single OK button.
    virtual void informationBox(std::u16string_view text, std::u16string_view title) = 0;
    // Unloads the window; its unload handling runs and the program ends.
    virtual void unload() = 0;
};

// The window's two visible states, the icon's notifications and the menu's
// restore, about and exit items. Where there is no notification area the
// window is never hidden: minimising leaves it on the taskbar, and the menu
// opens from a right click in the window instead.
class TrayState {
public:
    static constexpr std::u16string_view kMinimizeCaption = u"\u3000最小化";
    static constexpr std::u16string_view kRestoreCaption = u"\u3000恢\u3000复";
    static constexpr std::u16string_view kMinimizedInfo = u"软件已经最小化到托盘区!";
    static constexpr std::u16string_view kAboutTitle = u"Quorvel";
    static constexpr std::u16string_view kVersionLine = u"     版本:" QUORVEL_VERSION;

    TrayState(TrayWindow& window, NotifyArea& area);

    // Adds the icon with a balloon showing info, or updates it once added.
    void trayShowInfo(std::u16string_view info);
    // The window's size or state changed (also when first shown).
    void resize();
    // A notification from the icon: the mouse event's number.
    void notification(std::uint32_t code);
    void restoreClicked();
    void aboutClicked();
    void closeClicked();
    // The window is unloading: the icon goes.
    void unloaded();

    // True when the pop-up menu must also open from a right click in the
    // window, because there is no icon to reach it from.
    bool menuFromWindow() const { return !m_area.available(); }

    static std::u16string aboutText(std::u16string_view caption);

    const TrayRecord& record() const { return m_record; }

private:
    TrayWindow& m_window;
    NotifyArea& m_area;
    TrayRecord m_record;
};

} // namespace quorvel
