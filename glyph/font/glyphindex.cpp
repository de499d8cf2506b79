// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/glyphindex.h"

namespace quorvel {
namespace {

constexpr bool splits(const GbkRegion& r, bool highLead, bool highTrail)
{
    constexpr int kSplit = kGbkRegionSplit;
    return (highLead ? r.leadFirst == kSplit && r.leadLast == cp936::kLeadLast
                     : r.leadFirst == cp936::kLeadFirst && r.leadLast == kSplit - 1)
        && (highTrail ? r.trailFirst == kSplit && r.trailLast == cp936::kTrailLast
                      : r.trailFirst == cp936::kTrailFirst && r.trailLast == kSplit - 1);
}
static_assert(splits(kGbkRegions[gbkRegionOf(true, true)], true, true));
static_assert(splits(kGbkRegions[gbkRegionOf(false, true)], false, true));
static_assert(splits(kGbkRegions[gbkRegionOf(false, false)], false, false));
static_assert(splits(kGbkRegions[gbkRegionOf(true, false)], true, false));

} // namespace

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
