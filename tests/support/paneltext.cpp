// SPDX-License-Identifier: GPL-3.0-or-later
#include "paneltext.h"

#include "glyph/write/codelist.h"
#include "glyph/write/glyphtext.h"
#include "glyph/layout/layout.h"

namespace quorvel::test {

Glyph verticalOf(const Glyph& horizontal)
{
    Glyph v {};
    encodeGlyph(horizontal, { 16, 16 }, kPageLayout, v);
    return v;
}

std::string glyphTextOf(std::u16string_view chars, const std::vector<Glyph>& glyphs, TextEncoding encoding)
{
    std::vector<std::uint8_t> bytes;
    for (const Glyph& g : glyphs)
        bytes.insert(bytes.end(), g.begin(), g.end());
    std::string out;
    appendGlyphText(out, chars, bytes, kGlyphBytes, 16, encoding);
    return out;
}

std::string codeListOf(std::u16string_view chars, TextEncoding encoding)
{
    std::string out;
    appendCodeData(out, chars, 0, chars.size(), encoding);
    appendCodeNames(out, chars, 0, chars.size(), encoding);
    return out;
}

} // namespace quorvel::test
