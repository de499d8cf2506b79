// SPDX-License-Identifier: GPL-3.0-or-later
#include "cell.h"

#include <algorithm>

namespace quorvel::render {

Bitmap::Bitmap(int w, int h)
    : width(w)
    , height(h)
    , dots(static_cast<std::size_t>(w) * h, 0)
{
}

int fitSpan(int start, int length, int cellLength)
{
    if (length > cellLength)
        return (cellLength - length) / 2;
    return std::clamp(start, 0, cellLength - length);
}

int drawInCell(const Bitmap& bitmap, int left, int top, GlyphSize cell, std::span<std::uint8_t> out)
{
    std::fill(out.begin(), out.end(), std::uint8_t { 0 });
    const int rowBytes = cell.rowBytes();
    int lost = 0;
    for (int y = 0; y < bitmap.height; ++y) {
        const int row = top + y;
        const bool rowInside = row >= 0 && row < cell.height;
        for (int x = 0; x < bitmap.width; ++x) {
            if (!bitmap.at(x, y))
                continue;
            const int column = left + x;
            if (!rowInside || column < 0 || column >= cell.width) {
                ++lost;
                continue;
            }
            out[static_cast<std::size_t>(row) * rowBytes + column / 8]
                |= static_cast<std::uint8_t>(0x80 >> (column % 8));
        }
    }
    return lost;
}

int placeInCell(const Bitmap& bitmap, int left, int top, GlyphSize cell, std::span<std::uint8_t> out)
{
    return drawInCell(bitmap, fitSpan(left, bitmap.width, cell.width), top, cell, out);
}

} // namespace quorvel::render
