// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/run/bitmaprun.h"
#include "glyph/write/format.h"
#include "glyph/write/outputsink.h"
#include "platform/cp936.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Pieces the format writers share: the glyphs a slice at a time, the codes,
// the labels in comments and the first line that says what made the output.
namespace quorvel {
class GlyphRun;
}

namespace quorvel::writers::parts {

/// The run's glyphs a slice at a time, looked up and encoded in one layout.
/// The glyphs of a slice stand one after the other, each at its own size
/// (a mixed run has two).
class Slices {
public:
    Slices(const BitmapRun& run, const Layout& layout);

    /// Bytes of one encoded glyph of the main font.
    std::size_t glyphBytes() const { return m_glyphBytes; }
    /// Bytes of one encoded glyph of a mixed run's ASCII font (glyphBytes() in any other run).
    std::size_t halfBytes() const { return m_halfBytes; }
    /// Bytes of character i's encoded glyph.
    std::size_t bytesOf(std::size_t i) const { return m_run.fromAsciiFont(i) ? m_halfBytes : m_glyphBytes; }
    /// The font-image rows of characters [first, first + count); count at most OutputSink::kSlice.
    std::span<const std::uint8_t> images(std::size_t first, std::size_t count);
    /// The same characters encoded in the layout.
    std::span<const std::uint8_t> encoded(std::size_t first, std::size_t count);
    /// The same characters encoded in the layout, appended to out with no copy between.
    void appendEncoded(std::size_t first, std::size_t count, std::string& out) const;

private:
    std::size_t sliceBytes(std::size_t first, std::size_t count) const;
    bool imageRowsAreEncoded() const;
    void encodeInto(std::size_t first, std::size_t count, std::uint8_t* p) const;

    const BitmapRun& m_run;
    Layout m_layout;
    std::size_t m_glyphBytes;
    std::size_t m_halfBytes;
    std::vector<std::uint8_t> m_images;
    std::vector<std::uint8_t> m_encoded;
};

/// Calls write(first, count) for each slice of n bitmaps (slice a time) and
/// hands the sink's blocks on after each; false as soon as the sink has failed.
bool eachSlice(std::size_t n, OutputSink& sink, const std::function<void(std::size_t, std::size_t)>& write,
    std::size_t slice = OutputSink::kSlice);

/// What picture i is in a comment: its place and name, "0: logo.png", comment-safe.
std::string pictureLabel(const BitmapRun& run, std::size_t i, TextEncoding encoding);

/// How many of the run's bitmaps a writer takes at a time: OutputSink::kSlice
/// glyphs, or one picture, which may be large.
std::size_t sliceOf(const BitmapRun& run);

/// Hands on everything left in the sink; false when any write failed.
bool finish(OutputSink& sink);

/// The character's code: lead << 8 | trail for a GBK double-byte character, else its single byte.
std::uint16_t codeOf(char16_t c);
/// The character's key in the chosen kind: its GBK code or its code point.
inline std::uint16_t codeOf(char16_t c, CodeKeys keys)
{
    return keys == CodeKeys::Unicode ? static_cast<std::uint16_t>(c) : codeOf(c);
}

/// Writes the character in the output's encoding at p and returns the end (at
/// most three bytes); nothing for a control character or a lone surrogate,
/// which have no place in a comment.
char* writeCharacter(char* p, char16_t c, TextEncoding encoding);

/// Writes v as digits upper-case hex digits at p and returns the end.
char* writeHex(char* p, std::uint32_t v, int digits);

/// Text that can stand in any comment of the output: in its encoding, with
/// no line break, "*/", "/*" or "??" (the start of a trigraph). Bytes that
/// are not UTF-8 become '_'.
std::string commentSafe(std::string_view utf8, TextEncoding encoding);

/// What made the output and from which font, e.g. "Made by Quorvel 2.0 from
/// HZK16.GBK", comment-safe.
std::string madeBy(const GlyphRun& run, TextEncoding encoding);

/// What made the output, from which font, the glyph size and the layout, e.g.
/// "Made by Quorvel 2.0 from HZK16.GBK: 16x16 dots, scan rows, bit order msb",
/// comment-safe. Never a date: the same input and options give the same bytes.
std::string provenance(const BitmapRun& run, const FormatOptions& options);

/// NAME upper-cased, the stem of the macros (hz -> HZ).
std::string upperName(std::string_view name);

/// Chars of one number of a data line, its ',' included: "0xHH," or "0HHH,".
inline constexpr std::size_t kItemWidth = 5;

/// One number of a data line for every byte value, padded to eight chars so
/// that writing one is a single fixed-size copy.
struct NumberItems {
    std::array<std::array<char, 8>, 256> items;
};
/// The items prefix, two of digits' hex digits and suffix, for every byte
/// value (e.g. "0x", ", " and lower-case digits: "0xa5, ").
constexpr NumberItems numberItems(std::string_view prefix, std::string_view suffix, std::string_view digits)
{
    if (prefix.size() + 2 + suffix.size() > sizeof(NumberItems {}.items[0]) || digits.size() != 16)
        throw "an item is at most eight chars"; // at compile time
    NumberItems t {};
    for (std::size_t v = 0; v < 256; ++v) {
        std::size_t k = 0;
        for (char c : prefix)
            t.items[v][k++] = c;
        t.items[v][k++] = digits[v >> 4];
        t.items[v][k++] = digits[v & 0xF];
        for (char c : suffix)
            t.items[v][k++] = c;
    }
    return t;
}
/// "0xHH," for C, sdas8051 and GNU as.
extern const NumberItems kHexItems;
/// "0HHH," for Keil A51 (a number starts with a digit).
extern const NumberItems kA51Items;

/// Writes the n bytes as items, each ending in ',', at p and returns the end;
/// up to eight chars from p must be writable past the end.
char* writeItems(char* p, std::span<const std::uint8_t> bytes, const NumberItems& items);
/// writeItems of Count bytes spelt out as Count copies in order, each one's
/// padding overwritten by the next, for inner loops compilers leave rolled.
template <std::size_t Count>
char* writeItemsSpeltOut(char* p, const std::uint8_t* bytes, const NumberItems& items)
{
    [&]<std::size_t... K>(std::index_sequence<K...>)
    {
        (std::memcpy(p + K * kItemWidth, items.items[bytes[K]].data(), sizeof(items.items[0])), ...);
    }
    (std::make_index_sequence<Count>());
    return p + Count * kItemWidth;
}

/// Writes the character's label for a comment at p and returns the end: the
/// character in the output's encoding (where it can stand in a comment), a
/// blank and its code point, "汉 U+6C49".
char* writeCodePointLabel(char* p, char32_t c, TextEncoding encoding);

/// Appends a line of C initialisers, "    0xHH,...,0xHH, /* comment */", the
/// comment left out when empty.
void appendByteLine(std::string& out, std::span<const std::uint8_t> bytes, std::string_view comment);
/// Writes the bytes as lines of items after lead, perLine a line, each line
/// ending in its last item's ',' (C) or without it (assembler).
void appendDataLines(std::string& out, std::span<const std::uint8_t> bytes, std::string_view lead,
    const NumberItems& items, std::size_t perLine, bool endComma);

/// The bits a field needs to hold v >= 0 unsigned (0 for 0).
int unsignedBits(int v);
/// The bits a field needs to hold v in two's complement, or biased by half its range.
int signedBits(int v);

/// Appends s at p and returns the end.
inline char* put(char* p, std::string_view s)
{
    return static_cast<char*>(std::memcpy(p, s.data(), s.size())) + s.size();
}

/// Writes a glyph's label for a comment at p and returns the end: the
/// character in the output's encoding (where it can stand in a comment), a
/// blank and its key in the kind asked for, "汉 0xBABA" (at most 16 chars).
/// Every glyph of a table goes through it: a double-byte character, which is
/// neither a control nor a surrogate, is written straight from its code.
inline char* writeGlyphLabel(char* p, char16_t c, TextEncoding encoding, CodeKeys keys)
{
    const std::array<std::uint16_t, 65536>& codes = cp936::unitCodes();
    if (!cp936::isDoubleByteUnit(c, codes)) {
        const char* start = p;
        p = writeCharacter(p, c, encoding);
        if (p != start)
            *p++ = ' ';
        return writeHex(put(p, "0x"), codeOf(c, keys), 4);
    }
    const std::uint16_t gbk = codes[c];
    if (encoding == TextEncoding::Gbk) {
        *p++ = static_cast<char>(gbk >> 8);
        *p++ = static_cast<char>(gbk & 0xFF);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | c >> 6);
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xE0 | c >> 12);
        *p++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return writeHex(put(p, " 0x"), keys == CodeKeys::Unicode ? c : gbk, 4);
}

} // namespace quorvel::writers::parts
