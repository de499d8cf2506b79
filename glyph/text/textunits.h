// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// UTF-16 units and UTF-8 bytes: the text the builders write is UTF-8, the
// characters they are given UTF-16 units.
namespace quorvel::text {

/// The upper-case hex digits, 0 to F: the one table of every hex number written.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

/// The value of a hex digit of either case, or -1 for any other char.
constexpr int hexDigitValue(char32_t c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    return -1;
}

/// True when every char of s is a hex digit of either case (also when s is empty).
constexpr bool allHexDigits(std::string_view s)
{
    for (char c : s)
        if (hexDigitValue(static_cast<unsigned char>(c)) < 0)
            return false;
    return true;
}

/// True for a UTF-16 high (first) surrogate, D800-DBFF.
constexpr bool isHighSurrogate(char32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
/// True for a UTF-16 low (second) surrogate, DC00-DFFF.
constexpr bool isLowSurrogate(char32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}
/// True for either half of a surrogate pair, which is no character alone.
constexpr bool isSurrogate(char32_t u)
{
    return u >= 0xD800 && u <= 0xDFFF;
}
/// The code point beyond U+FFFF that a high and a low surrogate stand for.
constexpr char32_t joinSurrogates(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}
/// Appends one UTF-16 unit (a BMP character) to UTF-8 text; a lone surrogate becomes U+FFFD.
void appendUnit(std::string& out, char16_t unit);

/// Writes appendUnit's UTF-8 bytes (at most three) at p and returns their end.
char* writeUnit(char* p, char16_t unit);

/// Appends UTF-16 literal text as UTF-8.
void appendText(std::string& out, std::u16string_view s);

/// A count in decimal with its thousands separated by commas (766,080).
std::string grouped(std::uint64_t n);

/// UTF-16 text as UTF-8; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view s);

/// Appends a character of any plane to UTF-16 text: beyond the BMP as a surrogate pair.
void appendCharacter(std::u16string& out, char32_t c);

/// The code point as "U+4E00": U+ and at least four upper-case hex digits.
std::string codePoint(char32_t c);

/// True for a character that a message names by its code point rather than
/// shows: a control character or a surrogate code point.
bool unshowable(char32_t c);

/// Result of decoding UTF-8: the text, or the offset of the first bad byte.
struct Utf16Result {
    std::u16string text;
    long long errorOffset = -1; // -1 when the input is valid UTF-8
};

/// UTF-8 bytes as UTF-16; stops at the first malformed sequence.
Utf16Result fromUtf8(std::string_view bytes);

/// Where a decoding into a buffer stopped: the end of the units it wrote,
/// and the offset of the first malformed sequence, or -1 when there is none.
struct UnitsWritten {
    char16_t* end;
    long long errorOffset;
};

/// Writes UTF-8 bytes as UTF-16 at out, up to the first malformed sequence;
/// out has room for a unit per byte that is no continuation byte and a
/// second for each four-byte lead (never more are written): at most as many
/// units as bytes.
UnitsWritten writeUtf8Units(std::string_view bytes, char16_t* out);

/// Appends UTF-8 bytes to text as UTF-16, up to the first malformed sequence;
/// returns that sequence's offset, or -1 when all of the bytes are UTF-8.
long long appendUtf8(std::string_view bytes, std::u16string& text);

} // namespace quorvel::text
