// SPDX-License-Identifier: GPL-3.0-or-later
#include "cell.h"

#include <algorithm>

namespace quorvel::mkfont {

Bitmap::Bitmap(int w, int h)
    : width(w)
    , height(h)
    , dots(static_cast<std::size_t>(w) * h, 0)
{
}

int fitSpan(int start, int length)
{
    if (length > kCellSize)
        return (kCellSize - length) / 2;
    return std::clamp(start, 0, kCellSize - length);
}

Glyph drawInCell(const Bitmap& bitmap, int left, int top)
{
    Glyph g {};
    for (int y = 0; y < bitmap.height; ++y) {
        const int row = top + y;
        if (row < 0 || row >= kCellSize)
            continue;
        for (int x = 0; x < bitmap.width; ++x) {
            const int column = left + x;
            if (column < 0 || column >= kCellSize || !bitmap.at(x, y))
                continue;
            // Two bytes a row, left byte first, most significant bit leftmost.
            g[2 * row + column / 8] |= static_cast<std::uint8_t>(0x80 >> (column % 8));
        }
    }
    return g;
}

Glyph placeInCell(const Bitmap& bitmap, int left, int top)
{
    return drawInCell(bitmap, fitSpan(left, bitmap.width), fitSpan(top, bitmap.height));
}

bool isBlank(const Glyph& glyph)
{
    return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t b) { return b == 0; });
}

} // namespace quorvel::mkfont
