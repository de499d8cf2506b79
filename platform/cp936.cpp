// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp936.h"

#include <array>

namespace quorvel::cp936 {
namespace {

// Converts between UTF-16 and code page 936 bytes using two read-only tables: this one from
// position to unit, and its reverse, computed from it at compile time. Encoding takes each unit
// through code() and writeUnit(). Decoding runs in decodeInto(), which finds a byte pair's unit
// through positionOrdinal() and stops at the first failure; appendDecoded() and decode() wrap it
// for strings.
constexpr std::uint16_t kByPosition[kPositions] = {
#include "cp936_table.inc"
};

// Reverse of the position table: UTF-16 unit -> double-byte code, 0 where
// none. Made by the compiler, so a run neither builds it nor clears its pages.
constexpr std::array<std::uint16_t, 65536> reversed()
{
    std::array<std::uint16_t, 65536> t {};
    for (int i = 0; i < kPositions; ++i) {
        const int lead = static_cast<int>(kLeadFirst) + i / kTrailsPerLead;
        int trail = static_cast<int>(kTrailFirst) + i % kTrailsPerLead;
        // Trail 0x7F is skipped, so offsets from 63 on move up one: 62 gives 0x7E, 63 gives 0x80.
        if (trail >= 0x7F)
            ++trail;
        t[kByPosition[i]] = static_cast<std::uint16_t>(lead << 8 | trail);
    }
    return t;
}
constexpr std::array<std::uint16_t, 65536> kByUnit = reversed();

// The units written in one byte have no double-byte code, which lets
// isDoubleByteUnit read the table alone.
constexpr bool oneByteUnitsHaveNoCode()
{
    for (char16_t u = 0; u < 0x80; ++u)
        if (kByUnit[u] != 0)
            return false;
    return kByUnit[u'\u20AC'] == 0;
}
static_assert(oneByteUnitsHaveNoCode());

} // namespace

const std::array<std::uint16_t, 65536>& unitCodes()
{
    return kByUnit;
}

std::int16_t code(char16_t unit)
{
    if (unit < 0x80)
        return static_cast<std::int16_t>(unit);
    if (unit == u'\u20AC')
        return 0x80;
    const std::uint16_t gbk = kByUnit[unit];
    // Lead bytes start at 0x81, so the cast sets the sign bit: 0x8140 becomes -32448.
    return gbk ? static_cast<std::int16_t>(gbk) : kUnmapped;
}

int positionOrdinal(std::uint16_t gbk)
{
    const int lead = gbk >> 8;
    const int trail = gbk & 0xFF;
    if (!isLeadByte(lead) || !isTrailByte(trail))
        return -1;
    // Undoes the arithmetic in reversed(): 0x8240 gives 190, and 0x8180 gives 64 - 1 = 63, the one
    // taken off for the gap at 0x7F.
    return (lead - static_cast<int>(kLeadFirst)) * kTrailsPerLead + (trail - static_cast<int>(kTrailFirst))
        - (trail > 0x7F ? 1 : 0);
}

char16_t character(std::uint16_t gbk)
{
    const int i = positionOrdinal(gbk);
    return i < 0 ? 0 : static_cast<char16_t>(kByPosition[i]);
}

std::string encode(std::u16string_view text)
{
    std::string out(text.size() * 2, '\0');
    char* p = out.data();
    for (char16_t unit : text)
        p = writeUnit(p, unit);
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

DecodedInto decodeInto(std::string_view bytes, char16_t* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned b = p[i];
        if (b < 0x80) {
            *out++ = static_cast<char16_t>(b);
            ++i;
            continue;
        }
        if (b == 0x80) {
            *out++ = u'\u20AC';
            ++i;
            continue;
        }
        // The length test comes before p[i + 1] is read, so a lead byte at the very end yields 0
        // instead of reading past the input.
        const char16_t c
            = isLeadByte(b) && i + 1 < n ? character(static_cast<std::uint16_t>(b << 8 | p[i + 1])) : 0;
        if (c == 0)
            return { out, static_cast<long long>(i) };
        *out++ = c;
        i += 2;
    }
    return { out, -1 };
}

long long appendDecoded(std::string_view bytes, std::u16string& text)
{
    // Written in place, a unit a byte at most, then cut to what was written.
    const std::size_t start = text.size();
    text.resize(start + bytes.size());
    const DecodedInto d = decodeInto(bytes, text.data() + start);
    // After a bad byte, the units decoded before it stay appended.
    text.resize(static_cast<std::size_t>(d.end - text.data()));
    return d.errorOffset;
}

Decoded decode(std::string_view bytes)
{
    Decoded d;
    d.errorOffset = appendDecoded(bytes, d.text);
    return d;
}

char* writeUnit(char* p, char16_t unit)
{
    // Unsigned, a double-byte code compares above 0xFF; left negative, it would fail that test and
    // lose its lead byte.
    const auto c = static_cast<std::uint16_t>(code(unit));
    if (c > 0xFF)
        *p++ = static_cast<char>(c >> 8);
    *p++ = static_cast<char>(c & 0xFF);
    return p;
}

} // namespace quorvel::cp936
