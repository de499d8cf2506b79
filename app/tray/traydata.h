// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

// The notification-area record in its 488-byte ANSI form. Numbers are
// little-endian unsigned 32-bit integers, handles are 32 bits, and the
// texts are code page 936 bytes ending in a NUL. The layout has no padding,
// so on a little-endian machine the struct's bytes are the record's bytes;
// trayBytes() writes them explicitly for any machine.
struct TrayData {
    std::uint32_t cbSize = 0;
    std::uint32_t hWnd = 0;
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    std::uint32_t hIcon = 0;
    char szTip[128] = {};
    std::uint32_t dwState = 0;
    std::uint32_t dwStateMask = 0;
    char szInfo[256] = {};
    std::uint32_t uTimeout = 0;
    char szInfoTitle[64] = {};
    std::uint32_t dwInfoFlags = 0;
};

inline constexpr std::size_t kTrayDataSize = 488;
static_assert(sizeof(TrayData) == kTrayDataSize);
static_assert(offsetof(TrayData, hWnd) == 4);
static_assert(offsetof(TrayData, uID) == 8);
static_assert(offsetof(TrayData, uFlags) == 12);
static_assert(offsetof(TrayData, uCallbackMessage) == 16);
static_assert(offsetof(TrayData, hIcon) == 20);
static_assert(offsetof(TrayData, szTip) == 24);
static_assert(offsetof(TrayData, dwState) == 152);
static_assert(offsetof(TrayData, dwStateMask) == 156);
static_assert(offsetof(TrayData, szInfo) == 160);
static_assert(offsetof(TrayData, uTimeout) == 416);
static_assert(offsetof(TrayData, szInfoTitle) == 420);
static_assert(offsetof(TrayData, dwInfoFlags) == 484);

// The shell's numbers, named after its constants (NIM_ADD, NIF_TIP,
// WM_MOUSEMOVE and so on) but spelt apart from them: <windows.h> defines those
// as macros, which would rewrite any declaration of the same name.

// Messages of the notify-icon call.
inline constexpr std::uint32_t kNimAdd = 0;
inline constexpr std::uint32_t kNimModify = 1;
inline constexpr std::uint32_t kNimDelete = 2;

// Bits of uFlags: which fields of the record are meant.
inline constexpr std::uint32_t kNifMessage = 1;
inline constexpr std::uint32_t kNifIcon = 2;
inline constexpr std::uint32_t kNifTip = 4;
inline constexpr std::uint32_t kNifInfo = 16;

// dwInfoFlags: the balloon's icon.
inline constexpr std::uint32_t kNiifNone = 0;
inline constexpr std::uint32_t kNiifInfo = 1;
inline constexpr std::uint32_t kNiifWarning = 2;
inline constexpr std::uint32_t kNiifError = 3;

// Mouse message numbers; the icon's callback message is WM_MOUSEMOVE and
// carries the event's own number.
inline constexpr std::uint32_t kWmMouseMove = 512;
inline constexpr std::uint32_t kWmLButtonDown = 513;
inline constexpr std::uint32_t kWmLButtonUp = 514;
inline constexpr std::uint32_t kWmLButtonDblClk = 515;
inline constexpr std::uint32_t kWmRButtonDown = 516;
inline constexpr std::uint32_t kWmRButtonUp = 517;
inline constexpr std::uint32_t kWmMButtonUp = 520;

inline constexpr std::uint32_t kTrayIconId = 1;
inline constexpr std::uint32_t kTrayFlags = kNifMessage | kNifIcon | kNifTip | kNifInfo;

// Writes text into a fixed text field in code page 936: the bytes, then a NUL,
// the rest of the field zero. Text that does not fit is cut at the last whole
// character before the NUL, so no double-byte character is ever split.
void setTrayText(char* field, std::size_t size, std::u16string_view text);

template <std::size_t N> void setTrayText(char (&field)[N], std::u16string_view text)
{
    setTrayText(field, N, text);
}

// Reads a text field back: the bytes up to the first NUL (or the field's end)
// in code page 936; a byte pair that is no character gives U+FFFD.
std::u16string trayText(const char* field, std::size_t size);

template <std::size_t N> std::u16string trayText(const char (&field)[N])
{
    return trayText(field, N);
}

// The record's 488 bytes, numbers written little-endian.
std::array<std::uint8_t, kTrayDataSize> trayBytes(const TrayData& data);

// The record as the window's TrayShowInfo fills it: every field of the table
// set afresh, the caption read again on each call.
void fillTrayData(TrayData& data, std::uint32_t hWnd, std::uint32_t hIcon, std::u16string_view caption,
    std::u16string_view info);

// What the program asks of the notification area: our stand-in for the
// shell's notify-icon call, and whether there is an area to put an icon in.
class NotifyArea {
public:
    virtual ~NotifyArea() = default;
    // Takes kNimAdd, kNimModify or kNimDelete and the record. Like the shell
    // call, its outcome is not reported.
    virtual void shellNotifyIcon(std::uint32_t message, const TrayData& data) = 0;
    virtual bool available() const = 0;
};

// TrayData with TrayAdded: the first TrayShowInfo adds the icon, every later
// one modifies it, whatever the outcome of the first.
class TrayRecord {
public:
    void trayShowInfo(NotifyArea& area, std::uint32_t hWnd, std::uint32_t hIcon, std::u16string_view caption,
        std::u16string_view info);
    // Deletes the icon with the record as last filled.
    void remove(NotifyArea& area) const;

    bool trayAdded() const { return m_added; }
    const TrayData& data() const { return m_data; }

private:
    TrayData m_data;
    bool m_added = false;
};

} // namespace quorvel
