// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Dots packed first dot first, in bit 7 of each byte, read and written as
// 64-bit words whose first dot is bit 63.
namespace quorvel::writers {

/// The eight bytes from p as a word, the first in the high byte.
inline std::uint64_t loadHighFirst(const std::uint8_t* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    return word;
}

/// Stores the word at p as eight bytes, its high byte first.
inline void storeHighFirst(std::uint8_t* p, std::uint64_t word)
{
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    std::memcpy(p, &word, sizeof word);
}

} // namespace quorvel::writers
