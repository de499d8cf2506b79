// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphsize.h"
#include "glyph/layout/layout.h"

#include <vector>

namespace quorvel {

// Where a dot of a glyph goes in the encoded bytes.
struct DotPlace {
    int byte = 0; // index of the byte in the glyph's encoding
    int bit = 0; // 7 is the byte's most significant bit
    friend bool operator==(const DotPlace&, const DotPlace&) = default;
};

// The place of every dot of a glyph of the size in the layout's scan and bit
// order, row by row (index y * width + x): what the dialog's picture of a
// layout draws. Taken from the encoder itself, one lit dot at a time.
std::vector<DotPlace> scanMap(GlyphSize size, const Layout& layout);

} // namespace quorvel
