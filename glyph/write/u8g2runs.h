// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A u8g2 glyph's dots as run lengths: pairs of a clear and a lit run, over
// its rows in turn, each pair written in two fields of the font's widths
// (longer runs split into pairs of the largest lengths), and one bit after
// each that says whether the next pair repeats it.
namespace quorvel::writers::u8g2runs {

/// A glyph's dots as pairs of runs, clear then lit, over its rows in turn.
/// Every pair but the first has a clear dot, every pair but the last a lit one.
using Runs = std::vector<std::array<int, 2>>;

/// The runs of a box of `dots` dots packed as TrimmedGlyph::bits holds
/// them, from bits on in whole 64-bit words, in place of what runs held
/// (whose room is kept): every byte up to the end of the word the last dot
/// is in is read, and those past the last dot must be clear.
void runsOfWords(const std::uint8_t* bits, std::size_t dots, Runs& runs);
/// The bytes runsOfWords reads of a box of so many dots.
constexpr std::size_t wordBytesOf(std::size_t dots)
{
    return (dots + 63) / 64 * 8;
}

/// The widths u8g2 allows for the run-length fields.
inline constexpr int kClearWidthFirst = 2, kClearWidthLast = 8;
inline constexpr int kLitWidthFirst = 2, kLitWidthLast = 6;
inline constexpr std::size_t kClearWidths = kClearWidthLast - kClearWidthFirst + 1;
inline constexpr std::size_t kLitWidths = kLitWidthLast - kLitWidthFirst + 1;

/// Calls emit(clear, lit) for each pair as fields of those widths can hold it.
template <class Emit> void splitRuns(const Runs& runs, int clearWidth, int litWidth, Emit&& emit)
{
    const int clearMax = (1 << clearWidth) - 1, litMax = (1 << litWidth) - 1;
    for (auto [clear, lit] : runs) {
        for (; clear > clearMax; clear -= clearMax)
            emit(clearMax, 0);
        for (; lit > litMax; lit -= litMax, clear = 0)
            emit(clear, litMax);
        if (clear > 0 || lit > 0)
            emit(clear, lit);
    }
}

/// The bits of a glyph's dots in fields of every pair of widths,
/// [clear - kClearWidthFirst][lit - kLitWidthFirst], as they are written
/// (each pair, or a 1 bit where it repeats the one before, a 0 bit before
/// each new pair after the first, and a 0 bit at the end), worked out from
/// the runs without splitting them.
using DotBitTable = std::array<std::array<std::size_t, kLitWidths>, kClearWidths>;
DotBitTable dotBitsByWidths(const Runs& runs);

/// Many glyphs' runs counted by their lengths and by how each run follows
/// the one before, from which the bits of all their dots for every pair of
/// widths follow at once: what dotBitsByWidths summed over the glyphs
/// gives, without working out a table a glyph. Its own cache lines, so that
/// censuses side by side can count on different threads.
class alignas(64) RunCensus {
public:
    /// Counts a glyph's runs (none for a glyph without a lit dot).
    void add(const Runs& runs);
    /// Adds the counts of another census.
    void add(const RunCensus& other);
    /// The glyphs counted that have runs.
    std::size_t glyphs() const { return m_glyphs; }
    /// The sum over the glyphs counted of dotBitsByWidths.
    DotBitTable dotBits() const;

private:
    // The splits of runs longer than the counts go, summed.
    struct Longer {
        std::array<std::uint64_t, 8> pairs {}, fresh {};
    };
    std::size_t m_glyphs = 0;
    std::uint64_t m_runs = 0;
    // Clear runs by length: of every run but a glyph's last without lit
    // dots, and of those; lit runs: of every run but a glyph's first
    // without clear dots, and of those.
    std::array<std::uint32_t, 256> m_clear {}, m_lastClear {};
    std::array<std::uint32_t, 64> m_lit {}, m_firstLit {};
    Longer m_longClear, m_longLit;
    // Runs after the first by the clear widths and the lit widths at which
    // their first pair repeats the last of the run before.
    std::array<std::array<std::uint32_t, 1u << kLitWidths>, 1u << kClearWidths> m_joins {};
};

} // namespace quorvel::writers::u8g2runs
