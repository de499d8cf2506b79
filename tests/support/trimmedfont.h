// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/write/trimmedglyph.h"

#include <cstdint>
#include <vector>

// A run's glyphs trimmed one by one, each on its own: what the display
// library writers' boxes and bits are checked against.
namespace quorvel::test {

/// A run's glyphs as a font for a display library. Not copied: its glyphs'
/// bits lie in its own storage.
struct TrimmedFont {
    TrimmedFont() = default;
    TrimmedFont(TrimmedFont&&) = default;
    TrimmedFont& operator=(TrimmedFont&&) = default;

    int lineHeight = 0; ///< the cells' height, N
    int ascent = 0; ///< the cells' rows above the baseline
    int descent = 0; ///< ... and below it: lineHeight - ascent
    /// Each character the font has once, in the order of code points. Those
    /// whose glyph is blank for want of one in the font are left out; spaces,
    /// blank by nature, stay.
    std::vector<TrimmedGlyph> glyphs;
    std::vector<std::uint8_t> storage; ///< every glyph's bits
};

/// The run's glyphs, each from its first use, cut to their boxes by
/// trimGlyph and advancing as cellGlyph says.
TrimmedFont trimmedFont(const GlyphRun& run, bool proportional);

} // namespace quorvel::test
