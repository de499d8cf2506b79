// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/glyph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace quorvel;

// One lit byte anywhere makes a glyph not blank: in the first eight bytes,
// in a later word, or in the bytes past the last whole word.
TEST(BlankGlyph, OneLitByteAnywhere)
{
    for (const std::size_t size : { 0, 1, 7, 8, 9, 15, 24, 32, 33, 72 }) {
        std::vector<std::uint8_t> glyph(size, 0);
        EXPECT_TRUE(isBlankGlyph(glyph)) << size;
        for (std::size_t at = 0; at < size; ++at) {
            for (const std::uint8_t dot : { 0x01, 0x80 }) {
                glyph[at] = dot;
                EXPECT_FALSE(isBlankGlyph(glyph)) << size << " bytes, lit at " << at;
                glyph[at] = 0;
            }
        }
    }
}

} // namespace
