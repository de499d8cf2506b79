// SPDX-License-Identifier: GPL-3.0-or-later
#include "vertical.h"

#include "layout.h"

namespace quorvel {

Glyph toVertical(const Glyph& h)
{
    Glyph v {};
    encodeGlyph(h, { 16, 16 }, kPageLayout, v);
    return v;
}

} // namespace quorvel
