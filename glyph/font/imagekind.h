// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphsize.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The font images the tools read and write: a flat file of glyphs in
// font-image rows, one fixed place per code.
namespace quorvel {

enum class ImageKind {
    Gbk, ///< 23,940 N x N glyphs in the order of HZK16.GBK (the four GBK regions)
    Gb2312, ///< 8,836 N x N glyphs, 94 a row for lead and trail 0xA1-0xFE
    Ascii, ///< 256 ceil(N/2) x N glyphs indexed by the byte value
};

/// Every kind, in the order shapes are listed.
inline constexpr ImageKind kImageKinds[] = { ImageKind::Gbk, ImageKind::Gb2312, ImageKind::Ascii };

/// An image's kind and its N.
struct ImageShape {
    ImageKind kind = ImageKind::Gbk;
    int size = 16;

    /// The size of each glyph.
    GlyphSize glyphSize() const;
    /// How many glyphs the image holds.
    std::uint32_t glyphCount() const;
    /// The image's length in bytes.
    std::uint64_t fileBytes() const;
    /// The glyph index of a code (GBK lead << 8 | trail, or a byte for Ascii), or nothing.
    std::optional<std::uint32_t> indexOf(std::uint16_t code) const;
    /// The code stored at a glyph index; inverse of indexOf.
    std::uint16_t codeAt(std::uint32_t index) const;
    friend bool operator==(const ImageShape&, const ImageShape&) = default;
};

/// The kind's name: "GBK", "GB2312" or "ASCII".
std::string_view imageKindName(ImageKind kind);
/// A shape in words: "24-dot GBK image".
std::string shapeName(const ImageShape& shape);

/// The shapes, N from 8 to 64, whose file length is exactly length (at most
/// one per kind; none when the length fits nothing).
std::vector<ImageShape> shapesOfLength(std::uint64_t length);

/// The C89 header with the address code of an image: NAME_WIDTH, NAME_HEIGHT,
/// NAME_BYTES, NAME_COUNT, NAME_NO_GLYPH and the static NAME_offset function.
std::string addressHeader(const ImageShape& shape, std::string_view name);
/// The same for an image written in another layout whose glyphs are all
/// glyphBytes long, said in layoutWords ("scan pages, bit order lsb").
std::string addressHeader(
    const ImageShape& shape, std::string_view name, std::size_t glyphBytes, std::string_view layoutWords);

} // namespace quorvel
