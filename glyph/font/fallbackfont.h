// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphfont.h"

#include <cstddef>
#include <vector>

namespace quorvel {

/// Fonts tried in turn: each character's glyph is the first font's that has a
/// lit dot for it (the last font's, blank, when none has). All the fonts
/// have the main one's glyph size; they must outlive this one.
class FallbackFont : public GlyphFont {
public:
    /// fonts: the main font first, then the fallbacks in order.
    explicit FallbackFont(std::vector<const GlyphFont*> fonts);

    GlyphSize glyphSize() const override { return m_fonts.front()->glyphSize(); }
    int baseline() const override { return m_fonts.front()->baseline(); }
    bool glyph(char16_t character, std::span<std::uint8_t> out) const override;
    int lostDots(char16_t character) const override;
    std::optional<GlyphMetrics> metrics(char16_t character) const override;
    bool hasAdvances() const override;
    std::string description() const override;
    bool fileChanged() const override;

    /// How many glyphs each font gave so far, in the fonts' order: each
    /// character asked for counts once, for the font its lit glyph came from.
    const std::vector<std::size_t>& given() const { return m_given; }

private:
    std::size_t fontOf(char16_t character, std::span<std::uint8_t> out) const;

    std::vector<const GlyphFont*> m_fonts;
    // Which font each character asked for came from (index + 1; 0 not yet asked).
    mutable std::vector<std::uint8_t> m_from;
    mutable std::vector<std::size_t> m_given;
};

} // namespace quorvel
