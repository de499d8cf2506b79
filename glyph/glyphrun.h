// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyphfont.h"
#include "glyphsize.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

/// The selected characters with the font their glyphs come from: the middle of
/// the pipeline, selection -> glyph lookup -> layout -> format writer.
/// Glyphs are looked up a slice at a time as a writer needs them.
class GlyphRun {
public:
    /// The font must outlive the run.
    GlyphRun(const GlyphFont& font, std::u16string chars);

    /// The characters, one UTF-16 unit each.
    std::u16string_view chars() const { return m_chars; }
    /// How many characters there are.
    std::size_t size() const { return m_chars.size(); }
    /// The size of every glyph.
    GlyphSize glyphSize() const { return m_font.glyphSize(); }
    /// The font.
    const GlyphFont& font() const { return m_font; }

    /// Looks up the glyphs of characters [first, first + count) in font-image
    /// rows into out (count * glyphSize().imageBytes() bytes).
    void lookup(std::size_t first, std::size_t count, std::span<std::uint8_t> out) const;

    /// The characters whose glyph has no lit dot (the font lacks them), each
    /// once in the order first seen; U+3000, blank by nature, is not one.
    std::vector<char16_t> blankGlyphs() const;

private:
    const GlyphFont& m_font;
    std::u16string m_chars;
};

} // namespace quorvel
