// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontimage.h"

#include "glyph/render/cell.h"
#include "platform/cp936.h"

#include <cstdio>
#include <span>

namespace quorvel::mkfont {

char16_t characterAt(const ImageShape& shape, std::uint32_t index)
{
    const std::uint16_t code = shape.codeAt(index);
    if (shape.kind == ImageKind::Ascii)
        return code >= 0x20 && code <= 0x7E ? static_cast<char16_t>(code) : u'\0';
    return cp936::character(code);
}

FontImage buildFontImage(render::GlyphSource& source, const ImageShape& shape)
{
    const std::size_t glyphBytes = shape.glyphSize().imageBytes();
    FontImage image;
    image.bytes.assign(shape.fileBytes(), 0);
    for (std::uint32_t index = 0; index < shape.glyphCount(); ++index) {
        const char16_t ch = characterAt(shape, index);
        if (ch == 0)
            continue;
        const bool privateUse = ch >= 0xE000 && ch <= 0xF8FF;
        ++(privateUse ? image.privateUse : image.assigned);
        const std::span<std::uint8_t> out(image.bytes.data() + index * glyphBytes, glyphBytes);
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

std::vector<std::uint8_t> encodeImage(
    const std::vector<std::uint8_t>& image, const ImageShape& shape, const Layout& layout)
{
    const GlyphSize size = shape.glyphSize();
    const std::size_t from = size.imageBytes(), to = encodedBytes(size, layout.scan);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(shape.glyphCount()) * to);
    for (std::size_t g = 0; g < shape.glyphCount(); ++g)
        encodeGlyph(
            std::span(image).subspan(g * from, from), size, layout, std::span(out).subspan(g * to, to));
    return out;
}

} // namespace quorvel::mkfont
