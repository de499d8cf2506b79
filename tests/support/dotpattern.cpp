// SPDX-License-Identifier: GPL-3.0-or-later
#include "dotpattern.h"

namespace quorvel::test {

Glyph fromDots(const std::function<bool(int, int)>& lit)
{
    Glyph g {};
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (lit(r, c))
                g[2 * r + c / 8] |= static_cast<std::uint8_t>(0x80 >> c % 8);
    return g;
}

} // namespace quorvel::test
