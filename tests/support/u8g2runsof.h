// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/write/trimmedglyph.h"
#include "glyph/write/u8g2runs.h"

#include <cstddef>

// u8g2's run lengths worked out the plain way, pair by pair: what the
// writer's census and tables of every pair of widths are checked against.
namespace quorvel::test {

/// The runs of a trimmed glyph's box, in place of what runs held (whose room
/// is kept), found by the writer's own runsOfWords from a copy in whole words.
void runsOf(const TrimmedGlyph& g, writers::u8g2runs::Runs& runs);

/// The bits of a glyph's dots in fields of those widths, pair by pair as
/// they are written: each pair, or a 1 bit where it repeats the one before,
/// a 0 bit before each new pair after the first, and a 0 bit at the end.
std::size_t dotBits(const writers::u8g2runs::Runs& runs, int clearWidth, int litWidth);

} // namespace quorvel::test
