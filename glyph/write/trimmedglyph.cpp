// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/trimmedglyph.h"

#include "glyph/run/glyphrun.h"
#include "glyph/write/format.h"
#include "glyph/write/highfirst.h"
#include "glyph/write/litbox.h"
#include "platform/cpufeatures.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <utility>

namespace quorvel {
namespace {

using writers::CellCutter;
using writers::HighFirstBits;
using writers::LitBox;

// The bits set in x, counted in the word's own lanes: for the baseline
// x86-64 std::popcount is a call to a library routine, once a character here.
constexpr int bitCount(std::uint64_t x)
{
    x -= x >> 1 & 0x5555555555555555;
    x = (x & 0x3333333333333333) + (x >> 2 & 0x3333333333333333);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<int>(x * 0x0101010101010101 >> 56);
}

using BitCounter = int (*)(std::uint64_t);

#if defined(__x86_64__) && !defined(__POPCNT__) && (defined(__GNUC__) || defined(__clang__))
// POPCNT, for the processors that have it (almost every x86-64 made since
// 2008, though the baseline does not assume it).
[[gnu::target("popcnt")]] int countByInstruction(std::uint64_t x)
{
    return __builtin_popcountll(x);
}
BitCounter quickestBitCounter()
{
    return platform::hasPopCount() ? &countByInstruction : &bitCount;
}
#else
BitCounter quickestBitCounter()
{
    return [](std::uint64_t x) { return std::popcount(x); };
}
#endif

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
            n += static_cast<std::uint32_t>(bitCount(m_words[w]));
        }
        return n;
    }
    std::size_t placeOf(char16_t c) const
    {
        return m_before[c >> 6] + static_cast<std::size_t>(m_count(m_words[c >> 6] & (bit(c) - 1)));
    }

private:
    static constexpr std::size_t kWords = (std::size_t { 1 } << 16) / 64;
    static std::uint64_t bit(char16_t c) { return std::uint64_t { 1 } << (c & 63); }
    std::vector<std::uint64_t> m_words;
    std::vector<std::uint32_t> m_before;
    BitCounter m_count = quickestBitCounter();
};

// Throws FormatError for the glyph of code placed or advancing v dots from
// its pen, past what a box's field holds: kept apart, out of the way of the
// checks that pass.
[[noreturn]] [[gnu::cold]] [[gnu::noinline]] void throwPastField(long long v, char32_t code)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    throw FormatError(std::string("the glyph of ") + hex + " is placed or advances " + std::to_string(v)
        + " dots from its pen, more than a display library's font holds");
}

// v in a box's 16-bit field of the glyph of code. A glyph placed or
// advancing further from its pen than a field holds (a font's metrics gone
// wild) is more than any display library's font holds either.
inline std::int16_t fitted(long long v, char32_t code)
{
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        throwPastField(v, code);
    return static_cast<std::int16_t>(v);
}

// The lit box of a glyph whose pen stands in its cell's column pen, into b
// where it is kept, placed from the pen and the baseline (the cell's rows
// above it). The index and the advance are the caller's to put. kChecked:
// the place may be past the fields (else the caller has made sure it is not).
template <bool kChecked = true>
inline void boxInto(LitBox box, int pen, int baseline, char32_t code, GlyphBox& b)
{
    b.code = static_cast<char16_t>(code);
    if (box.top < 0) {
        b.left = b.bottom = 0;
        b.column = b.width = b.height = 0;
        return;
    }
    b.width = static_cast<std::uint8_t>(box.width);
    b.height = static_cast<std::uint8_t>(box.height());
    b.column = static_cast<std::uint8_t>(box.leftmost);
    if constexpr (kChecked) {
        b.left = fitted(box.leftmost - pen, code);
        b.bottom = fitted(baseline - (box.lowest + 1), code);
    } else {
        b.left = static_cast<std::int16_t>(box.leftmost - pen);
        b.bottom = static_cast<std::int16_t>(baseline - (box.lowest + 1));
    }
}

// The characters of a run that its font keeps (those whose glyph is blank
// for want of one in the font left out; spaces, blank by nature, stay),
// each at its first use, and the place of each in code point order.
class FirstUses {
public:
    explicit FirstUses(const GlyphRun& run)
        : m_chars(run.chars())
    {
        for (char16_t c : m_chars)
            m_kept.add(c);
        for (char16_t c : run.blankGlyphs())
            m_kept.remove(c);
        m_count = m_kept.count();
    }
    std::size_t count() const { return m_count; }
    // Calls cut(i, place) for each first use i, in the input's order: where
    // the run looked the glyphs up, so that their rows are read in the order
    // the font holds them as often as the input follows it.
    template <typename Cut> void each(Cut cut) const
    {
        UnitSet pending = m_kept;
        for (std::size_t i = 0; i < m_chars.size(); ++i)
            if (pending.has(m_chars[i])) {
                pending.remove(m_chars[i]);
                cut(i, m_kept.placeOf(m_chars[i]));
            }
    }

private:
    std::u16string_view m_chars;
    UnitSet m_kept;
    std::size_t m_count = 0;
};

// Where the pen of the run's glyph i stands in its cell and how far it
// moves: by the cell's width, or, proportional, by its font's own metrics.
struct Pen {
    int at = 0;
    int advance = 0;
};
inline Pen penOf(const GlyphRun& run, std::size_t i, int width, bool proportional)
{
    if (proportional) {
        const GlyphFont& font = run.fromAsciiFont(i) ? *run.asciiFont() : run.font();
        if (const std::optional<GlyphMetrics> m = font.metrics(run.chars()[i]))
            return { m->pen, m->advance };
    }
    return { 0, width };
}

// The boxes of the run's glyphs into boxes, each at its place in code point
// order. kInCells: every glyph advances by its cell's width from the cell's
// left edge, so that its box lies within the fields of any cell whose
// baseline is within them, and only the proportional ones are checked.
template <bool kInCells>
void boxesOf(const GlyphRun& run, const FirstUses& uses, const CellCutter& cells, const CellCutter& halfCells,
    int baseline, bool proportional, std::vector<GlyphBox>& boxes)
{
    const std::u16string_view chars = run.chars();
    const int width = run.glyphSize().width, halfWidth = run.halfSize().width;
    const bool mixed = run.mixed();
    GlyphBox* out = boxes.data();
    uses.each([&](std::size_t i, std::size_t place) {
        const bool half = mixed && GlyphRun::isAsciiGlyph(chars[i]);
        GlyphBox& box = out[place];
        box.index = static_cast<std::uint32_t>(i);
        const LitBox lit = (half ? halfCells : cells).find(run.glyph(i));
        if constexpr (kInCells) {
            boxInto<false>(lit, 0, baseline, chars[i], box);
            box.advance = static_cast<std::int16_t>(half ? halfWidth : width);
        } else {
            const Pen pen = penOf(run, i, half ? halfWidth : width, proportional);
            boxInto(lit, pen.at, baseline, chars[i], box);
            box.advance = fitted(pen.advance, chars[i]);
        }
    });
}

} // namespace

TrimmedGlyph trimGlyph(const CellGlyph& glyph, int baseline, std::vector<std::uint8_t>& storage)
{
    const CellCutter cells(glyph.cell);
    if (storage.capacity() - storage.size() < glyph.cell.imageBytes())
        throw std::logic_error("trimGlyph: no room for the glyph's bits where they would not move");
    const std::span<const std::uint8_t> rows = glyph.rows.first(glyph.cell.imageBytes());
    const LitBox box = cells.find(rows);
    GlyphBox b;
    boxInto(box, glyph.pen, baseline, glyph.code, b);
    // Cut where the last word may be stored whole, then appended: within
    // the capacity, so the storage does not move.
    std::array<std::uint8_t, kMaxGlyphHeight * sizeof(std::uint64_t) + sizeof(std::uint64_t)> bits;
    std::uint8_t* end = bits.data();
    if (b.width) {
        HighFirstBits out(bits.data());
        cells.cut(rows, box, out);
        end = out.finish();
    }
    const std::size_t at = storage.size();
    storage.insert(storage.end(), bits.data(), end);
    return { .code = glyph.code,
        .width = b.width,
        .height = b.height,
        .left = b.left,
        .bottom = b.bottom,
        .advance = glyph.advance,
        .bits = std::span(storage).subspan(at) };
}

CellGlyph cellGlyph(const GlyphRun& run, std::size_t i, bool proportional)
{
    const GlyphSize size = run.glyphSize(i);
    const Pen pen = penOf(run, i, size.width, proportional);
    return { run.chars()[i], size, run.glyph(i), pen.advance, pen.at };
}

GlyphBoxes::GlyphBoxes(const GlyphRun& run, bool proportional)
    : m_run(run)
    , m_lineHeight(run.glyphSize().height)
    , m_ascent(run.font().baseline())
    , m_cells(run.glyphSize())
    , m_halfCells(run.halfSize())
{
    if (run.size() > std::numeric_limits<std::uint32_t>::max())
        throw FormatError("a run of more than 4,294,967,295 characters");
    const FirstUses uses(run);
    m_boxes.resize(uses.count());
    // In their cells, a box's left edge is 0 to 63 dots right of the pen and
    // its lower edge 1 to 64 rows under the baseline.
    constexpr int kFieldMost = std::numeric_limits<std::int16_t>::max();
    const bool inCells = !proportional && m_ascent <= kFieldMost && m_ascent - kMaxGlyphHeight >= -kFieldMost;
    if (inCells)
        boxesOf<true>(run, uses, m_cells, m_halfCells, m_ascent, proportional, m_boxes);
    else
        boxesOf<false>(run, uses, m_cells, m_halfCells, m_ascent, proportional, m_boxes);
}

} // namespace quorvel
