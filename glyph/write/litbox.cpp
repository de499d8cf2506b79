// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/litbox.h"

#include "glyph/write/highfirst.h"
#include "platform/cpufeatures.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>
#include <utility>

namespace quorvel::writers {
namespace {

// Cells are at most this wide: a row of one fits a 64-bit word.
constexpr int kWordDots = 64;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUORVEL_BIT_EXTRACT 1
// The bits of x that mask selects, gathered into the low bits in their
// order. Written out so that the code around it needs no BMI2 to build: it
// runs only where fastestBitWay found the instruction.
inline std::uint64_t extractBits(std::uint64_t x, std::uint64_t mask)
{
    std::uint64_t out;
    asm("pextq %2, %1, %0" : "=r"(out) : "r"(x), "rm"(mask));
    return out;
}
#else
inline std::uint64_t extractBits(std::uint64_t, std::uint64_t)
{
    return 0; // never called: fastestBitWay is Portable here
}
#endif

// A cell's rows kRowBytes bytes each, read a word at a time from the start
// of a group of kRows rows: the word holds the group, a lane of 8 * kRowBytes
// bits for each row from bit 63 down (and for 3, 5, 6 or 7 bytes a row, the
// start of the next group in its low bits). kWhole: the cell is a whole
// number of groups, each a word, so every word read lies in the cell.
template <int kRowBytes, bool kWhole> struct Lanes {
    static constexpr int kBits = 8 * kRowBytes;
    static constexpr int kRows = 8 / kRowBytes;
    // Lane 0's bits.
    static constexpr std::uint64_t kFirst = ~std::uint64_t { 0 } << (kWordDots - kBits);

    // The low kBits bits of lane (a row's mask) in every lane.
    static std::uint64_t repeated(std::uint64_t lane)
    {
        std::uint64_t ones = 0;
        for (int k = 0; k < kRows; ++k)
            ones |= std::uint64_t { 1 } << (k * kBits);
        return lane * ones << (kWordDots - kRows * kBits);
    }
    // The group of rows y on (y a multiple of kRows), rows past the cell clear.
    static std::uint64_t groupAt(std::span<const std::uint8_t> cell, int y)
    {
        const std::size_t at = static_cast<std::size_t>(y) * kRowBytes;
        if constexpr (kWhole)
            return loadHighFirst(cell.data() + at);
        else
            return loadHighFirst(cell, at);
    }
};

// The groups of rows with a lit dot are or-ed together for the columns,
// and the first and the last of them give the rows. kGroups: the cell's
// groups, when known here (so that the groups stay in registers), else 0.
template <int kRowBytes, bool kWhole, int kGroups>
LitBox findBox(std::span<const std::uint8_t> cell, int height, std::uint64_t mask)
{
    using L = Lanes<kRowBytes, kWhole>;
    const std::uint64_t rowMask = mask & L::kFirst;
    const int groups = kGroups ? kGroups : (height + L::kRows - 1) / L::kRows;
    std::array<std::uint64_t, kGroups ? kGroups : kMaxGlyphHeight> rows;
    std::uint64_t lit = 0;
#pragma GCC unroll 4
    for (int g = 0; g < groups; ++g) {
        rows[g] = L::groupAt(cell, g * L::kRows) & mask;
        lit |= rows[g];
    }
    if (!lit)
        return {};
    int first = 0, last = groups - 1;
    while (!rows[first])
        ++first;
    while (!rows[last])
        --last;
    const auto rowOf = [](int bit) { return static_cast<int>(static_cast<unsigned>(bit) / L::kBits); };
    LitBox box;
    box.top = first * L::kRows + rowOf(std::countl_zero(rows[first]));
    box.lowest = last * L::kRows + rowOf(kWordDots - 1 - std::countr_zero(rows[last]));
    // Every lane's dots gathered into lane 0.
    std::uint64_t columns = lit;
    for (int shift = L::kBits; shift < L::kRows * L::kBits; shift *= 2)
        columns |= columns << shift;
    columns &= rowMask;
    box.leftmost = std::countl_zero(columns);
    box.width = kWordDots - std::countr_zero(columns) - box.leftmost;
    return box;
}

LitBox findNone(std::span<const std::uint8_t>, int, std::uint64_t)
{
    return {};
}

// The box's rows one after the other, box.width bits each, a group of rows
// at a time: each group's rows packed against each other at the word's top,
// those above the box's first shifted out. The cell's dots outside the box
// are clear, so the rows of a group outside it pack to nothing but clear
// bits, and within it a row's dots left of the box are clear.
template <int kRowBytes, bool kWhole, BitWay kWay>
[[gnu::always_inline]] inline void cutBox(
    std::span<const std::uint8_t> cell, std::uint64_t cellMask, const LitBox& box, HighFirstBits& bits)
{
    using L = Lanes<kRowBytes, kWhole>;
    const int width = box.width;
    const std::uint64_t mask = kWay == BitWay::Extract
        ? L::repeated((~std::uint64_t { 0 } << (kWordDots - width) >> box.leftmost) >> (kWordDots - L::kBits))
        : cellMask;
    const auto packed = [&](std::uint64_t group) {
        if constexpr (kWay == BitWay::Extract)
            return extractBits(group, mask) << (kWordDots - L::kRows * width);
        const std::uint64_t rows = (group & mask) << box.leftmost;
        std::uint64_t p = 0;
        for (int k = 0; k < L::kRows; ++k)
            p |= (rows & L::kFirst >> (k * L::kBits)) << (k * (L::kBits - width));
        return p;
    };
    // The first group's rows above the box shifted out, the groups between
    // put whole and the last cut at the box's last row. Put through a copy
    // of its own, which the bytes it stores cannot overlap, so that its word
    // stays in a register between the stores.
    const auto top = static_cast<unsigned>(box.top), lowest = static_cast<unsigned>(box.lowest);
    const unsigned first = top / L::kRows, last = lowest / L::kRows;
    const int whole = L::kRows * width;
    const int above = static_cast<int>(top % L::kRows) * width;
    const int below = static_cast<int>(L::kRows - 1 - lowest % L::kRows) * width;
    const auto groupOf = [&](unsigned g) { return packed(L::groupAt(cell, static_cast<int>(g * L::kRows))); };
    HighFirstBits out = bits;
    if (first == last) {
        out.put(groupOf(first) << above, whole - above - below);
    } else {
        out.put(groupOf(first) << above, whole - above);
        for (unsigned g = first + 1; g < last; ++g)
            out.put(groupOf(g), whole);
        out.put(groupOf(last), whole - below);
    }
    bits = out;
}

template <int kRowBytes, bool kWhole>
void cutPortably(
    std::span<const std::uint8_t> cell, std::uint64_t mask, const LitBox& box, HighFirstBits& bits)
{
    cutBox<kRowBytes, kWhole, BitWay::Portable>(cell, mask, box, bits);
}

// Built for BMI2, which it runs only on: its shifts by a register's count
// are then one instruction each (x86-64's own shift counts only in CL).
template <int kRowBytes, bool kWhole>
#if defined(QUORVEL_BIT_EXTRACT)
[[gnu::target("bmi2")]]
#endif
void cutExtracting(
    std::span<const std::uint8_t> cell, std::uint64_t mask, const LitBox& box, HighFirstBits& bits)
{
    cutBox<kRowBytes, kWhole, BitWay::Extract>(cell, mask, box, bits);
}

// The finder and the cutters (portable, extracting) of a kind of cell.
struct RowKind {
    LitBox (*find)(std::span<const std::uint8_t>, int, std::uint64_t);
    std::array<void (*)(std::span<const std::uint8_t>, std::uint64_t, const LitBox&, HighFirstBits&), 2> cut;
};
template <int kRowBytes, bool kWhole, int kGroups = 0> constexpr RowKind rowKind()
{
    return { &findBox<kRowBytes, kWhole, kGroups>,
        { &cutPortably<kRowBytes, kWhole>, &cutExtracting<kRowBytes, kWhole> } };
}
// Rows of 1 to 8 bytes in cells of any height.
template <std::size_t... K> constexpr std::array<RowKind, sizeof...(K)> rowKinds(std::index_sequence<K...>)
{
    return { rowKind<static_cast<int>(K) + 1, false>()... };
}
constexpr std::array<RowKind, 8> kRowKinds = rowKinds(std::make_index_sequence<8>());
// Rows of 1, 2, 4 and 8 bytes fill a word's lanes; and cells of one to four
// such words, among them those of 8 and 16 dots a side, the most used.
template <int kRowBytes, std::size_t... G>
constexpr std::array<RowKind, sizeof...(G) + 1> wholeKinds(std::index_sequence<G...>)
{
    return { rowKind<kRowBytes, true>(), rowKind<kRowBytes, true, static_cast<int>(G) + 1>()... };
}
constexpr std::size_t kUnrolledGroups = 4;
constexpr std::array<std::array<RowKind, kUnrolledGroups + 1>, 4> kWholeKinds {
    wholeKinds<1>(std::make_index_sequence<kUnrolledGroups>()),
    wholeKinds<2>(std::make_index_sequence<kUnrolledGroups>()),
    wholeKinds<4>(std::make_index_sequence<kUnrolledGroups>()),
    wholeKinds<8>(std::make_index_sequence<kUnrolledGroups>()),
};

const RowKind& rowKindOf(GlyphSize cell)
{
    const int rowBytes = cell.rowBytes();
    const int rows = 8 / rowBytes;
    if (8 % rowBytes != 0 || cell.height % rows != 0)
        return kRowKinds[static_cast<std::size_t>(rowBytes - 1)];
    const auto& kinds
        = kWholeKinds[static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(rowBytes)))];
    const auto groups = static_cast<std::size_t>(cell.height / rows);
    return kinds[groups <= kUnrolledGroups ? groups : 0];
}

} // namespace

BitWay fastestBitWay()
{
#if defined(QUORVEL_BIT_EXTRACT)
    static const BitWay way = platform::fastBitExtract() ? BitWay::Extract : BitWay::Portable;
    return way;
#else
    return BitWay::Portable;
#endif
}

CellCutter::CellCutter(GlyphSize cell, BitWay way)
    : m_find(&findNone)
    , m_cut(nullptr)
    , m_mask(0)
    , m_height(cell.height)
{
    if (cell.width > kWordDots || cell.height > kMaxGlyphHeight || cell.width < 0 || cell.height < 0)
        throw std::invalid_argument("CellCutter: a cell wider than 64 or higher than the highest glyph");
    if (cell.width == 0 || cell.height == 0)
        return;
#if !defined(QUORVEL_BIT_EXTRACT)
    way = BitWay::Portable;
#endif
    const RowKind& kind = rowKindOf(cell);
    const std::uint64_t rowMask = ~std::uint64_t { 0 } << (kWordDots - cell.width);
    const int lane = 8 * cell.rowBytes();
    for (int k = 0; k < 8 / cell.rowBytes(); ++k)
        m_mask |= rowMask >> (k * lane);
    m_find = kind.find;
    m_cut = kind.cut[way == BitWay::Extract ? 1 : 0];
}

} // namespace quorvel::writers
