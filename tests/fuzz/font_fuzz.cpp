// SPDX-License-Identifier: GPL-3.0-or-later
// Font opening by content and length, then drawing: the first byte chooses
// the request, the rest is the file. With bit 3 set the file is padded with
// zeros to an image's length (bits 4-5: GBK, GB2312, ASCII), so that a small
// seed stands for a damaged font as long as an image.
#include "fuzzinput.h"

#include "app/font/fontsource.h"
#include "glyph/font/imagekind.h"
#include "glyph/run/glyphrun.h"
#include "glyph/run/selection.h"

#include <vector>

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    static constexpr int kSizes[] = { 16, 12, 24, 8 };
    static constexpr ImageKind kKinds[]
        = { ImageKind::Gbk, ImageKind::Gb2312, ImageKind::Ascii, ImageKind::Gbk };
    FontRequest request;
    request.size = kSizes[flags & 3];
    request.halfWidth = (flags & 4) != 0;
    request.face = (flags >> 6) & 1;
    std::string bytes(fuzz::asText(data + 1, size - 1));
    if (flags & 8) {
        const std::uint64_t length = ImageShape { kKinds[(flags >> 4) & 3], *request.size }.fileBytes();
        if (bytes.size() < length)
            bytes.resize(length, '\0');
    }
    if (flags & 0x80)
        request.size.reset();
    request.path = fuzz::scratchFile(bytes);

    const FontOpen font = openGlyphFont(request);
    if (!font.ok())
        return 0;
    SelectionRules rules;
    rules.halfWidth = request.halfWidth;
    Selection chosen = selectCharacters(u"汉字丂乗一\u3000A\\~ z", rules);
    (void)drawingFailure(font, chosen.chars);
    const GlyphRun run(*font.font, std::move(chosen.chars));
    std::vector<std::uint8_t> glyphs(run.size() * font.font->glyphSize().imageBytes());
    run.lookup(0, run.size(), glyphs);
    return 0;
}
