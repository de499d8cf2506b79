// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Windows code page 936 (GBK) for single UTF-16 units, from a table built
// out of glibc's converter; no best-fit substitution.
namespace quorvel::cp936 {

/// The lead bytes of the double-byte codes.
inline constexpr unsigned kLeadFirst = 0x81, kLeadLast = 0xFE;
/// Their trail bytes, 0x7F left out.
inline constexpr unsigned kTrailFirst = 0x40, kTrailLast = 0xFE;
/// Trail bytes of one lead byte.
inline constexpr int kTrailsPerLead = static_cast<int>(kTrailLast - kTrailFirst);
/// Number of double-byte code positions (lead 0x81-0xFE, trail 0x40-0x7E, 0x80-0xFE): 23,940.
inline constexpr int kPositions = static_cast<int>(kLeadLast - kLeadFirst + 1) * kTrailsPerLead;
/// The byte written for a unit that the code page cannot encode.
inline constexpr std::int16_t kUnmapped = 63;

/// The code of one UTF-16 unit: a double-byte code as a negative 16-bit number
/// (lead byte in the high 8 bits), a single byte 0..255, or 63 ('?') when unmapped.
std::int16_t code(char16_t unit);

/// True for a lead byte of a double-byte code (0x81-0xFE).
constexpr bool isLeadByte(unsigned byte)
{
    return byte >= kLeadFirst && byte <= kLeadLast;
}
/// True for a trail byte of a double-byte code (0x40-0x7E, 0x80-0xFE).
constexpr bool isTrailByte(unsigned byte)
{
    return byte >= kTrailFirst && byte <= kTrailLast && byte != 0x7F;
}

/// The double-byte code of every UTF-16 unit (lead byte in the high 8 bits), 0 where it has none.
const std::array<std::uint16_t, 65536>& unitCodes();

/// True when code page 936 writes the unit as two bytes: code(unit) is a
/// double-byte code. Inline with the table from unitCodes(), for a loop over
/// every unit of a large input: one read, as the units written in one byte
/// (ASCII and the euro sign) have no double-byte code in the table.
inline bool isDoubleByteUnit(char16_t unit, const std::array<std::uint16_t, 65536>& codes)
{
    return codes[unit] != 0;
}

/// True when the code is a double-byte one (lead byte 0x81 or above).
inline bool isDoubleByte(std::int16_t c)
{
    return c < 0;
}

/// The UTF-16 unit at a double-byte code (lead << 8 | trail), or 0 when the
/// value is not a double-byte position.
char16_t character(std::uint16_t gbk);

/// Ordinal of a double-byte position in lead-then-trail order, or -1.
int positionOrdinal(std::uint16_t gbk);

/// The UTF-16 text written in code page 936 bytes; unmapped units become '?'.
std::string encode(std::u16string_view text);

/// Code page 936 bytes decoded, or where they stop being code page 936.
struct Decoded {
    std::u16string text; ///< the units decoded (up to the bad byte)
    long long errorOffset = -1; ///< the offset of the first byte that is not GBK; -1 when all are
};

/// Strict decoding: ASCII, 0x80 (the euro sign) and assigned double-byte
/// codes; a lone lead byte, a bad trail byte, 0xFF or an unassigned code stops it.
Decoded decode(std::string_view bytes);

/// Where decodeInto stopped: the end of the units it wrote, and the offset
/// of the first byte that is not code page 936, or -1 when all are.
struct DecodedInto {
    char16_t* end;
    long long errorOffset;
};

/// Writes the units of code page 936 bytes at out, which has room for as
/// many units as there are bytes (never more are written), decoded as decode
/// does up to the first byte that is not code page 936.
DecodedInto decodeInto(std::string_view bytes, char16_t* out);

/// Appends the units of code page 936 bytes to text, decoded as decode does
/// up to the first byte that is not code page 936; returns its offset, or -1.
long long appendDecoded(std::string_view bytes, std::u16string& text);

/// Writes one unit's code page 936 bytes (two for a double-byte code, else one)
/// at p and returns their end.
char* writeUnit(char* p, char16_t unit);

} // namespace quorvel::cp936
