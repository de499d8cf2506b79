// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyphsource.h"

#include <array>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>

// GNU Unifont's .hex format: one glyph a line, "CODE:DOTS", CODE the code
// point in 4 to 6 hex digits, DOTS 32 hex digits for an 8x16 glyph or 64 for
// a 16x16 one, the rows top first, most significant bit leftmost. The glyphs
// are 16 dots high at every cell size: they are centred in the cell, and a
// cell smaller than a glyph clips it equally on both sides.
namespace quorvel::render {

class HexFont : public GlyphSource {
public:
    /// Reads a whole .hex file; throws RenderError naming file and line at the first bad line.
    static HexFont load(const std::filesystem::path& path, GlyphSize cell = fullWidth(16));
    /// Reads .hex text from a stream; name is used in messages.
    static HexFont parse(std::istream& in, const std::string& name, GlyphSize cell = fullWidth(16));

    GlyphSize cell() const override { return m_cell; }
    int lostDots() const override { return m_lost; }
    int baseline() const override;
    GlyphMetrics metrics() const override { return m_last; }
    Drawn draw(char32_t character, std::span<std::uint8_t> out) override;
    std::string description() const override;

    /// Number of glyphs read.
    std::size_t size() const { return m_glyphs.size(); }

private:
    struct Rows {
        std::array<std::uint8_t, 32> bytes {}; ///< 16 rows of 2 bytes, msb leftmost
        bool narrow = false; ///< 8 dots wide, in the left byte of each row
    };
    std::unordered_map<char32_t, Rows> m_glyphs;
    GlyphSize m_cell;
    int m_narrow = 0;
    int m_lost = 0; // of the last glyph drawn
    GlyphMetrics m_last;
};

} // namespace quorvel::render
