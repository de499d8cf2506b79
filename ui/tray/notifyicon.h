// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/tray/traydata.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

#include <cstdint>
#include <functional>
#include <vector>

namespace quorvel {

// Our stand-in for the shell's notify-icon call, on QSystemTrayIcon. It takes
// kNimAdd, kNimModify and kNimDelete with the 488-byte record, finds an icon
// by hWnd and uID, and applies the fields that uFlags names: the icon, the
// tip, the callback message and the balloon. Mouse events over an icon come
// back through callback() only, never as pointer movement over a window.
class NotifyIcon : public QObject, public NotifyArea {
    Q_OBJECT

public:
    explicit NotifyIcon(QObject* parent = nullptr);
    ~NotifyIcon() override;

    void shellNotifyIcon(std::uint32_t message, const TrayData& data) override;
    bool available() const override;

    // The handle by which a record names an icon picture, and back; 0 is no picture.
    static std::uint32_t iconHandle(const QIcon& icon);
    static QIcon iconFromHandle(std::uint32_t handle);

    // The icon that a record added, or null.
    QSystemTrayIcon* icon(std::uint32_t hWnd, std::uint32_t uID) const;

    // Balloons asked for while held wait until released, in their order,
    // and so does showing an icon added meanwhile. The window holds them
    // until its first paint: finding a balloon's icon in the icon theme costs
    // as much as the rest of its start-up after the toolkit's own, showing
    // the icon a few milliseconds more, and a balloon only pops up from the
    // event loop anyway.
    void holdBalloons() { m_holding = true; }
    void releaseBalloons();

signals:
    // The icon's callback message for a mouse event: lParam carries the
    // event's number (514 left button up, 517 right button up, 520 middle
    // button up; the second click of a double click gives 515, then 514).
    void callback(quint32 hWnd, quint32 uID, quint32 message, quint32 lParam);

private:
    struct Entry {
        std::uint32_t hWnd = 0;
        std::uint32_t uID = 0;
        bool hasMessage = false;
        std::uint32_t message = 0;
        QSystemTrayIcon* icon = nullptr;
    };

    Entry* find(std::uint32_t hWnd, std::uint32_t uID);
    void apply(Entry& entry, const TrayData& data);
    void balloon(Entry& entry, const TrayData& data);
    void activated(const Entry& entry, QSystemTrayIcon::ActivationReason reason);

    std::vector<Entry> m_entries;
    bool m_holding = false;
    std::vector<std::function<void()>> m_heldBalloons;
};

} // namespace quorvel
