// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/tray/traystate.h"
#include "ui/tray/notifyicon.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace quorvel {

// The main window's notification-area icon: TrayState over the window's
// widgets and a notification area (our NotifyIcon unless one is given).
// The window passes in its resize events, its balloon texts and its menu
// items; the icon's mouse events reach TrayState through the icon's own
// callback and never through the window's mouse handling.
class WindowTray : public QObject, private TrayWindow {
    Q_OBJECT

public:
    struct Menu {
        QMenu* menu = nullptr;
        // In menu order: PreView, NeiMa, 240128, 12864.
        std::array<QAction*, 4> toggles {};
        QAction* restore = nullptr;
        // Items that follow the toggles: shown and hidden with them.
        std::vector<QAction*> withToggles {};
    };
    using InformationBox = std::function<void(const QString& text, const QString& title)>;

    WindowTray(QWidget* window, Menu menu, InformationBox box, NotifyArea* area = nullptr);
    ~WindowTray() override;

    TrayState& state() { return m_state; }
    // Our own notification area, or null when another was given.
    NotifyIcon* notifyIcon() const { return m_ownArea.get(); }
    std::uint32_t handle() const { return m_handle; }

    // The window's size or state changed.
    void windowResized();
    // The window has been painted for the first time: balloons held until
    // then pop up.
    void windowPainted();
    // TrayShowInfo.
    void showInfo(const QString& info);
    // The menu's restore, about and exit items.
    void restore() { m_state.restoreClicked(); }
    void about() { m_state.aboutClicked(); }
    void close() { m_state.closeClicked(); }
    // Whether a right click in the window is to open the menu.
    bool menuFromWindow() const { return m_state.menuFromWindow(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // TrayWindow
    std::u16string caption() const override;
    std::uint32_t windowHandle() const override { return m_handle; }
    std::uint32_t iconHandle() const override;
    bool isMinimized() const override;
    void setMinimized(bool minimized) override;
    void hideWindow() override;
    void showWindow() override;
    void setRestoreCaption(std::u16string_view caption) override;
    void setTogglesVisible(bool visible) override;
    void popupMenu() override;
    void informationBox(std::u16string_view text, std::u16string_view title) override;
    void unload() override;

    void iconCallback(quint32 hWnd, quint32 uID, quint32 message, quint32 lParam);

    QWidget* m_window;
    Menu m_menu;
    InformationBox m_box;
    std::unique_ptr<NotifyIcon> m_ownArea;
    NotifyArea* m_area;
    TrayState m_state;
    std::uint32_t m_handle;
    // Hidden into the icon by us: the window then counts as minimised
    // whatever the window system reports for a withdrawn window.
    bool m_inTray = false;
    // Inside our own change of the window's state, and whether it raised
    // the resize handling.
    bool m_ownChange = false;
    bool m_resizeSeen = false;
    bool m_unloaded = false;
};

} // namespace quorvel
