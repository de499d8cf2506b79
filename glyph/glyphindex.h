// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace quorvel {

/// The glyph index (0..23,939) of a GBK code (lead << 8 | trail) in HZK16.GBK,
/// or -1 when the code lies outside the four double-byte regions.
int glyphIndex(std::uint16_t gbk);

/// The GBK code stored at a glyph index; inverse of glyphIndex. 0 when out of range.
std::uint16_t gbkAtGlyph(int index);

} // namespace quorvel
