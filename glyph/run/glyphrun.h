// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphfont.h"
#include "glyph/font/glyphsize.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

/// The selected characters with the font their glyphs come from: the middle of
/// the pipeline, selection -> glyph lookup -> layout -> format writer.
/// Each character's glyph is looked up once, when the run is made; writers
/// then take them a slice at a time.
class GlyphRun {
public:
    /// Looks up every character's glyph. The font must outlive the run.
    GlyphRun(const GlyphFont& font, std::u16string chars);
    GlyphRun(const GlyphRun&) = delete;
    GlyphRun& operator=(const GlyphRun&) = delete;

    /// The characters, one UTF-16 unit each.
    std::u16string_view chars() const { return m_chars; }
    /// How many characters there are.
    std::size_t size() const { return m_chars.size(); }
    /// The size of every glyph.
    GlyphSize glyphSize() const { return m_font.glyphSize(); }
    /// The font.
    const GlyphFont& font() const { return m_font; }

    /// Copies the glyphs of characters [first, first + count) in font-image
    /// rows into out (count * glyphSize().imageBytes() bytes).
    void lookup(std::size_t first, std::size_t count, std::span<std::uint8_t> out) const;

    /// The glyph of character i < size() in font-image rows
    /// (glyphSize().imageBytes() bytes), where the run looked it up: no copy.
    std::span<const std::uint8_t> glyph(std::size_t i) const { return { m_glyphs[i], m_glyphBytes }; }

    /// The characters whose glyph has no lit dot (the font lacks them), each
    /// once in the order first seen; U+3000 and the space, blank by nature, are not.
    const std::vector<char16_t>& blankGlyphs() const { return m_blank; }

private:
    const GlyphFont& m_font;
    std::u16string m_chars;
    std::size_t m_glyphBytes;
    // Each character's glyph, where the font keeps it or in m_copies.
    std::vector<const std::uint8_t*> m_glyphs;
    std::vector<std::uint8_t> m_copies;
    std::vector<char16_t> m_blank;
};

} // namespace quorvel
