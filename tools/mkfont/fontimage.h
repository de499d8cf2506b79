// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyphsource.h"

#include <cstdint>
#include <vector>

namespace quorvel::mkfont {

/// A whole glyph file in memory and what went into it.
struct FontImage {
    std::vector<std::uint8_t> bytes; ///< 23,940 glyphs of 32 bytes, glyph-index order
    int assigned = 0; ///< positions whose character GBK assigns
    int assignedFound = 0; ///< ... of which the font has a glyph
    int privateUse = 0; ///< positions whose character is in the private use area
    int privateUseFound = 0; ///< ... of which the font has a glyph

    /// Positions whose character the font has, of either kind.
    int found() const { return assignedFound + privateUseFound; }
};

/// Builds the glyph file: each position's character through code page 936,
/// its glyph from the source, an empty glyph where there is no character or
/// the font lacks it.
FontImage buildFontImage(GlyphSource& source);

} // namespace quorvel::mkfont
