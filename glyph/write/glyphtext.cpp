// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/glyphtext.h"

#include "glyph/text/textunits.h"
#include "glyph/write/writerparts.h"
#include "platform/cp936.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace quorvel {
namespace {

// The window's line: sixteen bytes, written without a loop.
constexpr std::size_t kWindowLine = 16;

// The end of a line after its items: ",//" label CR LF (the "}" replaces the
// last item's comma). At most twelve bytes, stored in one go.
constexpr std::size_t kTailRoom = 16;
struct Tail {
    std::array<char, kTailRoom> bytes {};
    std::size_t size = 0;
};

// The tail of a character's lines: ",//", the character as label(p, c)
// writes it (at most three bytes), CR LF. A label whose last byte is a
// backslash (the half-width '\', and in GBK every character with the trail
// byte 0x5C) would splice the next line into the comment in C, so it goes
// between single quotes: //'\'.
template <class Label> Tail tailOf(char16_t c, Label label)
{
    Tail t;
    t.bytes[0] = ',';
    t.bytes[1] = '/';
    t.bytes[2] = '/';
    char* p = label(t.bytes.data() + 3, c);
    if (p[-1] == '\\') {
        t.bytes[3] = '\'';
        p = label(t.bytes.data() + 4, c);
        *p++ = '\'';
    }
    *p++ = '\r';
    *p++ = '\n';
    t.size = static_cast<std::size_t>(p - t.bytes.data());
    return t;
}

using writers::parts::kHexItems;
using writers::parts::kItemWidth;

// Writes one line of n items at p and returns its end; up to kTailRoom - 1
// chars past the end may be overwritten.
char* writeLine(char* p, const std::uint8_t* bytes, std::size_t n, const Tail& tail)
{
    *p++ = '{';
    // The window's texts' inner loop, spelt out.
    if (n == kWindowLine)
        p = writers::parts::writeItemsSpeltOut<kWindowLine>(p, bytes, kHexItems);
    else
        p = writers::parts::writeItems(p, { bytes, n }, kHexItems);
    p[-1] = '}';
    std::memcpy(p, tail.bytes.data(), sizeof(tail.bytes));
    return p + tail.size;
}

// label(p, unit) writes one label at p (a lambda, so that each encoding gets
// its own inlined copy).
template <class Label>
void append(std::string& out, std::u16string_view chars, std::span<const std::uint8_t> bytes,
    std::size_t glyphBytes, std::size_t lineBytes, Label label)
{
    if (glyphBytes == 0 || lineBytes == 0)
        return;
    const std::size_t count = std::min(chars.size(), bytes.size() / glyphBytes);
    const std::size_t lines = (glyphBytes + lineBytes - 1) / lineBytes;
    // Room for every item, "{", the longest tail (a label of three UTF-8
    // bytes, or a quoted one of four) and the last store's overrun, cut to
    // the length written at the end; no per-byte capacity checks.
    appendWritten(out, count * (glyphBytes * kItemWidth + lines * (1 + 3 + 4 + 2)) + kTailRoom, [&](char* p) {
        for (std::size_t i = 0; i < count; ++i) {
            const Tail tail = tailOf(chars[i], label);
            const std::uint8_t* glyph = bytes.data() + i * glyphBytes;
            for (std::size_t first = 0; first < glyphBytes; first += lineBytes)
                p = writeLine(p, glyph + first, std::min(lineBytes, glyphBytes - first), tail);
        }
        return p;
    });
}

} // namespace

void appendGlyphText(std::string& out, std::u16string_view chars, std::span<const std::uint8_t> bytes,
    std::size_t glyphBytes, std::size_t lineBytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Gbk)
        append(out, chars, bytes, glyphBytes, lineBytes,
            [](char* p, char16_t c) { return cp936::writeUnit(p, c); });
    else
        append(out, chars, bytes, glyphBytes, lineBytes,
            [](char* p, char16_t c) { return text::writeUnit(p, c); });
}

} // namespace quorvel
