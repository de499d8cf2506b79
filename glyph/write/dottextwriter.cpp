// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"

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

void appendPictures(std::string& out, std::u16string_view chars, std::span<const std::uint8_t> images,
    GlyphSize size, const FormatOptions& options)
{
    const Dots& dots = options.layout.invert ? kInvertedDots : kDots;
    const auto rowBytes = static_cast<std::size_t>(size.rowBytes());
    const auto width = static_cast<std::size_t>(size.width);
    const std::size_t imageBytes = size.imageBytes();
    // The label line (at most 3 + 1 + 6 + 1 chars), the rows, the empty line,
    // and a row's overrun of up to seven chars.
    const std::size_t picture = 11 + static_cast<std::size_t>(size.height) * (width + 1) + 1;
    const std::size_t start = out.size();
    out.resize(start + chars.size() * picture + 8);
    char* p = out.data() + start;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char* label = p;
        p = parts::writeCharacter(p, chars[i], options.encoding);
        if (p != label)
            *p++ = ' ';
        p = parts::put(p, "0x");
        p = parts::writeHex(p, parts::codeOf(chars[i]), 4);
        *p++ = '\n';
        const std::uint8_t* row = images.data() + i * imageBytes;
        for (int y = 0; y < size.height; ++y, row += rowBytes) {
            for (std::size_t k = 0; k < rowBytes; ++k)
                std::memcpy(p + 8 * k, dots[row[k]].data(), 8);
            p += width; // the padding dots past the edge are overwritten next
            *p++ = '\n';
        }
        *p++ = '\n';
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

} // namespace

bool dotText(const GlyphRun& run, const FormatOptions& options, OutputSink& sink)
{
    parts::Slices slices(run, options.layout);
    return parts::eachSlice(run.size(), sink, [&](std::size_t first, std::size_t count) {
        appendPictures(sink.buffer(), run.chars().substr(first, count), slices.images(first, count),
            run.glyphSize(), options);
    }) && parts::finish(sink);
}

} // namespace quorvel::writers
