// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/cp936.h"

#include <cstdint>
#include <span>

namespace quorvel {

/// One of the four GBK regions of a GBK font image: lead bytes
/// leadFirst..leadLast by trail bytes trailFirst..trailLast (never 0x7F),
/// stored lead by lead.
struct GbkRegion {
    int first; ///< glyph index of the region's first code
    int leadFirst, leadLast;
    int trailFirst, trailLast;

    /// True when the trail bytes run across 0x7F, which is left out.
    constexpr bool skips7F() const { return trailFirst < 0x7F && trailLast > 0x7F; }
    /// Codes in one lead byte's row.
    constexpr int width() const { return trailLast - trailFirst + 1 - (skips7F() ? 1 : 0); }
    /// Codes in the region.
    constexpr int count() const { return (leadLast - leadFirst + 1) * width(); }
};

/// The regions in the order of the image; the first is the GB2312 block
/// A1-FE x A1-FE that a GB2312 image holds alone.
inline constexpr GbkRegion kGbkRegions[] = {
    { 0, 0xA1, 0xFE, 0xA1, 0xFE },
    { 8836, 0x81, 0xA0, 0xA1, 0xFE },
    { 11844, 0x81, 0xA0, 0x40, 0xA0 },
    { 14916, 0xA1, 0xFE, 0x40, 0xA0 },
};
/// Glyphs of a GBK image: one for each double-byte code position, 23,940.
inline constexpr int kGbkGlyphs = kGbkRegions[3].first + kGbkRegions[3].count();
/// Glyphs of a GB2312 image, 8,836.
inline constexpr int kGb2312Glyphs = kGbkRegions[0].count();

static_assert(kGbkRegions[1].first == kGbkRegions[0].first + kGbkRegions[0].count());
static_assert(kGbkRegions[2].first == kGbkRegions[1].first + kGbkRegions[1].count());
static_assert(kGbkRegions[3].first == kGbkRegions[2].first + kGbkRegions[2].count());
static_assert(kGbkGlyphs == cp936::kPositions, "the regions hold every double-byte position once");

/// The regions, in the order of the image.
inline std::span<const GbkRegion> gbkRegions()
{
    return kGbkRegions;
}

/// The regions split the double-byte codes four ways, by whether the lead
/// and the trail byte are 0xA1 or above: so the region of a code follows
/// from those two tests alone.
inline constexpr int kGbkRegionSplit = 0xA1;
/// The region of codes with a lead and a trail byte at or above the split or not.
constexpr int gbkRegionOf(bool highLead, bool highTrail)
{
    return highLead ? (highTrail ? 0 : 3) : (highTrail ? 1 : 2);
}

namespace detail {

/// A glyph index split in two: the first index of a lead byte's row in the
/// region of the trail bytes at or above the split or below it, and a trail
/// byte's column in its region (the regions of one kind of trail byte share
/// their columns); kNoPlace, far below every index, for a byte of no code.
struct GbkIndexParts {
    static constexpr int kNoPlace = -(1 << 20);
    int row[2][256];
    int column[256];
};

constexpr GbkIndexParts gbkIndexParts()
{
    GbkIndexParts p {};
    for (int b = 0; b < 256; ++b) {
        for (const bool highTrail : { false, true }) {
            const bool lead = cp936::isLeadByte(static_cast<unsigned>(b));
            const GbkRegion& r = kGbkRegions[gbkRegionOf(b >= kGbkRegionSplit, highTrail)];
            p.row[highTrail][b] = lead ? r.first + (b - r.leadFirst) * r.width() : GbkIndexParts::kNoPlace;
        }
        const GbkRegion& r = kGbkRegions[gbkRegionOf(false, b >= kGbkRegionSplit)];
        p.column[b] = cp936::isTrailByte(static_cast<unsigned>(b))
            ? b - r.trailFirst - (r.skips7F() && b > 0x7F ? 1 : 0)
            : GbkIndexParts::kNoPlace;
    }
    return p;
}

inline constexpr GbkIndexParts kGbkIndexParts = gbkIndexParts();

} // namespace detail

/// The glyph index (0..23,939) of a GBK code (lead << 8 | trail) in a GBK
/// image, or -1 when the code lies outside the four double-byte regions.
/// Inline, two table reads and an add: every glyph of a run is looked up through it.
inline int glyphIndex(std::uint16_t gbk)
{
    const unsigned lead = gbk >> 8;
    const unsigned trail = gbk & 0xFF;
    const int index
        = detail::kGbkIndexParts.row[trail >= kGbkRegionSplit][lead] + detail::kGbkIndexParts.column[trail];
    return index < 0 ? -1 : index;
}

/// The GBK code stored at a glyph index; inverse of glyphIndex. 0 when out of range.
std::uint16_t gbkAtGlyph(int index);

} // namespace quorvel
