// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/trimmedglyph.h"

#include "glyph/run/glyphrun.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

namespace quorvel {
namespace {

bool cellDot(const CellGlyph& g, int x, int y)
{
    const auto row = static_cast<std::size_t>(y) * static_cast<std::size_t>(g.cell.rowBytes());
    return g.rows[row + static_cast<std::size_t>(x / 8)] >> (7 - x % 8) & 1;
}

} // namespace

TrimmedGlyph trimGlyph(const CellGlyph& glyph, int baseline)
{
    TrimmedGlyph t;
    t.code = glyph.code;
    t.advance = glyph.advance;
    const GlyphSize cell = glyph.cell;
    // The lit box: first and last rows with a dot, then the columns.
    int top = cell.height, lowest = -1, leftmost = cell.width, rightmost = -1;
    const auto rowBytes = static_cast<std::size_t>(cell.rowBytes());
    for (int y = 0; y < cell.height; ++y) {
        const std::uint8_t* row = glyph.rows.data() + static_cast<std::size_t>(y) * rowBytes;
        if (std::all_of(row, row + rowBytes, [](std::uint8_t b) { return b == 0; }))
            continue;
        top = std::min(top, y);
        lowest = y;
        for (int x = 0; x < cell.width; ++x)
            if (cellDot(glyph, x, y)) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    }
    if (lowest < 0)
        return t;
    t.width = rightmost - leftmost + 1;
    t.height = lowest - top + 1;
    t.left = leftmost - glyph.pen;
    t.bottom = baseline - (lowest + 1);
    t.bits.assign((static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) + 7) / 8, 0);
    std::size_t i = 0;
    for (int y = top; y <= lowest; ++y)
        for (int x = leftmost; x <= rightmost; ++x, ++i)
            if (cellDot(glyph, x, y))
                t.bits[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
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
