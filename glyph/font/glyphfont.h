// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphsize.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quorvel {

/// The bytes of a clear glyph of any size up to the largest, for the
/// characters a font has no place for.
inline constexpr std::array<std::uint8_t, fullWidth(kMaxGlyphHeight).imageBytes()> kClearGlyph {};

/// A glyph's own horizontal measures, from a font that has them.
struct GlyphMetrics {
    int advance = 0; ///< how far the pen moves past the glyph, in whole dots
    int pen = 0; ///< the cell's column where the pen stands, left of the glyph's dots by its bearing
};

/// Where glyphs come from: a font image in memory or a font rendered on demand.
/// The pipeline asks it for one character's glyph at a time.
class GlyphFont {
public:
    virtual ~GlyphFont() = default;

    /// The size of every glyph it gives.
    virtual GlyphSize glyphSize() const = 0;

    /// Writes the character's glyph in font-image rows into out
    /// (glyphSize().imageBytes() bytes); false, with out all 0, when the font
    /// has no place for the character.
    virtual bool glyph(char16_t character, std::span<std::uint8_t> out) const = 0;

    /// Where the font keeps the character's glyph in memory, in font-image rows
    /// (glyphSize().imageBytes() bytes, kClearGlyph when it has no place for
    /// the character), valid as long as the font; null, for every character,
    /// from a font that keeps no glyphs, whose glyph() makes each. Lets a run
    /// look each glyph up once and copy nothing.
    virtual const std::uint8_t* keptGlyph(char16_t /*character*/) const { return nullptr; }
    /// keptGlyph() of each character into out (as many), in one call for a
    /// whole run; false, with out unspecified, from a font that keeps no glyphs.
    virtual bool keptGlyphs(std::u16string_view characters, std::span<const std::uint8_t*> out) const
    {
        for (std::size_t i = 0; i < characters.size(); ++i)
            if (!(out[i] = keptGlyph(characters[i])))
                return false;
        return true;
    }

    /// From a font that keeps all its glyphs in one block, one after the
    /// other at glyphSize().imageBytes() each, in fewer than 65,535 of them (a
    /// font image, whose cells lose no dots: lostDots() is 0): that block, with each character's glyph index
    /// in it into out (as many; one past the block's glyphs for a character it has no place for). Empty, with
    /// out unspecified, from any other font. Lets a run note where its glyphs are in two bytes each instead
    /// of eight.
    virtual std::span<const std::uint8_t> keptIndices(
        std::u16string_view /*characters*/, std::span<std::uint16_t> /*out*/) const
    {
        return {};
    }

    /// The character's own advance and where its pen stands in the cell, for
    /// a font that is drawn; nothing from an image, which has no advances.
    virtual std::optional<GlyphMetrics> metrics(char16_t /*character*/) const { return std::nullopt; }
    /// True when metrics() gives each glyph's advance.
    virtual bool hasAdvances() const { return false; }

    /// The rows of each cell above the baseline that all its glyphs stand on.
    virtual int baseline() const { return defaultBaseline(glyphSize().height); }

    /// How many lit dots of the character's drawing fell outside its cell
    /// (a glyph wider or higher than the cell); 0 for an image, which holds cells.
    virtual int lostDots(char16_t /*character*/) const { return 0; }

    /// What the glyphs are read from, for reports and the C output's first line
    /// (e.g. "HZK16.GBK", "uming.ttc at 24 px").
    virtual std::string description() const = 0;

    /// True when the file the glyphs are read from changed while they were
    /// read (cut shorter, written to or replaced in place): glyphs looked up
    /// since may be wrong, and nothing made from them is to be kept.
    virtual bool fileChanged() const { return false; }
};

} // namespace quorvel
