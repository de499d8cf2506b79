// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace quorvel {

/// A glyph's size in dots. In a font image a glyph is stored as height rows
/// of rowBytes() bytes each, leftmost dot in bit 7, unused low bits 0.
struct GlyphSize {
    int width = 16;
    int height = 16;

    /// Bytes of one row in a font image.
    constexpr int rowBytes() const { return (width + 7) / 8; }
    /// Bytes of one glyph in a font image.
    constexpr std::size_t imageBytes() const { return static_cast<std::size_t>(height) * rowBytes(); }
    friend constexpr bool operator==(GlyphSize, GlyphSize) = default;
};

/// Heights (the N of an N-dot font) that glyphs may have.
inline constexpr int kMinGlyphHeight = 8;
inline constexpr int kMaxGlyphHeight = 64;

/// The longest side a bitmap may have, a picture's as well as a glyph's.
inline constexpr int kMaxBitmapSide = 4096;

/// A full-width glyph of an N-dot font: N x N.
constexpr GlyphSize fullWidth(int n)
{
    return { n, n };
}
/// A half-width glyph of an N-dot font: ceil(N/2) x N.
constexpr GlyphSize halfWidth(int n)
{
    return { (n + 1) / 2, n };
}

/// The rows of an N-dot cell above the baseline when the font says nothing
/// of it: seven eighths, where HZK16's and ASC16's glyphs stand at 16.
constexpr int defaultBaseline(int n)
{
    return n * 7 / 8;
}

} // namespace quorvel
