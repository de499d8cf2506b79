// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/imagekind.h"
#include "glyph/layout/layout.h"
#include "glyph/render/glyphsource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::mkfont {

/// A whole glyph file in memory and what went into it.
struct FontImage {
    std::vector<std::uint8_t> bytes; ///< the glyphs in image order, font-image rows
    int assigned = 0; ///< positions whose character the code page assigns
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

/// The character an image keeps at a glyph index: GBK and GB2312 codes
/// through code page 936 (whose private-use characters fill the positions
/// GBK leaves unassigned), the printable ASCII characters 0x20-0x7E of an
/// ASCII image; 0 where there is none.
char16_t characterAt(const ImageShape& shape, std::uint32_t index);

/// Builds the image: each position's character drawn from the source (whose
/// cell must be the shape's glyph size), an empty glyph where there is no
/// character or the font lacks it.
FontImage buildFontImage(render::GlyphSource& source, const ImageShape& shape);

/// The image's glyphs, given in font-image rows, written in another layout.
std::vector<std::uint8_t> encodeImage(
    const std::vector<std::uint8_t>& image, const ImageShape& shape, const Layout& layout);

} // namespace quorvel::mkfont
