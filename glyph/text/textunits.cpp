// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/text/textunits.h"

#include <cstdio>

namespace quorvel::text {
namespace {

// Writes c's UTF-16 units (a surrogate pair beyond the BMP) at p and returns their end.
char16_t* writeCharacter(char16_t* p, char32_t c)
{
    if (c >= 0x10000) {
        c -= 0x10000;
        *p++ = static_cast<char16_t>(0xD800 + (c >> 10));
        *p++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        *p++ = static_cast<char16_t>(c);
    }
    return p;
}

} // namespace

void appendUnit(std::string& out, char16_t unit)
{
    char bytes[3];
    out.append(bytes, static_cast<std::size_t>(writeUnit(bytes, unit) - bytes));
}

char* writeUnit(char* p, char16_t unit)
{
    // A surrogate half on its own has no UTF-8 form; writing its bits would give invalid UTF-8.
    const unsigned u = isSurrogate(unit) ? 0xFFFD : unit;
    if (u < 0x80) {
        *p++ = static_cast<char>(u);
    } else if (u < 0x800) {
        *p++ = static_cast<char>(0xC0 | u >> 6);
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        *p++ = static_cast<char>(0xE0 | u >> 12);
        *p++ = static_cast<char>(0x80 | (u >> 6 & 0x3F));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    return p;
}

void appendText(std::string& out, std::u16string_view s)
{
    out += toUtf8(s);
}

std::string grouped(std::uint64_t n)
{
    // Built forwards rather than by inserting commas, which GCC 12 warns about (-Wrestrict).
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

void appendCharacter(std::u16string& out, char32_t c)
{
    char16_t units[2];
    out.append(units, static_cast<std::size_t>(writeCharacter(units, c) - units));
}

std::string codePoint(char32_t c)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return code;
}

bool unshowable(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || isSurrogate(c);
}

std::string toUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size() * 3);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char32_t u = s[i];
        if (isHighSurrogate(u) && i + 1 < s.size() && isLowSurrogate(s[i + 1])) {
            const char32_t cp = joinSurrogates(u, s[i + 1]);
            out.push_back(static_cast<char>(0xF0 | cp >> 18));
            out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
            ++i;
        } else if (isSurrogate(u)) {
            appendUnit(out, u'\uFFFD');
        } else {
            appendUnit(out, static_cast<char16_t>(u));
        }
    }
    return out;
}

UnitsWritten writeUtf8Units(std::string_view bytes, char16_t* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned b = p[i];
        if (b < 0x80) {
            *out++ = static_cast<char16_t>(b);
            ++i;
            continue;
        }
        // Three bytes whose lead (E1-EF but ED) rules out both a too-long
        // form and a surrogate (all of Chinese text), each of the other two
        // 80-BF: the unit straight from the bytes.
        if (i + 2 < n && b - 0xE1 <= 0xEF - 0xE1 && b != 0xED
            && ((p[i + 1] ^ 0x80) | (p[i + 2] ^ 0x80)) < 0x40) {
            *out++ = static_cast<char16_t>((b & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F));
            i += 3;
            continue;
        }
        int len;
        char32_t cp;
        char32_t min;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2, cp = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3, cp = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4, cp = b & 0x07, min = 0x10000;
        } else {
            return { out, static_cast<long long>(i) };
        }
        if (i + len > n)
            return { out, static_cast<long long>(i) };
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return { out, static_cast<long long>(i) };
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || isSurrogate(cp))
            return { out, static_cast<long long>(i) };
        out = writeCharacter(out, cp);
        i += static_cast<std::size_t>(len);
    }
    return { out, -1 };
}

long long appendUtf8(std::string_view bytes, std::u16string& text)
{
    // Written in place, with no check per unit, then cut to what was
    // written (also where a bad byte stops it). Never more units than bytes:
    // a short text is given that room at once; a long one counts one unit
    // per byte that is no continuation byte, and a second for each four-byte
    // lead, a third of the bytes for Chinese text, not all.
    constexpr std::size_t kShortBytes = 256 * 1024;
    std::size_t room = bytes.size();
    if (room > kShortBytes) {
        room = 0;
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            room += static_cast<std::size_t>((b & 0xC0) != 0x80) + static_cast<std::size_t>(b >= 0xF0);
        }
    }
    const std::size_t start = text.size();
    text.resize(start + room);
    const UnitsWritten written = writeUtf8Units(bytes, text.data() + start);
    text.resize(static_cast<std::size_t>(written.end - text.data()));
    return written.errorOffset;
}

Utf16Result fromUtf8(std::string_view bytes)
{
    Utf16Result r;
    r.errorOffset = appendUtf8(bytes, r.text);
    return r;
}

} // namespace quorvel::text
