// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/glyphindex.h"

namespace quorvel {
namespace {

// The regions split the double-byte codes four ways, by whether the lead and
// the trail byte are 0xA1 or above: so the region of a code follows from
// those two tests alone.
constexpr int kSplit = 0xA1;
constexpr int regionOf(bool highLead, bool highTrail)
{
    return highLead ? (highTrail ? 0 : 3) : (highTrail ? 1 : 2);
}
constexpr bool splits(const GbkRegion& r, bool highLead, bool highTrail)
{
    return (highLead ? r.leadFirst == kSplit && r.leadLast == cp936::kLeadLast
                     : r.leadFirst == cp936::kLeadFirst && r.leadLast == kSplit - 1)
        && (highTrail ? r.trailFirst == kSplit && r.trailLast == cp936::kTrailLast
                      : r.trailFirst == cp936::kTrailFirst && r.trailLast == kSplit - 1);
}
static_assert(splits(kGbkRegions[regionOf(true, true)], true, true));
static_assert(splits(kGbkRegions[regionOf(false, true)], false, true));
static_assert(splits(kGbkRegions[regionOf(false, false)], false, false));
static_assert(splits(kGbkRegions[regionOf(true, false)], true, false));

} // namespace

int glyphIndex(std::uint16_t gbk)
{
    const int lead = gbk >> 8;
    const int trail = gbk & 0xFF;
    if (!cp936::isLeadByte(static_cast<unsigned>(lead)) || !cp936::isTrailByte(static_cast<unsigned>(trail)))
        return -1;
    const GbkRegion& r = kGbkRegions[regionOf(lead >= kSplit, trail >= kSplit)];
    const int column = trail - r.trailFirst - (r.skips7F() && trail > 0x7F ? 1 : 0);
    return r.first + (lead - r.leadFirst) * r.width() + column;
}

std::uint16_t gbkAtGlyph(int index)
{
    for (const GbkRegion& r : kGbkRegions) {
        if (index < r.first || index >= r.first + r.count())
            continue;
        const int offset = index - r.first;
        const int lead = r.leadFirst + offset / r.width();
        int trail = r.trailFirst + offset % r.width();
        if (r.skips7F() && trail >= 0x7F)
            ++trail;
        return static_cast<std::uint16_t>(lead << 8 | trail);
    }
    return 0;
}

} // namespace quorvel
