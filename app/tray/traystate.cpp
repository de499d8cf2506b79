// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tray/traystate.h"

namespace quorvel {

TrayState::TrayState(TrayWindow& window, NotifyArea& area)
    : m_window(window)
    , m_area(area)
{
}

std::u16string TrayState::aboutText(std::u16string_view caption)
{
    std::u16string text(caption);
    text += u"\r\n\r\n";
    text += kVersionLine;
    return text;
}

void TrayState::trayShowInfo(std::u16string_view info)
{
    m_record.trayShowInfo(m_area, m_window.windowHandle(), m_window.iconHandle(), m_window.caption(), info);
}

void TrayState::resize()
{
    if (m_window.isMinimized()) {
        m_window.setTogglesVisible(false);
        // Without a notification area a hidden window could not be found
        // again; it stays minimised on the taskbar.
        if (m_area.available())
            m_window.hideWindow();
        m_window.setRestoreCaption(kRestoreCaption);
        trayShowInfo(kMinimizedInfo);
    } else {
        m_window.setRestoreCaption(kMinimizeCaption);
        m_window.setTogglesVisible(true);
    }
}

void TrayState::notification(std::uint32_t code)
{
    if (code == kWmLButtonUp)
        restoreClicked();
    else if (code == kWmRButtonUp)
        m_window.popupMenu();
}

void TrayState::restoreClicked()
{
    if (!m_window.isMinimized()) {
        m_window.setMinimized(true);
        if (m_area.available())
            m_window.hideWindow();
    } else {
        m_window.setMinimized(false);
        m_window.showWindow();
    }
}

void TrayState::aboutClicked()
{
    m_window.informationBox(aboutText(m_window.caption()), kAboutTitle);
}

void TrayState::closeClicked()
{
    m_window.unload();
}

void TrayState::unloaded()
{
    m_record.remove(m_area);
}

} // namespace quorvel
