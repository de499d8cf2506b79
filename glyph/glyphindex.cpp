// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyphindex.h"

namespace quorvel {

int glyphIndex(std::uint16_t gbk)
{
    const int lead = gbk >> 8;
    const int trail = gbk & 0xFF;
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail == 0x7F || trail > 0xFE)
        return -1;
    const int row = lead > 0xA0 ? lead - 161 : lead - 129;
    const int column = trail > 0xA0 ? trail - 161 : trail > 0x7F ? trail - 65 : trail - 64;
    const int rowWidth = trail > 0xA0 ? 94 : 96;
    int first;
    if (trail > 0xA0)
        first = lead > 0xA0 ? 0 : 8836;
    else
        first = lead > 0xA0 ? 14916 : 11844;
    return first + row * rowWidth + column;
}

std::uint16_t gbkAtGlyph(int index)
{
    struct Region {
        int first, count, leadFirst, width;
        bool wideTrail; // trail 0x40-0xA0 without 0x7F, else 0xA1-0xFE
    };
    static constexpr Region kRegions[] = {
        { 0, 8836, 0xA1, 94, false },
        { 8836, 3008, 0x81, 94, false },
        { 11844, 3072, 0x81, 96, true },
        { 14916, 9024, 0xA1, 96, true },
    };
    for (const Region& r : kRegions) {
        if (index < r.first || index >= r.first + r.count)
            continue;
        const int offset = index - r.first;
        const int lead = r.leadFirst + offset / r.width;
        const int column = offset % r.width;
        const int trail = r.wideTrail ? (column < 63 ? 0x40 + column : 0x41 + column) : 0xA1 + column;
        return static_cast<std::uint16_t>(lead << 8 | trail);
    }
    return 0;
}

} // namespace quorvel
