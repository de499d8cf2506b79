// SPDX-License-Identifier: GPL-3.0-or-later
#include "vertical.h"

#include <array>
#include <cstdint>

namespace quorvel {
namespace {

// For a row byte v: a word whose byte b is 1 when v has the dot of column b
// (bit 7 - b) set. Shifting it by the row number j puts that dot at bit j of
// column b's vertical byte, so one band is the OR of eight shifted words.
constexpr std::array<std::uint64_t, 256> kSpread = [] {
    std::array<std::uint64_t, 256> t {};
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned b = 0; b < 8; ++b)
            if (v & (0x80u >> b))
                t[v] |= std::uint64_t(1) << (8 * b);
    return t;
}();

} // namespace

Glyph toVertical(const Glyph& h)
{
    Glyph v {};
    for (int band = 0; band < 2; ++band) {
        for (int half = 0; half < 2; ++half) {
            std::uint64_t columns = 0;
            for (int j = 0; j < 8; ++j)
                columns |= kSpread[h[16 * band + 2 * j + half]] << j;
            for (int b = 0; b < 8; ++b)
                v[16 * band + 8 * half + b] = static_cast<std::uint8_t>(columns >> (8 * b));
        }
    }
    return v;
}

} // namespace quorvel
