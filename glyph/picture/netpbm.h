// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/picture/picturefile.h"

// The Netpbm pictures, plain (P1, P2, P3) and raw (P4, P5, P6), read whole:
// their samples scaled from the file's largest value to 0..255, PBM's 1 black.
namespace quorvel::picture {

/// Decodes a Netpbm picture; the error says what is wrong.
FileRead readNetpbm(std::span<const std::uint8_t> bytes);

} // namespace quorvel::picture
