// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/render/glyphsource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::mkfont {

/// A whole glyph file in memory and what went into it.
struct FontImage {
    std::vector<std::uint8_t> bytes; ///< the glyphs in image order, font-image rows
    int assigned = 0; ///< positions whose character GBK assigns
    int assignedFound = 0; ///< ... of which the font has a glyph
    int privateUse = 0; ///< positions whose character is in the private use area
    int privateUseFound = 0; ///< ... of which the font has a glyph
    int failed = 0; ///< glyphs the font claims that could not be loaded or rendered
    int lit = 0; ///< glyphs drawn with at least one dot
    std::string firstFailure; ///< "U+6C49: reason" for the first failed glyph

    /// Positions whose character the font has, of either kind.
    int found() const { return assignedFound + privateUseFound; }
    /// Glyphs the font has that came out without a dot.
    int blank() const { return found() - lit; }
};

/// Builds the glyph file: each position's character through code page 936,
/// its glyph from the source, an empty glyph where there is no character or
/// the font lacks it.
FontImage buildFontImage(render::GlyphSource& source);

} // namespace quorvel::mkfont
