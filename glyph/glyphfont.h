// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyphsize.h"

#include <cstdint>
#include <span>
#include <string>

namespace quorvel {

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

    /// What the glyphs are read from, for reports and the C output's first line
    /// (e.g. "HZK16.GBK", "uming.ttc at 24 px").
    virtual std::string description() const = 0;
};

} // namespace quorvel
