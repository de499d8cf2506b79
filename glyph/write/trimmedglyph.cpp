// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/trimmedglyph.h"

#include "glyph/run/glyphrun.h"
#include "glyph/write/highfirst.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace quorvel {
namespace {

// Cells are at most this wide: a row of one fits a 64-bit word.
constexpr int kWordDots = 64;

using writers::loadHighFirst;
using writers::storeHighFirst;

} // namespace

TrimmedGlyph trimGlyph(const CellGlyph& glyph, int baseline, std::vector<std::uint8_t>& storage)
{
    TrimmedGlyph t;
    t.code = glyph.code;
    t.advance = glyph.advance;
    const GlyphSize cell = glyph.cell;
    if (cell.width > kWordDots || cell.height > kMaxGlyphHeight)
        throw std::invalid_argument("trimGlyph: a cell wider than 64 or higher than the highest glyph");
    if (storage.capacity() - storage.size() < cell.imageBytes())
        throw std::logic_error("trimGlyph: no room for the glyph's bits where they would not move");
    if (cell.width <= 0 || cell.height <= 0)
        return t;
    // The rows as words; the lit box: the first and last rows with a dot,
    // and the columns of all rows' dots together.
    // The cell copied where a word can be read at each row's start: the
    // mask keeps a row's own dots, not the unused bits of its last byte nor
    // the next row's bytes.
    const std::uint64_t widthMask = ~std::uint64_t { 0 } << (kWordDots - cell.width);
    const auto rowBytes = static_cast<std::size_t>(cell.rowBytes());
    std::array<std::uint8_t, kMaxGlyphHeight * sizeof(std::uint64_t) + sizeof(std::uint64_t)> image;
    std::memcpy(image.data(), glyph.rows.data(), cell.imageBytes());
    std::memset(image.data() + cell.imageBytes(), 0, sizeof(std::uint64_t));
    std::array<std::uint64_t, kMaxGlyphHeight> rows;
    std::uint64_t lit = 0;
    int top = -1, lowest = -1;
    for (int y = 0; y < cell.height; ++y) {
        rows[static_cast<std::size_t>(y)]
            = loadHighFirst(image.data() + static_cast<std::size_t>(y) * rowBytes) & widthMask;
        if (!rows[static_cast<std::size_t>(y)])
            continue;
        top = top < 0 ? y : top;
        lowest = y;
        lit |= rows[static_cast<std::size_t>(y)];
    }
    if (!lit)
        return t;
    const int leftmost = std::countl_zero(lit), rightmost = kWordDots - 1 - std::countr_zero(lit);
    t.width = rightmost - leftmost + 1;
    t.height = lowest - top + 1;
    t.left = leftmost - glyph.pen;
    t.bottom = baseline - (lowest + 1);
    // Each row's box after the bits so far, gathered in a word and stored a
    // word at a time, first bit first.
    std::array<std::uint8_t, kMaxGlyphHeight * sizeof(std::uint64_t) + sizeof(std::uint64_t)> bits;
    std::size_t out = 0;
    std::uint64_t pending = 0; // its first bit in bit 63
    int filled = 0; // fewer than 64
    const auto store = [&](std::uint64_t word) {
        storeHighFirst(bits.data() + out, word);
        out += sizeof word;
    };
    for (int y = top; y <= lowest; ++y) {
        const std::uint64_t box = rows[static_cast<std::size_t>(y)] << leftmost;
        const std::uint64_t word = pending | box >> filled;
        filled += t.width;
        if (filled < kWordDots) {
            pending = word;
            continue;
        }
        store(word);
        filled -= kWordDots;
        pending = filled ? box << (t.width - filled) : 0;
    }
    store(pending);
    const std::size_t at = storage.size();
    storage.insert(storage.end(), bits.begin(),
        bits.begin()
            + static_cast<std::ptrdiff_t>(
                (static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) + 7) / 8));
    t.bits = std::span(storage).subspan(at);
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

    // Each character once, in code point order, at the place of its first
    // use: a table of every code's first place (one after it; 0: none yet).
    const std::u16string_view chars = run.chars();
    if (chars.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("trimmedFont: more characters than a table of their places holds");
    std::vector<std::uint32_t> first(std::size_t { 1 } << 16, 0);
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (std::uint32_t& at = first[chars[i]]; at == 0) {
            at = static_cast<std::uint32_t>(i + 1);
            ++distinct;
        }
    std::vector<std::size_t> order;
    order.reserve(distinct);
    for (std::uint32_t at : first)
        if (at != 0)
            order.push_back(at - 1);

    const std::unordered_set<char16_t> lacking(run.blankGlyphs().begin(), run.blankGlyphs().end());
    font.glyphs.reserve(order.size());
    // Room for every cell, so that the storage never moves under the glyphs' bits.
    std::size_t room = 0;
    for (std::size_t i : order)
        room += run.glyphSize(i).imageBytes();
    font.storage.reserve(room);
    for (std::size_t i : order) {
        if (lacking.contains(chars[i]))
            continue;
        font.glyphs.push_back(trimGlyph(cellGlyph(run, i, proportional), font.ascent, font.storage));
    }
    return font;
}

} // namespace quorvel
