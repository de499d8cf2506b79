// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

namespace quorvel {

/// One of the four GBK regions of HZK16.GBK: lead bytes leadFirst..leadLast by
/// trail bytes trailFirst..trailLast (never 0x7F), stored lead by lead.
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

/// The regions in the order of the file; the first is the GB2312 block
/// A1-FE x A1-FE that a GB2312 image holds alone.
std::span<const GbkRegion> gbkRegions();

/// The glyph index (0..23,939) of a GBK code (lead << 8 | trail) in HZK16.GBK,
/// or -1 when the code lies outside the four double-byte regions.
int glyphIndex(std::uint16_t gbk);

/// The GBK code stored at a glyph index; inverse of glyphIndex. 0 when out of range.
std::uint16_t gbkAtGlyph(int index);

} // namespace quorvel
