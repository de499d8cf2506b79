// SPDX-License-Identifier: GPL-3.0-or-later
#include "trimmedfont.h"

#include "glyph/run/glyphrun.h"

#include <map>

namespace quorvel::test {

TrimmedFont trimmedFont(const GlyphRun& run, bool proportional)
{
    TrimmedFont font;
    font.lineHeight = run.glyphSize().height;
    font.ascent = run.font().baseline();
    font.descent = font.lineHeight - font.ascent;
    const std::u16string_view chars = run.chars();
    std::map<char16_t, std::size_t> firstUse;
    for (std::size_t i = chars.size(); i-- > 0;)
        firstUse[chars[i]] = i;
    for (char16_t c : run.blankGlyphs())
        firstUse.erase(c);
    // A glyph's bits take at most its cell, the largest of the run's; the
    // storage must not move under those cut before.
    font.storage.reserve(firstUse.size() * run.glyphSize().imageBytes());
    for (const auto& [c, i] : firstUse)
        font.glyphs.push_back(trimGlyph(cellGlyph(run, i, proportional), font.ascent, font.storage));
    return font;
}

} // namespace quorvel::test
