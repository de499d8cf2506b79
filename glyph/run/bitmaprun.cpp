// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/run/bitmaprun.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quorvel {

BitmapRun::BitmapRun(RunKind kind, GlyphSize size, std::u16string chars, std::optional<GlyphSize> halfSize)
    : m_chars(std::move(chars))
    , m_kind(kind)
    , m_size(size)
    , m_halfSize(halfSize.value_or(size))
    , m_mixed(halfSize.has_value())
    , m_bitmapBytes(size.imageBytes())
    , m_halfBytes(m_halfSize.imageBytes())
{
    if (m_mixed)
        m_asciiCount = static_cast<std::size_t>(std::count_if(m_chars.begin(), m_chars.end(), isAsciiGlyph));
}

std::size_t BitmapRun::imageBytes(std::size_t first, std::size_t count) const
{
    if (!m_mixed)
        return count * m_bitmapBytes;
    const auto begin = m_chars.begin() + static_cast<std::ptrdiff_t>(first);
    const auto half = static_cast<std::size_t>(
        std::count_if(begin, begin + static_cast<std::ptrdiff_t>(count), isAsciiGlyph));
    return half * m_halfBytes + (count - half) * m_bitmapBytes;
}

void BitmapRun::lookup(std::size_t first, std::size_t count, std::span<std::uint8_t> out) const
{
    if (first > size() || count > size() - first)
        throw std::out_of_range("BitmapRun::lookup: range beyond the bitmaps");
    if (out.size() < imageBytes(first, count))
        throw std::invalid_argument("BitmapRun::lookup: buffer smaller than the bitmaps");
    std::uint8_t* p = out.data();
    for (std::size_t k = 0; k < count; ++k) {
        const std::span<const std::uint8_t> g = glyph(first + k);
        std::memcpy(p, g.data(), g.size());
        p += g.size();
    }
}

} // namespace quorvel
