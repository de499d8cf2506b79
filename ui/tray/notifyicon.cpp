// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tray/notifyicon.h"

#include <QString>

#include <algorithm>
#include <utility>

namespace quorvel {

namespace {

// How long a balloon stays when the record leaves it to us, and the
// range a record's own uTimeout is held to.
constexpr int kBalloonMs = 10000;
constexpr int kBalloonMaxMs = 30000;

std::vector<QIcon>& iconTable()
{
    static std::vector<QIcon> table;
    return table;
}

QSystemTrayIcon::MessageIcon balloonIcon(std::uint32_t infoFlags)
{
    switch (infoFlags & 0x0F) {
    case kNiifInfo:
        return QSystemTrayIcon::Information;
    case kNiifWarning:
        return QSystemTrayIcon::Warning;
    case kNiifError:
        return QSystemTrayIcon::Critical;
    default:
        return QSystemTrayIcon::NoIcon;
    }
}

} // namespace

NotifyIcon::NotifyIcon(QObject* parent)
    : QObject(parent)
{
}

NotifyIcon::~NotifyIcon()
{
    for (Entry& e : m_entries)
        e.icon->hide();
}

std::uint32_t NotifyIcon::iconHandle(const QIcon& icon)
{
    if (icon.isNull())
        return 0;
    auto& table = iconTable();
    const auto it = std::find_if(
        table.begin(), table.end(), [&](const QIcon& known) { return known.cacheKey() == icon.cacheKey(); });
    if (it != table.end())
        return static_cast<std::uint32_t>(it - table.begin()) + 1;
    table.push_back(icon);
    return static_cast<std::uint32_t>(table.size());
}

QIcon NotifyIcon::iconFromHandle(std::uint32_t handle)
{
    const auto& table = iconTable();
    if (handle == 0 || handle > table.size())
        return {};
    return table[handle - 1];
}

bool NotifyIcon::available() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

NotifyIcon::Entry* NotifyIcon::find(std::uint32_t hWnd, std::uint32_t uID)
{
    const auto it = std::find_if(
        m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.hWnd == hWnd && e.uID == uID; });
    return it == m_entries.end() ? nullptr : &*it;
}

QSystemTrayIcon* NotifyIcon::icon(std::uint32_t hWnd, std::uint32_t uID) const
{
    for (const Entry& e : m_entries)
        if (e.hWnd == hWnd && e.uID == uID)
            return e.icon;
    return nullptr;
}

void NotifyIcon::shellNotifyIcon(std::uint32_t message, const TrayData& data)
{
    // Records of another size are not of the form this layer reads.
    if (data.cbSize != kTrayDataSize)
        return;
    Entry* entry = find(data.hWnd, data.uID);
    switch (message) {
    case kNimAdd: {
        if (entry)
            return;
        Entry added;
        added.hWnd = data.hWnd;
        added.uID = data.uID;
        added.icon = new QSystemTrayIcon(this);
        const std::uint32_t hWnd = data.hWnd;
        const std::uint32_t uID = data.uID;
        connect(added.icon, &QSystemTrayIcon::activated, this, [this, hWnd, uID](auto reason) {
            if (const Entry* e = find(hWnd, uID))
                activated(*e, reason);
        });
        m_entries.push_back(added);
        apply(m_entries.back(), data);
        // A hidden icon shows no balloon, so the balloon comes after show().
        // While balloons are held the icon waits with them, in their order:
        // the notification area's own window is as much of the window's
        // start as the icon theme.
        auto show = [this, hWnd, uID] {
            if (const Entry* e = find(hWnd, uID))
                e->icon->show();
        };
        if (m_holding)
            m_heldBalloons.push_back(std::move(show));
        else
            show();
        balloon(m_entries.back(), data);
        break;
    }
    case kNimModify:
        if (entry) {
            apply(*entry, data);
            balloon(*entry, data);
        }
        break;
    case kNimDelete:
        if (entry) {
            // The delete may come from inside the icon's own mouse handling
            // (exit chosen from its menu), so the object goes later.
            entry->icon->hide();
            entry->icon->deleteLater();
            m_entries.erase(m_entries.begin() + (entry - m_entries.data()));
        }
        break;
    default:
        break;
    }
}

void NotifyIcon::apply(Entry& entry, const TrayData& data)
{
    if (data.uFlags & kNifMessage) {
        entry.hasMessage = true;
        entry.message = data.uCallbackMessage;
    }
    if (data.uFlags & kNifIcon)
        entry.icon->setIcon(iconFromHandle(data.hIcon));
    if (data.uFlags & kNifTip)
        entry.icon->setToolTip(QString::fromStdU16String(trayText(data.szTip)));
}

void NotifyIcon::balloon(Entry& entry, const TrayData& data)
{
    if (!(data.uFlags & kNifInfo))
        return;
    // An empty text asks for no balloon.
    const QString text = QString::fromStdU16String(trayText(data.szInfo));
    if (text.isEmpty())
        return;
    const int ms = data.uTimeout == 0
        ? kBalloonMs
        : static_cast<int>(std::clamp<std::uint32_t>(data.uTimeout, kBalloonMs, kBalloonMaxMs));
    // A held balloon shows only if its icon is still there when released.
    auto show = [this, hWnd = entry.hWnd, uID = entry.uID,
                    title = QString::fromStdU16String(trayText(data.szInfoTitle)), text,
                    kind = balloonIcon(data.dwInfoFlags), ms] {
        if (const Entry* e = find(hWnd, uID))
            e->icon->showMessage(title, text, kind, ms);
    };
    if (m_holding)
        m_heldBalloons.push_back(std::move(show));
    else
        show();
}

void NotifyIcon::releaseBalloons()
{
    m_holding = false;
    for (auto& show : std::exchange(m_heldBalloons, {}))
        show();
}

void NotifyIcon::activated(const Entry& entry, QSystemTrayIcon::ActivationReason reason)
{
    if (!entry.hasMessage)
        return;
    std::uint32_t code = 0;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        code = kWmLButtonUp;
        break;
    case QSystemTrayIcon::Context:
        code = kWmRButtonUp;
        break;
    case QSystemTrayIcon::DoubleClick:
        // The toolkit reports the second press of a double click as the
        // double click alone; the button is still released after it, as
        // after any press, so both messages follow.
        emit callback(entry.hWnd, entry.uID, entry.message, kWmLButtonDblClk);
        code = kWmLButtonUp;
        break;
    case QSystemTrayIcon::MiddleClick:
        code = kWmMButtonUp;
        break;
    default:
        return;
    }
    emit callback(entry.hWnd, entry.uID, entry.message, code);
}

} // namespace quorvel
