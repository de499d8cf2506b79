// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/trimmedglyph.h"

#include "glyph/run/glyphrun.h"
#include "glyph/write/highfirst.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <stdexcept>

namespace quorvel {
namespace {

// Cells are at most this wide: a row of one fits a 64-bit word.
constexpr int kWordDots = 64;

using writers::HighFirstBits;
using writers::loadHighFirst;

// Which UTF-16 units a run holds, one bit each, and the place of each among
// them in code point order, counted from the bits below it.
class UnitSet {
public:
    UnitSet()
        : m_words(kWords, 0)
        , m_before(kWords, 0)
    {
    }
    void add(char16_t c) { m_words[c >> 6] |= bit(c); }
    void remove(char16_t c) { m_words[c >> 6] &= ~bit(c); }
    bool has(char16_t c) const { return m_words[c >> 6] & bit(c); }
    /// Counts the units below each word; placeOf holds until the next add or remove.
    std::size_t count()
    {
        std::uint32_t n = 0;
        for (std::size_t w = 0; w < kWords; ++w) {
            m_before[w] = n;
            n += static_cast<std::uint32_t>(std::popcount(m_words[w]));
        }
        return n;
    }
    std::size_t placeOf(char16_t c) const
    {
        return m_before[c >> 6] + static_cast<std::size_t>(std::popcount(m_words[c >> 6] & (bit(c) - 1)));
    }

private:
    static constexpr std::size_t kWords = (std::size_t { 1 } << 16) / 64;
    static std::uint64_t bit(char16_t c) { return std::uint64_t { 1 } << (c & 63); }
    std::vector<std::uint64_t> m_words;
    std::vector<std::uint32_t> m_before;
};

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
    // The rows as words, masked to their own dots; the lit box: the first
    // and last rows with a dot (a bit a row), and the columns of all rows'
    // dots together.
    const std::uint64_t widthMask = ~std::uint64_t { 0 } << (kWordDots - cell.width);
    const auto rowBytes = static_cast<std::size_t>(cell.rowBytes());
    const std::span<const std::uint8_t> image = glyph.rows.first(cell.imageBytes());
    std::array<std::uint64_t, kMaxGlyphHeight> rows;
    std::uint64_t lit = 0, litRows = 0;
    for (int y = 0; y < cell.height; ++y) {
        const std::uint64_t row = loadHighFirst(image, static_cast<std::size_t>(y) * rowBytes) & widthMask;
        rows[static_cast<std::size_t>(y)] = row;
        lit |= row;
        litRows |= std::uint64_t { row != 0 } << y;
    }
    if (!lit)
        return t;
    const int top = std::countr_zero(litRows), lowest = kWordDots - 1 - std::countl_zero(litRows);
    const int leftmost = std::countl_zero(lit), rightmost = kWordDots - 1 - std::countr_zero(lit);
    t.width = rightmost - leftmost + 1;
    t.height = lowest - top + 1;
    t.left = leftmost - glyph.pen;
    t.bottom = baseline - (lowest + 1);
    const std::size_t at = storage.size();
    const std::size_t bytes
        = (static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) + 7) / 8;
    storage.resize(at + bytes);
    // Each row's box after the bits so far, no padding between rows.
    HighFirstBits bits(storage.data() + at);
    for (int y = top; y <= lowest; ++y)
        bits.put(rows[static_cast<std::size_t>(y)] << leftmost, t.width);
    bits.finish();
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

    // Each character once, in code point order, from its first use, and none
    // whose glyph is blank for want of one: the set of the units kept gives
    // each its place, and a pass from the end leaves at each place the
    // first index of its unit.
    const std::u16string_view chars = run.chars();
    if (chars.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("trimmedFont: more characters than a table of their places holds");
    UnitSet kept;
    for (char16_t c : chars)
        kept.add(c);
    for (char16_t c : run.blankGlyphs())
        kept.remove(c);
    std::vector<std::uint32_t> firstUse(kept.count());
    for (std::size_t i = chars.size(); i-- > 0;)
        if (kept.has(chars[i]))
            firstUse[kept.placeOf(chars[i])] = static_cast<std::uint32_t>(i);

    // Room for every cell, so that the storage never moves under the glyphs' bits.
    std::size_t room = 0;
    for (std::uint32_t i : firstUse)
        room += run.glyphSize(i).imageBytes();
    font.storage.reserve(room);
    font.glyphs.reserve(firstUse.size());
    for (std::uint32_t i : firstUse)
        font.glyphs.push_back(trimGlyph(cellGlyph(run, i, proportional), font.ascent, font.storage));
    return font;
}

} // namespace quorvel
