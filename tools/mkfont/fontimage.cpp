// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontimage.h"

#include "glyph/glyphindex.h"
#include "platform/cp936.h"

#include <algorithm>

namespace quorvel::mkfont {

FontImage buildFontImage(GlyphSource& source)
{
    FontImage image;
    image.bytes.assign(static_cast<std::size_t>(kGlyphCount) * kGlyphBytes, 0);
    for (int index = 0; index < kGlyphCount; ++index) {
        const char16_t ch = cp936::character(gbkAtGlyph(index));
        if (ch == 0)
            continue;
        // Code page 936 gives the positions that GBK leaves unassigned to
        // private-use characters; a font with user-defined glyphs fills them.
        const bool privateUse = ch >= 0xE000 && ch <= 0xF8FF;
        ++(privateUse ? image.privateUse : image.assigned);
        const std::optional<Glyph> glyph = source.glyph(ch);
        if (!glyph)
            continue;
        ++(privateUse ? image.privateUseFound : image.assignedFound);
        std::copy(glyph->begin(), glyph->end(),
            image.bytes.begin() + static_cast<std::ptrdiff_t>(index) * kGlyphBytes);
    }
    return image;
}

} // namespace quorvel::mkfont
