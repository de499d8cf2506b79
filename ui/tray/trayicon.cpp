// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tray/trayicon.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace quorvel {

namespace {

// Handles by which the records name their windows; only the
// notification layer reads them back.
// The longest a balloon waits for the window's first paint.
constexpr int kBalloonHoldMs = 2000;

std::uint32_t nextWindowHandle()
{
    static std::uint32_t last = 0x10000;
    return ++last;
}

} // namespace

WindowTray::WindowTray(QWidget* window, Menu menu, InformationBox box, NotifyArea* area)
    : QObject(window)
    , m_window(window)
    , m_menu(menu)
    , m_box(std::move(box))
    , m_ownArea(area ? nullptr : std::make_unique<NotifyIcon>())
    , m_area(area ? area : m_ownArea.get())
    , m_state(*this, *m_area)
    , m_handle(nextWindowHandle())
{
    // Queued, so that the icon's own mouse handling has finished before the
    // window is hidden or a menu pops up.
    if (auto* icon = dynamic_cast<NotifyIcon*>(m_area))
        connect(icon, &NotifyIcon::callback, this, &WindowTray::iconCallback, Qt::QueuedConnection);
    m_window->installEventFilter(this);
    if (m_ownArea) {
        m_ownArea->holdBalloons();
        // Should the window never be painted, the balloons still come.
        QTimer::singleShot(kBalloonHoldMs, this, &WindowTray::windowPainted);
    }
}

WindowTray::~WindowTray() = default;

void WindowTray::iconCallback(quint32 hWnd, quint32, quint32 message, quint32 lParam)
{
    // The record asks for kWmMouseMove with the mouse event's number in the
    // low word; it arrives here and nowhere else.
    if (hWnd != m_handle || message != kWmMouseMove || m_unloaded)
        return;
    m_state.notification(lParam & 0xFFFF);
}

void WindowTray::windowPainted()
{
    // Once the window is gone, no balloon comes up any more: a window shown
    // at that moment could keep the program from ending.
    if (m_ownArea && !m_unloaded)
        m_ownArea->releaseBalloons();
}

void WindowTray::windowResized()
{
    if (m_ownChange)
        m_resizeSeen = true;
    else if (m_inTray)
        // A window withdrawn into the icon may still hear from the window
        // system; only our own restore brings it back.
        return;
    m_state.resize();
}

void WindowTray::showInfo(const QString& info)
{
    m_state.trayShowInfo(info.toStdU16String());
}

bool WindowTray::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the window (close box or the exit item) unloads it: the icon goes.
    if (watched == m_window && event->type() == QEvent::Close && !m_unloaded) {
        m_unloaded = true;
        m_state.unloaded();
        // The toolkit ends the program when its last shown window closes; a
        // window closed from the icon's menu is not shown, so the program
        // ends here, as it does when the only window goes.
        if (!m_window->isVisible() && m_window->testAttribute(Qt::WA_QuitOnClose)
            && QGuiApplication::quitOnLastWindowClosed())
            QCoreApplication::quit();
    }
    return QObject::eventFilter(watched, event);
}

std::u16string WindowTray::caption() const
{
    return m_window->windowTitle().toStdU16String();
}

std::uint32_t WindowTray::iconHandle() const
{
    return NotifyIcon::iconHandle(m_window->windowIcon());
}

bool WindowTray::isMinimized() const
{
    return m_inTray || m_window->isMinimized();
}

void WindowTray::setMinimized(bool minimized)
{
    if (minimized && m_area->available()) {
        // Into the icon the window is only withdrawn: a window system asked
        // to iconify a window that is withdrawn at once may map it iconic
        // again when it is next shown.
        hideWindow();
        m_state.resize();
        return;
    }
    if (!minimized)
        m_inTray = false;
    const Qt::WindowStates now = m_window->windowState();
    m_ownChange = true;
    m_resizeSeen = false;
    if (minimized != m_window->isMinimized())
        m_window->setWindowState(minimized ? (now | Qt::WindowMinimized) : (now & ~Qt::WindowMinimized));
    m_ownChange = false;
    // The resize handling runs inside the change, as the window relies on,
    // also where the toolkit sends no state change.
    if (!m_resizeSeen)
        m_state.resize();
}

void WindowTray::hideWindow()
{
    m_inTray = true;
    m_window->hide();
}

void WindowTray::showWindow()
{
    m_inTray = false;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void WindowTray::setRestoreCaption(std::u16string_view caption)
{
    m_menu.restore->setText(QStringView(caption).toString());
}

void WindowTray::setTogglesVisible(bool visible)
{
    // The items after the toggles first, then 12864, 240128, NeiMa, PreView:
    // the reverse of the menu's order.
    for (auto it = m_menu.withToggles.rbegin(); it != m_menu.withToggles.rend(); ++it)
        (*it)->setVisible(visible);
    for (auto it = m_menu.toggles.rbegin(); it != m_menu.toggles.rend(); ++it)
        (*it)->setVisible(visible);
}

void WindowTray::popupMenu()
{
    m_menu.menu->exec(QCursor::pos());
}

void WindowTray::informationBox(std::u16string_view text, std::u16string_view title)
{
    m_box(QStringView(text).toString(), QStringView(title).toString());
}

void WindowTray::unload()
{
    m_window->close();
}

} // namespace quorvel
