// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/u8g2runs.h"

#include "glyph/write/highfirst.h"

#include <algorithm>
#include <bit>

namespace quorvel::writers::u8g2runs {

void runsOf(const TrimmedGlyph& g, Runs& runs)
{
    // The box's dots are one string of bits, row after row, read a word at
    // a time from a copy with a word of clear bits after it. A run ends
    // where a dot differs from the one before it (before the first: a clear
    // one): those places are the bits of a word XORed with itself shifted
    // one dot on, and runs are the distances between them, taken in turn
    // clear, lit, clear...
    constexpr std::size_t kWordBits = 64;
    const std::size_t dots = static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height);
    // A glyph's box fits the room here (64 x 64 dots); a larger one is copied to the heap.
    std::array<std::uint8_t, 64 * 64 / 8 + sizeof(std::uint64_t)> room;
    std::vector<std::uint8_t> large;
    std::uint8_t* bits = room.data();
    if (g.bits.size() + sizeof(std::uint64_t) > room.size()) {
        large.resize(g.bits.size() + sizeof(std::uint64_t));
        bits = large.data();
    }
    std::copy(g.bits.begin(), g.bits.end(), bits);
    std::fill_n(bits + g.bits.size(), sizeof(std::uint64_t), std::uint8_t { 0 });
    runs.clear();
    int clear = 0; // the last clear run
    std::size_t start = 0; // of the run now going on
    bool lit = false; // its dots
    std::uint64_t before = 0; // the last dot of the word before, in bit 63
    for (std::size_t at = 0; at < dots; at += kWordBits) {
        const std::uint64_t word = loadHighFirst(bits + at / 8);
        std::uint64_t ends = word ^ (word >> 1 | before);
        before = word << 63;
        if (dots - at < kWordBits)
            ends &= ~(~std::uint64_t { 0 } >> (dots - at));
        while (ends) {
            const int first = std::countl_zero(ends);
            ends ^= std::uint64_t { 1 } << 63 >> first;
            const std::size_t end = at + static_cast<std::size_t>(first);
            const int length = static_cast<int>(end - start);
            if (lit)
                runs.push_back({ clear, length });
            else
                clear = length;
            lit = !lit;
            start = end;
        }
    }
    const int last = static_cast<int>(dots - start);
    if (dots > 0)
        runs.push_back(lit ? std::array<int, 2> { clear, last } : std::array<int, 2> { last, 0 });
}

std::size_t dotBits(const Runs& runs, int clearWidth, int litWidth)
{
    std::size_t bits = 0;
    std::array<int, 2> last { -1, -1 };
    splitRuns(runs, clearWidth, litWidth, [&](int clear, int lit) {
        if (last == std::array<int, 2> { clear, lit }) {
            bits += 1;
            return;
        }
        bits += (last[0] < 0 ? 0 : 1) + static_cast<std::size_t>(clearWidth + litWidth);
        last = { clear, lit };
    });
    return bits + 1;
}

// Of the E pairs a glyph's runs are written as, N new and R = E - N
// repeats, the bits are N * (clear + lit) + E: every new pair's fields, one
// bit for each pair after the first (a repeat's 1, a new pair's 0), and the
// end's 0. E and R split into a part that depends on the clear width alone,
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
std::size_t firstHolding(int n, std::size_t widths)
{
    const int bits = std::bit_width(static_cast<unsigned>(n));
    return std::min(static_cast<std::size_t>(std::max(bits - kClearWidthFirst, 0)), widths);
}

// Every width from w on, as a mask.
constexpr unsigned from(std::size_t w, std::size_t widths)
{
    return ((1u << widths) - 1) & ~((1u << w) - 1);
}

// Calls f(w, +1) where a mask of widths turns on at w and f(w, -1) where it
// turns off: the mask as a sum of masks of all widths from w on.
template <class F> void eachEdge(unsigned mask, std::size_t widths, F&& f)
{
    for (unsigned edges = (mask ^ (mask << 1)) & from(0, widths); edges; edges &= edges - 1) {
        const auto w = static_cast<std::size_t>(std::countr_zero(edges));
        f(w, (mask >> w & 1) ? 1 : -1);
    }
}

} // namespace

DotBitTable dotBitsByWidths(const Runs& runs)
{
    std::array<std::size_t, kClearWidths> clearPairs {}, clearRepeats {};
    std::array<std::size_t, kLitWidths> litPairs {}, litRepeats {}; // beyond one a run
    // The joined repeats as sums over masks of all widths from [clear][lit] on.
    std::array<std::array<long, kLitWidths>, kClearWidths> joinedFrom {};
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const auto [c, l] = runs[k];
        const std::size_t clearHeld = firstHolding(c, kClearWidths), litHeld = firstHolding(l, kLitWidths);
        for (std::size_t w = 0; w < clearHeld; ++w) {
            const int most = kClearMost[w];
            const int split = (c - 1) / most;
            clearPairs[w] += static_cast<std::size_t>(split);
            clearRepeats[w] += static_cast<std::size_t>(split - 1);
            // The last run, c a multiple of C and no lit dot: (C, 0) once more.
            if (l == 0 && c - split * most == most)
                ++clearRepeats[w];
        }
        // One pair where L holds l, more where it does not.
        for (std::size_t w = 0; w < litHeld; ++w) {
            const int most = kLitMost[w];
            const int split = (l - 1) / most;
            const int rest = l - split * most;
            litPairs[w] += static_cast<std::size_t>(split);
            // (0, L) after (0, L), the first of them after (c', L) when c' = 0,
            // and (0, l') after the pair before it when l' = L.
            litRepeats[w] += static_cast<std::size_t>(std::max(0, split - 2)) + (c == 0 && split >= 2 ? 1 : 0)
                + (rest == most && (split >= 2 || c == 0) ? 1 : 0);
        }
        if (k == 0)
            continue;
        const auto [cBefore, lBefore] = runs[k - 1];
        // The run before ends in (c'', l'') with c'' = (cBefore - 1) % C + 1,
        // which is cBefore itself where C holds it, and l'' = lBefore where L holds it.
        const std::size_t beforeHeld = std::max(clearHeld, firstHolding(cBefore, kClearWidths));
        unsigned clearJoins = cBefore == c ? from(beforeHeld, kClearWidths) : 0;
        for (std::size_t w = clearHeld; w < beforeHeld && cBefore > 0; ++w)
            if ((cBefore - 1) % kClearMost[w] + 1 == c)
                clearJoins |= 1u << w;
        unsigned litJoins = lBefore == l ? from(litHeld, kLitWidths) : 0;
        if (const std::size_t w = firstHolding(lBefore, kLitWidths); w < litHeld && kLitMost[w] == lBefore)
            litJoins |= 1u << w;
        if (clearJoins && litJoins)
            eachEdge(clearJoins, kClearWidths, [&](std::size_t cw, int clearSign) {
                eachEdge(litJoins, kLitWidths,
                    [&](std::size_t lw, int litSign) { joinedFrom[cw][lw] += clearSign * litSign; });
            });
    }
    DotBitTable bits {};
    std::array<long, kLitWidths> column {};
    for (std::size_t cw = 0; cw < kClearWidths; ++cw) {
        long joined = 0;
        for (std::size_t lw = 0; lw < kLitWidths; ++lw) {
            column[lw] += joinedFrom[cw][lw];
            joined += column[lw];
            const std::size_t pairs = clearPairs[cw] + runs.size() + litPairs[lw];
            const std::size_t fresh
                = pairs - clearRepeats[cw] - litRepeats[lw] - static_cast<std::size_t>(joined);
            const auto fields = static_cast<std::size_t>(kClearWidthFirst + kLitWidthFirst) + cw + lw;
            bits[cw][lw] = fresh * fields + pairs;
        }
    }
    return bits;
}

} // namespace quorvel::writers::u8g2runs
