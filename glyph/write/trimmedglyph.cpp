// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/trimmedglyph.h"

#include "glyph/run/glyphrun.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <unordered_set>

namespace quorvel {
namespace {

// A row's dots from column x on, the first in bit 7: eight of them, fewer
// past the row's end (those bits clear).
std::uint8_t dotsFrom(const std::uint8_t* row, std::size_t rowBytes, int x)
{
    const auto at = static_cast<std::size_t>(x / 8);
    const unsigned pair = static_cast<unsigned>(row[at]) << 8 | (at + 1 < rowBytes ? row[at + 1] : 0u);
    return static_cast<std::uint8_t>(pair << (x % 8) >> 8);
}

// The row's dots within the cell's width: the low bits of its last byte
// are not the glyph's.
std::uint8_t lastByteMask(int width)
{
    return static_cast<std::uint8_t>(0xFF00u >> ((width - 1) % 8 + 1));
}

} // namespace

TrimmedGlyph trimGlyph(const CellGlyph& glyph, int baseline)
{
    TrimmedGlyph t;
    t.code = glyph.code;
    t.advance = glyph.advance;
    const GlyphSize cell = glyph.cell;
    if (cell.width <= 0 || cell.height <= 0)
        return t;
    // The lit box: first and last rows with a dot, and the leftmost and
    // rightmost dots of those between, found a byte at a time.
    int top = cell.height, lowest = -1, leftmost = cell.width, rightmost = -1;
    const auto rowBytes = static_cast<std::size_t>(cell.rowBytes());
    const std::uint8_t mask = lastByteMask(cell.width);
    for (int y = 0; y < cell.height; ++y) {
        const std::uint8_t* row = glyph.rows.data() + static_cast<std::size_t>(y) * rowBytes;
        std::size_t first = 0, last = rowBytes;
        const auto byteAt = [&](std::size_t b) { return b + 1 == rowBytes ? row[b] & mask : row[b]; };
        while (first < rowBytes && byteAt(first) == 0)
            ++first;
        if (first == rowBytes)
            continue;
        while (byteAt(last - 1) == 0)
            --last;
        top = std::min(top, y);
        lowest = y;
        const auto left
            = static_cast<int>(first * 8) + std::countl_zero(static_cast<std::uint8_t>(byteAt(first)));
        const auto right
            = static_cast<int>(last * 8) - 1 - std::countr_zero(static_cast<std::uint8_t>(byteAt(last - 1)));
        leftmost = std::min(leftmost, left);
        rightmost = std::max(rightmost, right);
    }
    if (lowest < 0)
        return t;
    t.width = rightmost - leftmost + 1;
    t.height = lowest - top + 1;
    t.left = leftmost - glyph.pen;
    t.bottom = baseline - (lowest + 1);
    t.bits.assign((static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) + 7) / 8, 0);
    // Each row's box, eight dots at a time, onto the end of the bits so far.
    std::size_t i = 0;
    for (int y = top; y <= lowest; ++y) {
        const std::uint8_t* row = glyph.rows.data() + static_cast<std::size_t>(y) * rowBytes;
        for (int x = leftmost; x <= rightmost; x += 8) {
            const int n = std::min(8, rightmost + 1 - x);
            const auto dots = static_cast<std::uint8_t>(dotsFrom(row, rowBytes, x) & (0xFF00u >> n));
            const std::size_t at = i / 8;
            const int shift = static_cast<int>(i % 8);
            t.bits[at] |= static_cast<std::uint8_t>(dots >> shift);
            if (shift + n > 8)
                t.bits[at + 1] |= static_cast<std::uint8_t>(dots << (8 - shift));
            i += static_cast<std::size_t>(n);
        }
    }
    return t;
}

CellGlyph cellGlyph(const GlyphRun& run, std::size_t i, bool proportional)
{
    const GlyphSize size = run.glyphSize(i);
    const char16_t c = run.chars()[i];
    CellGlyph cell { c, size, run.glyph(i), size.width, 0 };
    const GlyphFont& font = run.fromAsciiFont(i) ? *run.asciiFont() : run.font();
    if (proportional)
        if (const std::optional<GlyphMetrics> m = font.metrics(c)) {
            cell.advance = m->advance;
            cell.pen = m->pen;
        }
    return cell;
}

TrimmedFont trimmedFont(const GlyphRun& run, bool proportional)
{
    TrimmedFont font;
    font.lineHeight = run.glyphSize().height;
    font.ascent = run.font().baseline();
    font.descent = font.lineHeight - font.ascent;

    // Each character once, in code point order.
    const std::u16string_view chars = run.chars();
    std::vector<std::size_t> order(chars.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::stable_sort(
        order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return chars[a] < chars[b]; });
    order.erase(std::unique(order.begin(), order.end(),
                    [&](std::size_t a, std::size_t b) { return chars[a] == chars[b]; }),
        order.end());

    const std::unordered_set<char16_t> lacking(run.blankGlyphs().begin(), run.blankGlyphs().end());
    font.glyphs.reserve(order.size());
    for (std::size_t i : order) {
        if (lacking.contains(chars[i]))
            continue;
        font.glyphs.push_back(trimGlyph(cellGlyph(run, i, proportional), font.ascent));
    }
    return font;
}

} // namespace quorvel
