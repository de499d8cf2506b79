// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyphsource.h"

#include <filesystem>
#include <istream>
#include <string>
#include <unordered_map>

// GNU Unifont's .hex format: one glyph a line, "CODE:DOTS", CODE the code
// point in 4 to 6 hex digits, DOTS 32 hex digits for an 8x16 glyph or 64 for
// a 16x16 one, the rows top first, most significant bit leftmost.
namespace quorvel::mkfont {

class HexFont : public GlyphSource {
public:
    /// Reads a whole .hex file; throws SourceError naming file and line at the first bad line.
    static HexFont load(const std::filesystem::path& path);
    /// Reads .hex text from a stream; name is used in messages.
    static HexFont parse(std::istream& in, const std::string& name);

    std::optional<Glyph> glyph(char32_t character) override;
    std::string description() const override;

    /// Number of glyphs read.
    std::size_t size() const { return m_glyphs.size(); }

private:
    std::unordered_map<char32_t, Glyph> m_glyphs;
    int m_narrow = 0;
};

} // namespace quorvel::mkfont
