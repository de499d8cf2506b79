// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/run/glyphrun.h"
#include "glyph/write/trimmedglyph.h"
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"

#include <algorithm>
#include <cstring>

// A picture of each glyph for a terminal: a line with the character and its
// code, then a line of '#' (lit) and '.' (clear) per row, then an empty line.
namespace quorvel::writers {
namespace {

using Dots = std::array<std::array<char, 8>, 256>;

// The eight dots of every byte of a font-image row, leftmost in bit 7.
constexpr Dots dotsOf(char lit, char clear)
{
    Dots t {};
    for (std::size_t v = 0; v < 256; ++v)
        for (std::size_t bit = 0; bit < 8; ++bit)
            t[v][bit] = (v >> (7 - bit) & 1) ? lit : clear;
    return t;
}

constexpr Dots kDots = dotsOf('#', '.');
constexpr Dots kInvertedDots = dotsOf('.', '#');

// The rows of one bitmap at p, a row's overrun of up to seven chars writable.
char* writeRows(char* p, const std::uint8_t* row, GlyphSize size, const Dots& dots)
{
    const auto rowBytes = static_cast<std::size_t>(size.rowBytes());
    for (int y = 0; y < size.height; ++y, row += rowBytes) {
        for (std::size_t k = 0; k < rowBytes; ++k)
            std::memcpy(p + 8 * k, dots[row[k]].data(), 8);
        p += size.width; // the padding dots past the edge are overwritten next
        *p++ = '\n';
    }
    return p;
}

void appendPictures(std::string& out, const BitmapRun& run, std::size_t first, std::size_t count,
    std::span<const std::uint8_t> images, const FormatOptions& options)
{
    const Dots& dots = options.layout.invert ? kInvertedDots : kDots;
    const GlyphSize largest
        = run.glyphSize().width >= run.halfSize().width ? run.glyphSize() : run.halfSize();
    // The label line (at most 3 + 1 + 6 + 1 chars), the rows, the empty line,
    // and a row's overrun of up to seven chars.
    const std::size_t picture
        = 11 + static_cast<std::size_t>(largest.height) * (static_cast<std::size_t>(largest.width) + 1) + 1;
    appendWritten(out, count * picture + 8, [&](char* p) {
        const std::uint8_t* row = images.data();
        for (std::size_t i = first; i < first + count; ++i) {
            const char16_t c = run.chars()[i];
            const GlyphSize size = run.glyphSize(i);
            const char* label = p;
            p = parts::writeCharacter(p, c, options.encoding);
            if (p != label)
                *p++ = ' ';
            p = parts::put(p, "0x");
            p = parts::writeHex(p, parts::codeOf(c), 4);
            *p++ = '\n';
            p = writeRows(p, row, size, dots);
            row += size.imageBytes();
            *p++ = '\n';
        }
        return p;
    });
}

// Pictures as wide as each glyph's own advance, from where its pen stands
// (and wider where its dots reach past the advance, so that none is lost).
void appendProportionalPictures(
    std::string& out, const GlyphRun& run, std::size_t first, std::size_t count, const FormatOptions& options)
{
    const char lit = options.layout.invert ? '.' : '#', clear = options.layout.invert ? '#' : '.';
    std::vector<std::uint8_t> bits;
    bits.reserve(run.glyphSize().imageBytes());
    for (std::size_t i = first; i < first + count; ++i) {
        const CellGlyph g = cellGlyph(run, i, true);
        bits.clear();
        const TrimmedGlyph t = trimGlyph(g, 0, bits);
        const int from = t.width ? std::min(g.pen, g.pen + t.left) : g.pen;
        const int to = std::max(g.pen + g.advance, t.width ? g.pen + t.left + t.width : 0);
        char label[16];
        char* p = parts::writeCharacter(label, static_cast<char16_t>(g.code), options.encoding);
        if (p != label)
            *p++ = ' ';
        p = parts::put(p, "0x");
        p = parts::writeHex(p, parts::codeOf(static_cast<char16_t>(g.code)), 4);
        out.append(label, p);
        out.push_back('\n');
        for (int y = 0; y < g.cell.height; ++y) {
            const std::uint8_t* row = g.rows.data() + static_cast<std::size_t>(y * g.cell.rowBytes());
            for (int x = from; x < to; ++x)
                out.push_back(x >= 0 && x < g.cell.width && (row[x / 8] >> (7 - x % 8) & 1) ? lit : clear);
            out.push_back('\n');
        }
        out.push_back('\n');
    }
}

// A picture's label line, its place and name, then its rows and an empty line.
void appendFrame(std::string& out, const BitmapRun& run, std::size_t i, const FormatOptions& options)
{
    const GlyphSize size = run.glyphSize();
    out += parts::pictureLabel(run, i, options.encoding) + "\n";
    appendWritten(out, static_cast<std::size_t>(size.height) * (size.width + 1) + 8, [&](char* p) {
        p = writeRows(p, run.glyph(i).data(), size, options.layout.invert ? kInvertedDots : kDots);
        *p++ = '\n';
        return p;
    });
}

} // namespace

bool dotText(const BitmapRun& run, const FormatOptions& options, OutputSink& sink)
{
    if (run.kind() == RunKind::Pictures)
        return parts::eachSlice(
                   run.size(), sink,
                   [&](std::size_t first, std::size_t) { appendFrame(sink.buffer(), run, first, options); },
                   1)
            && parts::finish(sink);
    if (const auto* glyphs = dynamic_cast<const GlyphRun*>(&run); glyphs && options.proportional)
        return parts::eachSlice(run.size(), sink, [&](std::size_t first, std::size_t count) {
            appendProportionalPictures(sink.buffer(), *glyphs, first, count, options);
        }) && parts::finish(sink);
    parts::Slices slices(run, options.layout);
    return parts::eachSlice(run.size(), sink, [&](std::size_t first, std::size_t count) {
        appendPictures(sink.buffer(), run, first, count, slices.images(first, count), options);
    }) && parts::finish(sink);
}

} // namespace quorvel::writers
