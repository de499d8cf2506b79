// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/glyphindex.h"

#include "platform/cp936.h"

namespace quorvel {
namespace {

constexpr GbkRegion kRegions[] = {
    { 0, 0xA1, 0xFE, 0xA1, 0xFE },
    { 8836, 0x81, 0xA0, 0xA1, 0xFE },
    { 11844, 0x81, 0xA0, 0x40, 0xA0 },
    { 14916, 0xA1, 0xFE, 0x40, 0xA0 },
};

static_assert(kRegions[1].first == kRegions[0].first + kRegions[0].count());
static_assert(kRegions[2].first == kRegions[1].first + kRegions[1].count());
static_assert(kRegions[3].first == kRegions[2].first + kRegions[2].count());
static_assert(kRegions[3].first + kRegions[3].count() == 23940);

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
    return (highLead ? r.leadFirst == kSplit && r.leadLast == 0xFE
                     : r.leadFirst == 0x81 && r.leadLast == kSplit - 1)
        && (highTrail ? r.trailFirst == kSplit && r.trailLast == 0xFE
                      : r.trailFirst == 0x40 && r.trailLast == kSplit - 1);
}
static_assert(splits(kRegions[regionOf(true, true)], true, true));
static_assert(splits(kRegions[regionOf(false, true)], false, true));
static_assert(splits(kRegions[regionOf(false, false)], false, false));
static_assert(splits(kRegions[regionOf(true, false)], true, false));

} // namespace

std::span<const GbkRegion> gbkRegions()
{
    return kRegions;
}

int glyphIndex(std::uint16_t gbk)
{
    const int lead = gbk >> 8;
    const int trail = gbk & 0xFF;
    if (!cp936::isLeadByte(static_cast<unsigned>(lead)) || !cp936::isTrailByte(static_cast<unsigned>(trail)))
        return -1;
    const GbkRegion& r = kRegions[regionOf(lead >= kSplit, trail >= kSplit)];
    const int column = trail - r.trailFirst - (r.skips7F() && trail > 0x7F ? 1 : 0);
    return r.first + (lead - r.leadFirst) * r.width() + column;
}

std::uint16_t gbkAtGlyph(int index)
{
    for (const GbkRegion& r : kRegions) {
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
