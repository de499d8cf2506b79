// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tray/traydata.h"

#include "platform/cp936.h"

#include <algorithm>
#include <cstring>

namespace quorvel {

namespace {

void putNumber(std::array<std::uint8_t, kTrayDataSize>& out, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <std::size_t N>
void putText(std::array<std::uint8_t, kTrayDataSize>& out, std::size_t offset, const char (&field)[N])
{
    std::memcpy(out.data() + offset, field, N);
}

} // namespace

void setTrayText(char* field, std::size_t size, std::u16string_view text)
{
    if (size == 0)
        return;
    std::fill(field, field + size, '\0');
    const std::string bytes = cp936::encode(text);
    const std::size_t room = size - 1;
    std::size_t used = 0;
    while (used < bytes.size()) {
        const std::size_t width = cp936::isLeadByte(static_cast<unsigned char>(bytes[used])) ? 2 : 1;
        if (used + width > room || used + width > bytes.size())
            break;
        used += width;
    }
    std::memcpy(field, bytes.data(), used);
}

std::u16string trayText(const char* field, std::size_t size)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < size && field[i] != '\0') {
        const auto b = static_cast<unsigned char>(field[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char16_t>(b));
            ++i;
        } else if (b == 0x80) {
            out.push_back(u'\u20AC');
            ++i;
        } else if (cp936::isLeadByte(b) && i + 1 < size
            && cp936::isTrailByte(static_cast<unsigned char>(field[i + 1]))) {
            const auto trail = static_cast<unsigned char>(field[i + 1]);
            const char16_t c = cp936::character(static_cast<std::uint16_t>(b << 8 | trail));
            out.push_back(c != 0 ? c : u'\uFFFD');
            i += 2;
        } else {
            out.push_back(u'\uFFFD');
            ++i;
        }
    }
    return out;
}

std::array<std::uint8_t, kTrayDataSize> trayBytes(const TrayData& d)
{
    std::array<std::uint8_t, kTrayDataSize> out {};
    putNumber(out, offsetof(TrayData, cbSize), d.cbSize);
    putNumber(out, offsetof(TrayData, hWnd), d.hWnd);
    putNumber(out, offsetof(TrayData, uID), d.uID);
    putNumber(out, offsetof(TrayData, uFlags), d.uFlags);
    putNumber(out, offsetof(TrayData, uCallbackMessage), d.uCallbackMessage);
    putNumber(out, offsetof(TrayData, hIcon), d.hIcon);
    putText(out, offsetof(TrayData, szTip), d.szTip);
    putNumber(out, offsetof(TrayData, dwState), d.dwState);
    putNumber(out, offsetof(TrayData, dwStateMask), d.dwStateMask);
    putText(out, offsetof(TrayData, szInfo), d.szInfo);
    putNumber(out, offsetof(TrayData, uTimeout), d.uTimeout);
    putText(out, offsetof(TrayData, szInfoTitle), d.szInfoTitle);
    putNumber(out, offsetof(TrayData, dwInfoFlags), d.dwInfoFlags);
    return out;
}

void fillTrayData(TrayData& data, std::uint32_t hWnd, std::uint32_t hIcon, std::u16string_view caption,
    std::u16string_view info)
{
    data.cbSize = kTrayDataSize;
    data.hWnd = hWnd;
    data.uID = kTrayIconId;
    data.uFlags = kTrayFlags;
    data.uCallbackMessage = kWmMouseMove;
    data.hIcon = hIcon;
    setTrayText(data.szTip, caption);
    data.dwInfoFlags = kNiifInfo;
    std::u16string title(caption);
    title += u"提示您";
    setTrayText(data.szInfoTitle, title);
    setTrayText(data.szInfo, info);
}

void TrayRecord::trayShowInfo(NotifyArea& area, std::uint32_t hWnd, std::uint32_t hIcon,
    std::u16string_view caption, std::u16string_view info)
{
    fillTrayData(m_data, hWnd, hIcon, caption, info);
    if (m_added) {
        area.shellNotifyIcon(kNimModify, m_data);
    } else {
        area.shellNotifyIcon(kNimAdd, m_data);
        m_added = true;
    }
}

void TrayRecord::remove(NotifyArea& area) const
{
    area.shellNotifyIcon(kNimDelete, m_data);
}

} // namespace quorvel
