// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontimage.h"

#include "glyph/glyph.h"
#include "glyph/glyphindex.h"
#include "glyph/render/cell.h"
#include "platform/cp936.h"

#include <cstdio>
#include <span>

namespace quorvel::mkfont {

FontImage buildFontImage(render::GlyphSource& source)
{
    const std::size_t glyphBytes = source.cell().imageBytes();
    FontImage image;
    image.bytes.assign(static_cast<std::size_t>(kGlyphCount) * glyphBytes, 0);
    for (int index = 0; index < kGlyphCount; ++index) {
        const char16_t ch = cp936::character(gbkAtGlyph(index));
        if (ch == 0)
            continue;
        // Code page 936 gives the positions that GBK leaves unassigned to
        // private-use characters; a font with user-defined glyphs fills them.
        const bool privateUse = ch >= 0xE000 && ch <= 0xF8FF;
        ++(privateUse ? image.privateUse : image.assigned);
        const std::span<std::uint8_t> out(
            image.bytes.data() + static_cast<std::size_t>(index) * glyphBytes, glyphBytes);
        switch (source.draw(ch, out)) {
        case render::Drawn::Missing:
            break;
        case render::Drawn::Failed:
            if (image.failed++ == 0) {
                char name[16];
                std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(ch));
                image.firstFailure = std::string(name) + ": " + source.failure();
            }
            break;
        case render::Drawn::Glyph:
            ++(privateUse ? image.privateUseFound : image.assignedFound);
            image.lit += render::isBlank(out) ? 0 : 1;
            break;
        }
    }
    return image;
}

} // namespace quorvel::mkfont
