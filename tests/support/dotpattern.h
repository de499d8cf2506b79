// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyph.h"

#include <functional>

namespace quorvel::test {

// A glyph in horizontal bytes whose dot (row, column) is set where lit says so.
Glyph fromDots(const std::function<bool(int, int)>& lit);

} // namespace quorvel::test
