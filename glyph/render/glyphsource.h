// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "renderedfont.h"

#include "glyph/font/glyphsize.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quorvel::render {

/// How drawing one character went.
enum class Drawn {
    Glyph, ///< the font's glyph is in the cell (possibly without a dot)
    Missing, ///< the font has no glyph for the character
    Failed, ///< the font claims a glyph that could not be loaded or rendered
};

/// A font as the renderer sees it: glyphs drawn into cells of one size.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    /// The cell every glyph is drawn into.
    virtual GlyphSize cell() const = 0;
    /// Draws the character's glyph, placed in the cell, into out
    /// (cell().imageBytes() bytes); out is all 0 unless the result is Glyph.
    virtual Drawn draw(char32_t character, std::span<std::uint8_t> out) = 0;
    /// The advance of the glyph drawn last and where its pen stood in the cell.
    virtual GlyphMetrics metrics() const { return { cell().width, 0 }; }
    /// The rows of the cell above the baseline its glyphs stand on.
    virtual int baseline() const { return defaultBaseline(cell().height); }
    /// How many lit dots of the last Glyph draw fell outside the cell.
    virtual int lostDots() const { return 0; }
    /// Why the last Failed draw failed, in words.
    virtual std::string failure() const { return {}; }
    /// A short description of what is read, e.g. "bitmap strike of 16 px".
    virtual std::string description() const = 0;
    /// The same font opened once more, to draw on another thread (it may read
    /// this one's memory, so it must not outlive it); null when the source is
    /// not worth it (quick to draw) or cannot be opened again.
    virtual std::unique_ptr<GlyphSource> another() const { return nullptr; }
};

} // namespace quorvel::render

namespace quorvel::render {

/// Opens the request's font as a source (a .hex file by its content, else
/// through FreeType); throws RenderError.
std::unique_ptr<GlyphSource> openGlyphSource(const RenderRequest& request);

/// The request's cell: N x N, or ceil(N/2) x N for half-width glyphs.
GlyphSize cellOf(const RenderRequest& request);

} // namespace quorvel::render
