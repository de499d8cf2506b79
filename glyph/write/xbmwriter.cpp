// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"

#include <charconv>
#include <cstring>

// X bitmaps, as the X bitmap tool writes them: rows from the top, each in
// whole bytes with the leftmost dot in bit 0, lower-case hex, twelve a line.
// u8g2's drawXBM, GTK and X read them; the layout is the format's own.
namespace quorvel::writers {
namespace {

using namespace parts;

constexpr Layout kXbmLayout { Scan::Rows, BitOrder::Lsb, false };
constexpr std::size_t kBytesPerLine = 12;

// "0xhh, " for every byte value.
constexpr std::array<std::array<char, 6>, 256> kLowerHex = [] {
    constexpr char digits[] = "0123456789abcdef";
    std::array<std::array<char, 6>, 256> t {};
    for (std::size_t v = 0; v < 256; ++v)
        t[v] = { '0', 'x', digits[v >> 4], digits[v & 0xF], ',', ' ' };
    return t;
}();

// The bytes twelve a line, as the X bitmap tool writes them, and the
// array's end: each item written whole, "0xhh, ", the blank after a line's
// last turned into its line end and the ", " after the very last into " };".
char* writeBits(char* p, std::span<const std::uint8_t> bytes)
{
    for (std::size_t line = 0; line < bytes.size(); line += kBytesPerLine) {
        p = put(p, "   ");
        const std::size_t end = std::min(bytes.size(), line + kBytesPerLine);
        for (std::size_t i = line; i < end; ++i, p += 6)
            std::memcpy(p, kLowerHex[bytes[i]].data(), 6);
        p[-1] = '\n';
    }
    if (!bytes.empty())
        p -= 2;
    return put(p, " };\n");
}

// Room for writeBits of n bytes.
std::size_t bitsRoom(std::size_t n)
{
    return n * 6 + (n / kBytesPerLine + 1) * 4 + 8;
}

// What bitmap i is, for the comment above it: a picture's place and name, a
// glyph's character and code ("汉 0xBABA", at most 16 chars).
char* writeLabel(char* p, const BitmapRun& run, std::size_t i, TextEncoding encoding)
{
    if (run.kind() == RunKind::Pictures)
        return put(p, pictureLabel(run, i, encoding));
    char* start = p;
    p = writeCharacter(p, run.chars()[i], encoding);
    if (p != start)
        *p++ = ' ';
    p = put(p, "0x");
    return writeHex(p, codeOf(run.chars()[i]), 4);
}

} // namespace

bool xbm(const BitmapRun& run, const FormatOptions& options, OutputSink& sink)
{
    FormatOptions own = options;
    own.layout = kXbmLayout;
    own.layout.invert = options.layout.invert;
    Slices slices(run, own.layout);
    const GlyphSize size = run.glyphSize();
    sink.buffer() += "/* " + provenance(run, own) + " */\n";
    const bool one = run.size() == 1;
    const std::string width = std::to_string(size.width), height = std::to_string(size.height);
    // Each bitmap's name: NAME, or NAME_i for one of several.
    const auto writeName = [&](char* p, std::size_t i) {
        p = put(p, options.name);
        return one ? p : std::to_chars(put(p, "_"), p + 24, i).ptr;
    };
    constexpr std::string_view kDefineWidth = "_width ", kDefineHeight = "_height ", kArray = "_bits[] = {\n";
    // The comment's and the defines' own text around the label, the names and the sizes.
    constexpr std::size_t kDefinesText = 74;
    return eachSlice(
               run.size(), sink,
               [&](std::size_t first, std::size_t count) {
                   const std::span<const std::uint8_t> bytes = slices.encoded(first, count);
                   std::size_t room = 0;
                   for (std::size_t i = first; i < first + count; ++i)
                       room += bitsRoom(slices.bytesOf(i)) + 3 * (options.name.size() + 21) + width.size()
                           + height.size() + kDefinesText
                           + (run.kind() == RunKind::Pictures ? pictureLabel(run, i, options.encoding).size()
                                                              : 16);
                   appendWritten(sink.buffer(), room, [&](char* p) {
                       std::size_t at = 0;
                       for (std::size_t i = first; i < first + count; ++i) {
                           if (!one)
                               p = put(writeLabel(put(p, "/* "), run, i, options.encoding), " */\n");
                           p = put(writeName(put(p, "#define "), i), kDefineWidth);
                           p = put(writeName(put(put(p, width), "\n#define "), i), kDefineHeight);
                           p = put(writeName(put(put(p, height), "\nstatic unsigned char "), i), kArray);
                           const std::size_t n = slices.bytesOf(i);
                           p = writeBits(p, bytes.subspan(at, n));
                           at += n;
                       }
                       return p;
                   });
               },
               sliceOf(run))
        && finish(sink);
}

} // namespace quorvel::writers
