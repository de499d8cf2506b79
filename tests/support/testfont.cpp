// SPDX-License-Identifier: GPL-3.0-or-later
#include "testfont.h"

#include "tempfiles.h"

#include "glyph/font/glyphindex.h"

#include <algorithm>

namespace quorvel::test {

Glyph diagonalGlyph()
{
    Glyph g {};
    for (int r = 0; r < 16; ++r)
        g[static_cast<std::size_t>(2 * r + r / 8)] |= static_cast<std::uint8_t>(0x80 >> (r % 8));
    return g;
}

Glyph cornerGlyph()
{
    Glyph g {};
    g[0] = g[1] = 0xFF;
    for (int r = 1; r < 16; ++r)
        g[static_cast<std::size_t>(2 * r)] = 0x80;
    return g;
}

std::vector<std::uint8_t> testFontBytes()
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kGbkGlyphs) * kGlyphBytes);
    for (int g = 0; g < kGbkGlyphs; ++g) {
        std::uint8_t* p = bytes.data() + static_cast<std::size_t>(g) * kGlyphBytes;
        // The index itself in the first two bytes, then a mix of index and position.
        p[0] = static_cast<std::uint8_t>(g >> 8);
        p[1] = static_cast<std::uint8_t>(g);
        for (int k = 2; k < kGlyphBytes; ++k)
            p[k] = static_cast<std::uint8_t>(g * 31 + k * 57 + (g >> 7));
    }
    const Glyph diagonal = diagonalGlyph();
    const Glyph corner = cornerGlyph();
    std::copy(diagonal.begin(), diagonal.end(), bytes.begin() + 2375 * kGlyphBytes);
    std::copy(corner.begin(), corner.end(), bytes.begin() + 5129 * kGlyphBytes);
    return bytes;
}

std::shared_ptr<const ImageFont> windowFont(std::vector<std::uint8_t> bytes)
{
    return std::make_shared<const ImageFont>(
        ImageShape { ImageKind::Gbk, 16 }, std::move(bytes), kFontFileName);
}

const std::string& testFontFile()
{
    static const TempDir dir;
    static const std::string path = [] {
        const std::string p = (dir.path() / "test.gbk").string();
        writeFile(p, testFontBytes());
        return p;
    }();
    return path;
}

} // namespace quorvel::test
