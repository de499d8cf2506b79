// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph.h"

namespace quorvel {

/// A glyph in horizontal bytes turned into vertical bytes: bytes 0-15 the
/// columns of rows 0-7, bytes 16-31 those of rows 8-15, bit 0 at the top.
Glyph toVertical(const Glyph& horizontal);

} // namespace quorvel
