// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/trimmedglyph.h"

#include "glyph/run/glyphrun.h"
#include "glyph/write/format.h"
#include "glyph/write/highfirst.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <utility>

namespace quorvel {
namespace {

// Cells are at most this wide: a row of one fits a 64-bit word.
constexpr int kWordDots = 64;

using writers::HighFirstBits;
using writers::loadHighFirst;

// The bits set in x, counted in the word's own lanes: for the baseline
// x86-64 std::popcount is a call to a library routine, once a character here.
constexpr int bitCount(std::uint64_t x)
{
    x -= x >> 1 & 0x5555555555555555;
    x = (x & 0x3333333333333333) + (x >> 2 & 0x3333333333333333);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<int>(x * 0x0101010101010101 >> 56);
}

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
        return m_before[c >> 6] + static_cast<std::size_t>(bitCount(m_words[c >> 6] & (bit(c) - 1)));
    }

private:
    static constexpr std::size_t kWords = (std::size_t { 1 } << 16) / 64;
    static std::uint64_t bit(char16_t c) { return std::uint64_t { 1 } << (c & 63); }
    std::vector<std::uint64_t> m_words;
    std::vector<std::uint32_t> m_before;
};

// A cell's rows kRowBytes bytes each, read a word at a time: the word read
// at a row's start holds that row and those after it whose bytes lie in its
// eight, a lane of 8 * kRowBytes bits each from bit 63 down.
template <int kRowBytes> struct Lanes {
    static constexpr int kBits = 8 * kRowBytes;
    static constexpr int kRows = 8 / kRowBytes;
    // Lane 0's bits.
    static constexpr std::uint64_t kFirst = ~std::uint64_t { 0 } << (kWordDots - kBits);

    // A row's mask (its dots from bit 63) in every lane; clear past the last lane.
    static constexpr std::uint64_t spread(std::uint64_t rowMask)
    {
        std::uint64_t mask = 0;
        for (int k = 0; k < kRows; ++k)
            mask |= rowMask >> (k * kBits);
        return mask;
    }
    // Rows y on, each in its lane, masked to their dots; rows past the cell are clear.
    static std::uint64_t rowsAt(std::span<const std::uint8_t> image, int y, std::uint64_t mask)
    {
        return loadHighFirst(image, static_cast<std::size_t>(y) * kRowBytes) & mask;
    }
};

// The box of the lit dots: its first and last rows, and its first column
// and width in dots.
struct LitBox {
    int top = -1, lowest = -1, leftmost = 0, width = 0;
};

template <int kRowBytes>
LitBox litBoxOf(std::span<const std::uint8_t> image, int height, std::uint64_t rowMask)
{
    using L = Lanes<kRowBytes>;
    const std::uint64_t mask = L::spread(rowMask);
    LitBox box;
    std::uint64_t lit = 0;
    for (int y = 0; y < height; y += L::kRows) {
        const std::uint64_t rows = L::rowsAt(image, y, mask);
        if (!rows)
            continue;
        if (box.top < 0)
            box.top = y + std::countl_zero(rows) / L::kBits;
        box.lowest = y + (kWordDots - 1 - std::countr_zero(rows)) / L::kBits;
        lit |= rows;
    }
    if (box.top < 0)
        return box;
    // Every lane's dots gathered into lane 0.
    std::uint64_t columns = 0;
    for (int k = 0; k < L::kRows; ++k)
        columns |= lit << (k * L::kBits);
    columns &= rowMask;
    box.leftmost = std::countl_zero(columns);
    box.width = kWordDots - std::countr_zero(columns) - box.leftmost;
    return box;
}

// The box's rows one after the other, box.width bits each: a word of rows
// at a time, each lane shifted up against the one before. The columns left
// of the box and the rows below it are clear, so every lane holds its row's
// box at its top and nothing else.
template <int kRowBytes>
void packBox(std::span<const std::uint8_t> image, std::uint64_t rowMask, LitBox box, HighFirstBits& bits)
{
    using L = Lanes<kRowBytes>;
    const std::uint64_t mask = L::spread(rowMask);
    const int height = box.lowest - box.top + 1;
    // Put through a copy of its own, which the bytes it stores cannot
    // overlap, so that its word stays in a register between the stores.
    HighFirstBits out = bits;
    for (int done = 0; done < height; done += L::kRows) {
        const std::uint64_t rows = L::rowsAt(image, box.top + done, mask) << box.leftmost;
        std::uint64_t packed = 0;
        for (int k = 0; k < L::kRows; ++k)
            packed |= (rows & L::kFirst >> (k * L::kBits)) << (k * (L::kBits - box.width));
        out.put(packed, std::min(L::kRows, height - done) * box.width);
    }
    bits = out;
}

void checkCell(GlyphSize cell)
{
    if (cell.width > kWordDots || cell.height > kMaxGlyphHeight)
        throw std::invalid_argument("trimGlyph: a cell wider than 64 or higher than the highest glyph");
}

// A finder and a packer of the box for each length of a row, 1 to 8 bytes.
using FindBox = LitBox (*)(std::span<const std::uint8_t>, int, std::uint64_t);
using PackBox = void (*)(std::span<const std::uint8_t>, std::uint64_t, LitBox, HighFirstBits&);
template <std::size_t... K> constexpr std::array<FindBox, sizeof...(K)> finders(std::index_sequence<K...>)
{
    return { &litBoxOf<static_cast<int>(K) + 1>... };
}
template <std::size_t... K> constexpr std::array<PackBox, sizeof...(K)> packers(std::index_sequence<K...>)
{
    return { &packBox<static_cast<int>(K) + 1>... };
}
constexpr std::array<FindBox, 8> kFindBox = finders(std::make_index_sequence<8>());
constexpr std::array<PackBox, 8> kPackBox = packers(std::make_index_sequence<8>());

// A row's dots from bit 63, for a cell of at least one dot.
std::uint64_t rowMaskOf(GlyphSize cell)
{
    return ~std::uint64_t { 0 } << (kWordDots - cell.width);
}

// v in a box's field of the glyph of code. A glyph placed or advancing
// further from its pen than a field holds (a font's metrics gone wild) is
// more than any display library's font holds either.
template <typename Field> Field fitted(long long v, char32_t code)
{
    if (v < std::numeric_limits<Field>::min() || v > std::numeric_limits<Field>::max()) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
        throw FormatError(std::string("the glyph of ") + hex + " is placed or advances " + std::to_string(v)
            + " dots from its pen, more than a display library's font holds");
    }
    return static_cast<Field>(v);
}

// The glyph's lit box, placed from its pen and the baseline (the cell's
// rows above it), in b where it is kept (a copy of one returned would read
// back whole what was only just stored field by field); index: the run's
// character whose glyph it is. The advance is the caller's to put.
void boxInto(const CellGlyph& glyph, int baseline, std::size_t index, GlyphBox& b)
{
    const GlyphSize cell = glyph.cell;
    checkCell(cell);
    if (index > std::numeric_limits<std::uint32_t>::max())
        throw FormatError("a run of more than 4,294,967,295 characters");
    b.index = static_cast<std::uint32_t>(index);
    b.code = static_cast<char16_t>(glyph.code);
    const LitBox box = cell.width > 0 && cell.height > 0
        ? kFindBox[static_cast<std::size_t>(cell.rowBytes() - 1)](
            glyph.rows.first(cell.imageBytes()), cell.height, rowMaskOf(cell))
        : LitBox {};
    if (box.top < 0) {
        b.left = b.bottom = 0;
        b.column = b.width = b.height = 0;
        return;
    }
    b.width = static_cast<std::uint8_t>(box.width);
    b.height = static_cast<std::uint8_t>(box.lowest - box.top + 1);
    b.column = static_cast<std::uint8_t>(box.leftmost);
    b.left = fitted<std::int16_t>(box.leftmost - glyph.pen, glyph.code);
    b.bottom = fitted<std::int16_t>(baseline - (box.lowest + 1), glyph.code);
}

// The box's dots, cut from the rows of its cell, appended to bits.
void cutDots(
    std::span<const std::uint8_t> rows, GlyphSize cell, const GlyphBox& b, int baseline, HighFirstBits& bits)
{
    if (!b.width)
        return;
    const int lowest = baseline - b.bottom - 1;
    const LitBox box { lowest - b.height + 1, lowest, b.column, b.width };
    kPackBox[static_cast<std::size_t>(cell.rowBytes() - 1)](
        rows.first(cell.imageBytes()), rowMaskOf(cell), box, bits);
}

// trimGlyph's work, the bits written at out (room for the cell's image and
// a word more: the last word is stored whole) and the glyph where it is
// kept; returns the bytes of its bits.
std::size_t trimInto(
    const CellGlyph& glyph, int baseline, std::uint8_t* out, TrimmedGlyph& t, std::size_t index)
{
    GlyphBox b;
    boxInto(glyph, baseline, index, b);
    t = { .code = glyph.code,
        .width = b.width,
        .height = b.height,
        .left = b.left,
        .bottom = b.bottom,
        .advance = glyph.advance,
        .bits = {} };
    if (!b.width)
        return 0;
    HighFirstBits bits(out);
    cutDots(glyph.rows, glyph.cell, b, baseline, bits);
    t.bits = { out, bits.finish() };
    return t.bits.size();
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

} // namespace

TrimmedGlyph trimGlyph(const CellGlyph& glyph, int baseline, std::vector<std::uint8_t>& storage)
{
    checkCell(glyph.cell);
    if (storage.capacity() - storage.size() < glyph.cell.imageBytes())
        throw std::logic_error("trimGlyph: no room for the glyph's bits where they would not move");
    // Cut where the last word may be stored whole, then appended: within
    // the capacity, so the storage does not move.
    std::array<std::uint8_t, kMaxGlyphHeight * sizeof(std::uint64_t) + sizeof(std::uint64_t)> bits;
    TrimmedGlyph t;
    const std::size_t n = trimInto(glyph, baseline, bits.data(), t, 0);
    const std::size_t at = storage.size();
    storage.insert(storage.end(), bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(n));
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

GlyphBoxes::GlyphBoxes(const GlyphRun& run, bool proportional)
    : m_run(run)
    , m_lineHeight(run.glyphSize().height)
    , m_ascent(run.font().baseline())
{
    const FirstUses uses(run);
    m_boxes.resize(uses.count());
    uses.each([&](std::size_t i, std::size_t place) {
        const CellGlyph cell = cellGlyph(run, i, proportional);
        GlyphBox& box = m_boxes[place];
        boxInto(cell, m_ascent, i, box);
        box.advance = fitted<std::int16_t>(cell.advance, cell.code);
    });
}

void GlyphBoxes::putDots(const GlyphBox& box, HighFirstBits& bits) const
{
    // A box without dots may be none of the run's (LVGL's glyph 0).
    if (box.width)
        cutDots(m_run.glyph(box.index), m_run.glyphSize(box.index), box, m_ascent, bits);
}

void GlyphBoxes::putDots(std::size_t k, HighFirstBits& bits) const
{
    // The cells lie in the font's order, not the boxes': the cell of a box a
    // few on is asked for now, so that it is at hand when its turn comes.
    constexpr std::size_t kAhead = 8;
    if (k + kAhead < m_boxes.size())
        __builtin_prefetch(m_run.glyph(m_boxes[k + kAhead].index).data());
    putDots(m_boxes[k], bits);
}

TrimmedFont trimmedFont(const GlyphRun& run, bool proportional)
{
    TrimmedFont font;
    font.lineHeight = run.glyphSize().height;
    font.ascent = run.font().baseline();
    font.descent = font.lineHeight - font.ascent;

    const FirstUses uses(run);
    font.glyphs.resize(uses.count());
    // Room for every cell and a word more (the last word of each glyph's
    // bits is stored whole), made at once: the storage never moves under the
    // glyphs' bits, and what they leave of it is given back at the end.
    font.storage.resize(font.glyphs.size() * run.glyphSize().imageBytes() + sizeof(std::uint64_t));
    std::size_t used = 0;
    uses.each([&](std::size_t i, std::size_t place) {
        used += trimInto(
            cellGlyph(run, i, proportional), font.ascent, font.storage.data() + used, font.glyphs[place], i);
    });
    font.storage.resize(used);
    return font;
}

} // namespace quorvel
