// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/picture/filekind.h"
#include "glyph/picture/picture.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Picture files: PNG, BMP, GIF (its first frame), JPEG and the Netpbm
// pictures (PBM, PGM, PPM), decoded to grey values.
namespace quorvel::picture {

/// The most dots a picture file may have: more would take gigabytes to decode.
inline constexpr std::size_t kMaxFileDots = std::size_t { 1 } << 26;

/// Why a picture cannot be used, for a front end to say in its own words.
enum class Problem {
    None,
    NotAPicture, ///< none of the kinds
    Damaged, ///< its kind's bytes are wrong or cut short
    TooManyDots, ///< more dots than kMaxFileDots to decode
    TooLarge, ///< made larger than kMaxBitmapSide dots either way
};

/// A decoded picture, or why there is none.
struct FileRead {
    Picture picture;
    std::string error; ///< e.g. "not a picture (...)", "damaged PNG: ..."; empty when read
    Problem problem = Problem::None;
    FileKind kind = FileKind::Unknown;
    int width = 0, height = 0; ///< with TooManyDots, the picture's dots
    bool ok() const { return error.empty(); }
};

/// The failure of a file of a kind, with what is wrong in words.
FileRead damagedPicture(FileKind kind, const std::string& why);
/// The failure of a picture of more than kMaxFileDots dots.
FileRead tooManyDots(FileKind kind, long long width, long long height);

/// Decodes a picture file: the alpha laid over white, colours to their luminance.
/// A file that is not one of the kinds, is cut short or damaged is an error.
FileRead readPicture(std::span<const std::uint8_t> bytes);

} // namespace quorvel::picture
