// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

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

/// The eight bytes of bytes from at as loadHighFirst reads them, those past
/// its end as 0: nothing past the span is read. Near the end, the span's
/// last eight bytes are read and shifted up (a copy through memory would
/// stall the load that reads it back).
inline std::uint64_t loadHighFirst(std::span<const std::uint8_t> bytes, std::size_t at)
{
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    if (at + kWord <= bytes.size())
        return loadHighFirst(bytes.data() + at);
    if (at >= bytes.size())
        return 0;
    if (bytes.size() >= kWord)
        return loadHighFirst(bytes.data() + bytes.size() - kWord) << (8 * (at + kWord - bytes.size()));
    std::uint64_t word = 0;
    for (std::size_t i = at; i < bytes.size(); ++i)
        word |= std::uint64_t { bytes[i] } << (56 - 8 * (i - at));
    return word;
}

/// Bits stored one after the other from a byte's start, first bit first,
/// gathered into a word and stored a word at a time.
class HighFirstBits {
public:
    explicit HighFirstBits(std::uint8_t* out)
        : m_out(out)
    {
    }
    /// Appends the first bits (1 to 64) of word, from bit 63 down; the bits
    /// after them must be clear.
    void put(std::uint64_t word, int bits)
    {
        m_word |= word >> m_filled;
        m_filled += bits;
        if (m_filled < 64)
            return;
        storeHighFirst(m_out, m_word);
        m_out += sizeof m_word;
        m_filled -= 64;
        // The word's bits past those stored, in two shifts: all of them were
        // stored when m_filled is 0, and a shift by 64 is undefined. The bits
        // after its first `bits` are clear.
        m_word = word << 1 << (bits - m_filled - 1);
    }
    /// Stores the bits still gathered, the last byte's spare bits clear, as
    /// one whole word: up to seven bytes past the bits' end are written (with
    /// 0), so the room must reach a word past them. Returns the bits' end.
    std::uint8_t* finish()
    {
        storeHighFirst(m_out, m_word);
        m_out += (m_filled + 7) / 8;
        m_word = 0;
        m_filled = 0;
        return m_out;
    }

private:
    std::uint8_t* m_out;
    std::uint64_t m_word = 0; // the bits gathered, the first in bit 63
    int m_filled = 0; // fewer than 64
};

} // namespace quorvel::writers
