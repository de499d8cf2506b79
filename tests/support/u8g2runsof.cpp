// SPDX-License-Identifier: GPL-3.0-or-later
#include "u8g2runsof.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quorvel::test {

using writers::u8g2runs::Runs;

void runsOf(const TrimmedGlyph& g, Runs& runs)
{
    // The bits past the box's clear, up to the end of the word of its last dot.
    const std::size_t dots = static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height);
    std::vector<std::uint8_t> bits(std::max(writers::u8g2runs::wordBytesOf(dots), g.bits.size()), 0);
    std::copy(g.bits.begin(), g.bits.end(), bits.begin());
    writers::u8g2runs::runsOfWords(bits.data(), dots, runs);
}

std::size_t dotBits(const Runs& runs, int clearWidth, int litWidth)
{
    std::size_t bits = 0;
    std::array<int, 2> last { -1, -1 };
    writers::u8g2runs::splitRuns(runs, clearWidth, litWidth, [&](int clear, int lit) {
        if (last == std::array<int, 2> { clear, lit }) {
            bits += 1;
            return;
        }
        bits += (last[0] < 0 ? 0 : 1) + static_cast<std::size_t>(clearWidth + litWidth);
        last = { clear, lit };
    });
    return bits + 1;
}

} // namespace quorvel::test
