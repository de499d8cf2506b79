// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/picture/picture.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Picture files: PNG, BMP, GIF (its first frame), JPEG and the Netpbm
// pictures (PBM, PGM, PPM), decoded to grey values.
namespace quorvel::picture {

/// The kinds of picture file.
enum class FileKind { Unknown, Png, Bmp, Gif, Jpeg, Netpbm };

/// The kind of file the bytes begin as.
FileKind fileKind(std::span<const std::uint8_t> bytes);
/// The kind's name in messages ("PNG", "BMP", "GIF", "JPEG", "Netpbm").
std::string_view fileKindName(FileKind kind);

/// The most dots a picture file may have: more would take gigabytes to decode.
inline constexpr std::size_t kMaxFileDots = std::size_t { 1 } << 26;

/// A decoded picture, or why there is none.
struct FileRead {
    Picture picture;
    std::string error; ///< e.g. "not a picture (...)", "damaged PNG: ..."; empty when read
    bool ok() const { return error.empty(); }
};

/// Decodes a picture file: the alpha laid over white, colours to their luminance.
/// A file that is not one of the kinds, is cut short or damaged is an error.
FileRead readPicture(std::span<const std::uint8_t> bytes);

} // namespace quorvel::picture
