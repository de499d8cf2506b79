// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/u8g2runs.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quorvel::writers::u8g2runs {
namespace {

// The eight bytes from p, whose first dots are in bit 7, as a word whose
// first dot is bit 0: the first byte lowest, each byte's bits reversed.
std::uint64_t loadFirstLow(const std::uint8_t* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap64(w);
    w = (w >> 4 & 0x0F0F0F0F0F0F0F0F) | (w & 0x0F0F0F0F0F0F0F0F) << 4;
    w = (w >> 2 & 0x3333333333333333) | (w & 0x3333333333333333) << 2;
    return (w >> 1 & 0x5555555555555555) | (w & 0x5555555555555555) << 1;
}

// The dots a glyph's box holds at most.
constexpr std::size_t kRoomDots = 64 * 64;

} // namespace

void runsOfWords(const std::uint8_t* bits, std::size_t dots, Runs& runs)
{
    // The box's dots are one string of bits, row after row, read a word at
    // a time, the first dot in bit 0. A run ends where a dot differs from
    // the one before it (before the first: a clear one): those places are
    // the bits of a word XORed with itself shifted one dot on, and runs are
    // the distances between them, taken in turn clear, lit, clear...
    constexpr std::size_t kWordBits = 64;
    if (dots == 0) {
        runs.clear();
        return;
    }
    // The places where runs end, after a 0 for the start of the first:
    // at most one a dot, then the box's end twice (the second for a last
    // run of clear dots, which has no lit one after it).
    std::array<std::uint32_t, kRoomDots + 3> placeRoom;
    std::vector<std::uint32_t> largePlaces;
    std::uint32_t* places = placeRoom.data();
    if (dots > kRoomDots) {
        largePlaces.resize(dots + 3);
        places = largePlaces.data();
    }
    std::size_t ends = 1;
    places[0] = 0;
    std::uint64_t before = 0; // the last dot of the word before, in bit 0
    for (std::size_t at = 0; at < dots; at += kWordBits) {
        const std::uint64_t word = loadFirstLow(bits + at / 8);
        std::uint64_t changes = word ^ (word << 1 | before);
        before = word >> 63;
        if (dots - at < kWordBits)
            changes &= (std::uint64_t { 1 } << (dots - at)) - 1;
        // Lowest first, so that each place depends on the one before only
        // through its lowest bit cleared.
        for (; changes; changes &= changes - 1, ++ends)
            places[ends]
                = static_cast<std::uint32_t>(at) + static_cast<std::uint32_t>(std::countr_zero(changes));
    }
    places[ends] = places[ends + 1] = static_cast<std::uint32_t>(dots);
    // ends - 1 places inside the box make ends runs, in ends / 2 pairs
    // rounded up (each written over: what runs held before is not cleared).
    runs.resize((ends + 1) / 2);
    for (std::size_t k = 0; k < runs.size(); ++k)
        runs[k] = { static_cast<int>(places[2 * k + 1] - places[2 * k]),
            static_cast<int>(places[2 * k + 2] - places[2 * k + 1]) };
}

// Of the E pairs a glyph's runs are written as, N new and R = E - N
// repeats, the bits are N * (clear + lit) + E: every new pair's fields, one
// bit for each pair after the first (a repeat's 1, a new pair's 0), and the
// end's 0. E and N split into a part that depends on the clear width alone,
// one on the lit width alone, and the repeats of one run's last pair by the
// next run's first, which depend on both.
//
// A run (c, l) with fields of at most C and L: c > C gives k = (c - 1) / C
// pairs (C, 0) first, leaving c' = c - k * C. Then l > L gives (c', L),
// (0, L) for each further L and (0, l') with the rest; else one pair (c', l).
// Since only the first run has c = 0 and only the last l = 0, a run's
// first pair can repeat the one before only as (c', min(l, L)) after a run
// that ended in (c'', l'') with l'' <= L.
namespace {

static_assert(kClearWidthFirst == kLitWidthFirst, "one rule of the widths' first holding width");

// The largest run a field of each width holds.
constexpr std::array<int, kClearWidths> kClearMost = { 3, 7, 15, 31, 63, 127, 255 };
constexpr std::array<int, kLitWidths> kLitMost = { 3, 7, 15, 31, 63 };

// The first width whose field holds a run of n: a field of b bits holds
// runs of bit_width(n) <= b; widths beyond the last hold none.
constexpr std::size_t firstHolding(int n, std::size_t widths)
{
    const int bits = std::bit_width(static_cast<unsigned>(n));
    return std::min(static_cast<std::size_t>(std::max(bits - kClearWidthFirst, 0)), widths);
}

// Every width from w on, as a mask.
constexpr unsigned from(std::size_t w, std::size_t widths)
{
    return ((1u << widths) - 1) & ~((1u << w) - 1);
}

// A count for each width of one kind, added a whole row at a time (which
// compilers do in vector registers).
using Lanes = std::array<std::uint32_t, 8>;
static_assert(kClearWidths <= Lanes().size() && kLitWidths <= Lanes().size());

inline void add(Lanes& to, const Lanes& more)
{
    for (std::size_t w = 0; w < to.size(); ++w)
        to[w] += more[w];
}

// What one run's dots of one kind add at each width that cannot hold them
// in one field: the pairs they split into beyond the run's own, and how many
// of those are new.
struct Split {
    Lanes pairs {}, fresh {};
};

// Clear dots: (C, 0) k times, the first new; a last run (no lit dot) whose
// c is a multiple of C ends in one more (C, 0), which repeats too.
constexpr Split clearSplit(int c, bool last)
{
    Split s;
    for (std::size_t w = 0; w < firstHolding(c, kClearWidths); ++w) {
        const int split = (c - 1) / kClearMost[w];
        s.pairs[w] = static_cast<std::uint32_t>(split);
        s.fresh[w] = last && c - split * kClearMost[w] == kClearMost[w] ? 0 : 1;
    }
    return s;
}

// Lit dots: (0, L) after (0, L) repeats, the first of them after (c', L)
// when c' = 0 (only a glyph's first run, lit from its first dot), and
// (0, l') after the pair before it when l' = L.
constexpr Split litSplit(int l, bool fromFirstDot)
{
    Split s;
    for (std::size_t w = 0; w < firstHolding(l, kLitWidths); ++w) {
        const int split = (l - 1) / kLitMost[w];
        const int rest = l - split * kLitMost[w];
        const int repeats = std::max(0, split - 2) + (fromFirstDot && split >= 2 ? 1 : 0)
            + (rest == kLitMost[w] && (split >= 2 || fromFirstDot) ? 1 : 0);
        s.pairs[w] = static_cast<std::uint32_t>(split);
        s.fresh[w] = static_cast<std::uint32_t>(split - repeats);
    }
    return s;
}

// The splits of the runs most glyphs have, worked out once.
template <std::size_t N, class F> constexpr std::array<Split, N> splitTable(F split)
{
    std::array<Split, N> table {};
    for (std::size_t n = 0; n < N; ++n)
        table[n] = split(static_cast<int>(n));
    return table;
}
constexpr auto kClearSplits = splitTable<128>([](int c) { return clearSplit(c, false); });
constexpr auto kLitSplits = splitTable<64>([](int l) { return litSplit(l, false); });

void add(Split& to, const Split& more)
{
    add(to.pairs, more.pairs);
    add(to.fresh, more.fresh);
}

// A run's clear and lit splits, from the tables where they hold them. The
// first run's lit dots may be the glyph's first, the last run the one
// without lit dots: those two are worked out here.
void addSplits(Split& clear, Split& lit, int c, int l, bool first)
{
    if (l != 0 && static_cast<std::size_t>(c) < kClearSplits.size())
        add(clear, kClearSplits[static_cast<std::size_t>(c)]);
    else
        add(clear, clearSplit(c, l == 0));
    if (!first && static_cast<std::size_t>(l) < kLitSplits.size())
        add(lit, kLitSplits[static_cast<std::size_t>(l)]);
    else
        add(lit, litSplit(l, c == 0));
}

// A lane of 1 for each width in a mask of lit widths.
constexpr auto kLitMaskLanes = [] {
    std::array<Lanes, 1u << kLitWidths> lanes {};
    for (unsigned mask = 0; mask < lanes.size(); ++mask)
        for (std::size_t w = 0; w < kLitWidths; ++w)
            lanes[mask][w] = mask >> w & 1;
    return lanes;
}();

// The lit widths at which a run of l's first pair repeats the lit field of
// the last pair of the run before, of lBefore: where both hold their run
// whole and they are equal, and where lBefore is exactly the largest l
// splits into.
constexpr unsigned litJoinsOf(int lBefore, int l)
{
    const std::size_t held = firstHolding(l, kLitWidths), heldBefore = firstHolding(lBefore, kLitWidths);
    unsigned mask = lBefore == l ? from(held, kLitWidths) : 0;
    if (heldBefore < held && kLitMost[heldBefore] == lBefore)
        mask |= 1u << heldBefore;
    return mask;
}

// The clear widths at which a run of c's first pair repeats the clear field
// of the last pair of the run before, of cBefore: c' = c where C holds c
// (else the run begins with (C, 0)), and c'' = (cBefore - 1) % C + 1.
constexpr unsigned clearJoinsOf(int cBefore, int c)
{
    const std::size_t held = firstHolding(c, kClearWidths);
    if (cBefore == c)
        return from(held, kClearWidths);
    unsigned mask = 0;
    for (std::size_t w = held; w < firstHolding(cBefore, kClearWidths); ++w)
        if ((cBefore - 1) % kClearMost[w] + 1 == c)
            mask |= 1u << w;
    return mask;
}

// Both for the runs most glyphs have, worked out once.
constexpr std::size_t kJoinsTabled = 64;
template <unsigned (*Of)(int, int)> constexpr auto joinTable()
{
    std::array<std::array<std::uint8_t, kJoinsTabled>, kJoinsTabled> table {};
    for (std::size_t before = 0; before < kJoinsTabled; ++before)
        for (std::size_t n = 0; n < kJoinsTabled; ++n)
            table[before][n] = static_cast<std::uint8_t>(Of(static_cast<int>(before), static_cast<int>(n)));
    return table;
}
constexpr auto kLitJoins = joinTable<litJoinsOf>();
constexpr auto kClearJoins = joinTable<clearJoinsOf>();

template <unsigned (*Of)(int, int)>
unsigned joins(
    const std::array<std::array<std::uint8_t, kJoinsTabled>, kJoinsTabled>& table, int before, int n)
{
    const auto b = static_cast<std::size_t>(before), k = static_cast<std::size_t>(n);
    return b < kJoinsTabled && k < kJoinsTabled ? table[b][k] : Of(before, n);
}
unsigned litJoins(int lBefore, int l)
{
    return joins<litJoinsOf>(kLitJoins, lBefore, l);
}
unsigned clearJoins(int cBefore, int c)
{
    return joins<clearJoinsOf>(kClearJoins, cBefore, c);
}

// The bits for each pair of widths from a glyph's (or many glyphs') runs:
// n runs, the pairs their clear and lit dots split into beyond one a run and
// how many of those are new, and the joined repeats at each pair of widths.
template <class Pairs, class Joined>
DotBitTable bitsOf(std::uint64_t n, const Pairs& clear, const Pairs& lit, const Joined& joined)
{
    DotBitTable bits {};
    for (std::size_t cw = 0; cw < kClearWidths; ++cw)
        for (std::size_t lw = 0; lw < kLitWidths; ++lw) {
            const std::uint64_t pairs = n + clear.pairs[cw] + lit.pairs[lw];
            const std::uint64_t fresh = n + clear.fresh[cw] + lit.fresh[lw] - joined[cw][lw];
            const auto fields = static_cast<std::uint64_t>(kClearWidthFirst + kLitWidthFirst + cw + lw);
            bits[cw][lw] = fresh * fields + pairs;
        }
    return bits;
}

} // namespace

DotBitTable dotBitsByWidths(const Runs& runs)
{
    Split clear, lit;
    for (std::size_t k = 0; k < runs.size(); ++k)
        addSplits(clear, lit, runs[k][0], runs[k][1], k == 0);
    // The joined repeats at each clear width, a lane for each lit width.
    std::array<Lanes, kClearWidths> joined {};
    for (std::size_t k = 1; k < runs.size(); ++k) {
        const unsigned litMask = litJoins(runs[k - 1][1], runs[k][1]);
        if (litMask == 0)
            continue;
        for (unsigned clearMask = clearJoins(runs[k - 1][0], runs[k][0]); clearMask;
             clearMask &= clearMask - 1)
            add(joined[static_cast<std::size_t>(std::countr_zero(clearMask))], kLitMaskLanes[litMask]);
    }
    return bitsOf(runs.size(), clear, lit, joined);
}

void RunCensus::add(const Runs& runs)
{
    if (runs.empty())
        return;
    ++m_glyphs;
    m_runs += runs.size();
    // A run counted by its length, or where it is longer than the counts
    // go, its split added as it is.
    const auto count = [](auto& counts, int length, Longer& longer, auto split) {
        if (static_cast<std::size_t>(length) < counts.size()) {
            ++counts[static_cast<std::size_t>(length)];
            return;
        }
        const Split s = split(length);
        for (std::size_t w = 0; w < longer.pairs.size(); ++w) {
            longer.pairs[w] += s.pairs[w];
            longer.fresh[w] += s.fresh[w];
        }
    };
    const auto [c0, l0] = runs.front();
    if (c0 == 0)
        count(m_firstLit, l0, m_longLit, [](int n) { return litSplit(n, true); });
    else
        count(m_lit, l0, m_longLit, [](int n) { return litSplit(n, false); });
    // Most glyphs' runs are all shorter than the tables go: counted without
    // a check a run.
    int longest = 0;
    for (const auto& [c, l] : runs)
        longest |= c | l;
    if (static_cast<std::size_t>(longest) < kJoinsTabled) {
        static_assert(kJoinsTabled <= std::tuple_size_v<decltype(m_lit)>);
        for (std::size_t k = 1; k < runs.size(); ++k) {
            const auto [cBefore, lBefore] = runs[k - 1];
            const auto [c, l] = runs[k];
            ++m_clear[static_cast<std::size_t>(cBefore)];
            ++m_lit[static_cast<std::size_t>(l)];
            ++m_joins[kClearJoins[static_cast<std::size_t>(cBefore)][static_cast<std::size_t>(c)]]
                     [kLitJoins[static_cast<std::size_t>(lBefore)][static_cast<std::size_t>(l)]];
        }
    } else {
        for (std::size_t k = 1; k < runs.size(); ++k) {
            const auto [cBefore, lBefore] = runs[k - 1];
            const auto [c, l] = runs[k];
            count(m_clear, cBefore, m_longClear, [](int n) { return clearSplit(n, false); });
            count(m_lit, l, m_longLit, [](int n) { return litSplit(n, false); });
            ++m_joins[clearJoins(cBefore, c)][litJoins(lBefore, l)];
        }
    }
    const auto [c, l] = runs.back();
    if (l == 0)
        count(m_lastClear, c, m_longClear, [](int n) { return clearSplit(n, true); });
    else
        count(m_clear, c, m_longClear, [](int n) { return clearSplit(n, false); });
}

void RunCensus::add(const RunCensus& other)
{
    m_glyphs += other.m_glyphs;
    m_runs += other.m_runs;
    const auto sum = [](auto& to, const auto& more) {
        for (std::size_t i = 0; i < to.size(); ++i)
            to[i] += more[i];
    };
    sum(m_clear, other.m_clear);
    sum(m_lastClear, other.m_lastClear);
    sum(m_lit, other.m_lit);
    sum(m_firstLit, other.m_firstLit);
    for (Longer* to : { &m_longClear, &m_longLit }) {
        const Longer& more = to == &m_longClear ? other.m_longClear : other.m_longLit;
        sum(to->pairs, more.pairs);
        sum(to->fresh, more.fresh);
    }
    for (std::size_t i = 0; i < m_joins.size(); ++i)
        sum(m_joins[i], other.m_joins[i]);
}

DotBitTable RunCensus::dotBits() const
{
    // Each length's split as many times as runs of it were counted.
    const auto splits = [](Longer total, const auto& counts, auto split) {
        for (std::size_t n = 0; n < counts.size(); ++n)
            if (counts[n] != 0) {
                const Split s = split(static_cast<int>(n));
                for (std::size_t w = 0; w < total.pairs.size(); ++w) {
                    total.pairs[w] += std::uint64_t { counts[n] } * s.pairs[w];
                    total.fresh[w] += std::uint64_t { counts[n] } * s.fresh[w];
                }
            }
        return total;
    };
    Longer clear = splits(m_longClear, m_clear, [](int c) { return clearSplit(c, false); });
    clear = splits(clear, m_lastClear, [](int c) { return clearSplit(c, true); });
    Longer lit = splits(m_longLit, m_lit, [](int l) { return litSplit(l, false); });
    lit = splits(lit, m_firstLit, [](int l) { return litSplit(l, true); });
    std::array<std::array<std::uint64_t, kLitWidths>, kClearWidths> joined {};
    for (unsigned clearMask = 1; clearMask < m_joins.size(); ++clearMask)
        for (unsigned litMask = 1; litMask < m_joins[clearMask].size(); ++litMask)
            if (const std::uint64_t n = m_joins[clearMask][litMask]; n != 0)
                for (std::size_t cw = 0; cw < kClearWidths; ++cw)
                    for (std::size_t lw = 0; lw < kLitWidths; ++lw)
                        joined[cw][lw] += (clearMask >> cw & litMask >> lw & 1) * n;
    return bitsOf(m_runs, clear, lit, joined);
}

} // namespace quorvel::writers::u8g2runs
