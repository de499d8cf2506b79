// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyphtext.h"

#include "platform/cp936.h"
#include "textunits.h"

#include <array>
#include <cstring>
#include <utility>

namespace quorvel {
namespace {

constexpr std::size_t kItemsPerLine = 16;
constexpr std::size_t kItemChars = 5; // "0xHH,"
constexpr std::size_t kLineChars = 1 + kItemsPerLine * kItemChars + 3; // "{" items "},//" less the last ","

// The end of a line after its items: ",//" label CR LF (the "}" replaces the
// sixteenth item's comma). At most eight units, stored in one go.
constexpr std::size_t kTailRoom = 8;
template <class CharT> struct Tail {
    std::array<CharT, kTailRoom> units {};
    std::size_t size = 0;
};

// "0xHH," for every byte value, padded to eight units so that an item is one
// fixed-size store; the next item overwrites the padding.
template <class CharT> using Item = std::array<CharT, 8>;
template <class CharT>
constexpr std::array<Item<CharT>, 256> kItems = [] {
    constexpr char hex[] = "0123456789ABCDEF";
    std::array<Item<CharT>, 256> t {};
    for (std::size_t v = 0; v < 256; ++v)
        t[v] = { '0', 'x', static_cast<CharT>(hex[v >> 4]), static_cast<CharT>(hex[v & 0xF]), ',' };
    return t;
}();

// The tail of a character's lines: ",//", the character as label(p, c)
// writes it (at most three units), CR LF.
template <class CharT, class Label> Tail<CharT> tailOf(char16_t c, Label label)
{
    Tail<CharT> t;
    t.units[0] = ',';
    t.units[1] = '/';
    t.units[2] = '/';
    CharT* p = label(t.units.data() + 3, c);
    *p++ = '\r';
    *p++ = '\n';
    t.size = static_cast<std::size_t>(p - t.units.data());
    return t;
}

// The UTF-16 label; the UTF-8 and code page 936 ones are text::writeUnit and cp936::writeUnit.
char16_t* utf16Label(char16_t* p, char16_t unit)
{
    *p = unit;
    return p + 1;
}

// Writes one line at p and returns its end; up to kTailRoom - 1 units past the
// end may be overwritten.
template <class CharT, std::size_t... K>
CharT* writeItems(CharT* p, const std::uint8_t* bytes, std::index_sequence<K...>)
{
    // In order, each store's padding overwritten by the next: spelt out, as
    // the loop is the glyph text's inner one and compilers leave it rolled.
    (std::memcpy(p + K * kItemChars, kItems<CharT>[bytes[K]].data(), sizeof(Item<CharT>)), ...);
    return p + sizeof...(K) * kItemChars;
}

template <class CharT> CharT* writeLine(CharT* p, const std::uint8_t* bytes, const Tail<CharT>& tail)
{
    *p++ = '{';
    p = writeItems(p, bytes, std::make_index_sequence<kItemsPerLine>());
    p[-1] = '}';
    std::memcpy(p, tail.units.data(), sizeof(tail.units));
    return p + tail.size;
}

// Appends the text of the characters; label(p, unit) writes one label at p
// (a lambda, so that each form gets its own inlined copy).
template <class CharT, class Label>
void append(
    std::basic_string<CharT>& out, std::u16string_view chars, std::span<const Glyph> glyphs, Label label)
{
    const std::size_t count = std::min(chars.size(), glyphs.size());
    // Room for the longest label (three UTF-8 bytes for a BMP character) and
    // the last store's overrun, cut to the length written at the end; no
    // per-byte capacity checks.
    constexpr std::size_t kMaxLabel = sizeof(CharT) == 1 ? 3 : 1;
    const std::size_t start = out.size();
    out.resize(start + count * 2 * (kLineChars + kMaxLabel + 2) + kTailRoom);
    CharT* p = out.data() + start;
    for (std::size_t i = 0; i < count; ++i) {
        const Tail<CharT> tail = tailOf<CharT>(chars[i], label);
        p = writeLine(p, glyphs[i].data(), tail);
        p = writeLine(p, glyphs[i].data() + kItemsPerLine, tail);
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

} // namespace

std::u16string glyphText(std::u16string_view chars, std::span<const Glyph> glyphs)
{
    std::u16string out;
    append(out, chars, glyphs, [](char16_t* p, char16_t c) { return utf16Label(p, c); });
    return out;
}

std::string glyphTextUtf8(std::u16string_view chars, std::span<const Glyph> glyphs)
{
    std::string out;
    appendGlyphTextUtf8(out, chars, glyphs);
    return out;
}

void appendGlyphTextUtf8(std::string& out, std::u16string_view chars, std::span<const Glyph> glyphs)
{
    append(out, chars, glyphs, [](char* p, char16_t c) { return text::writeUnit(p, c); });
}

void appendGlyphTextGbk(std::string& out, std::u16string_view chars, std::span<const Glyph> glyphs)
{
    append(out, chars, glyphs, [](char* p, char16_t c) { return cp936::writeUnit(p, c); });
}

} // namespace quorvel
