// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// What kind of picture file bytes begin as, told without decoding them (and
// without the decoder: the page's main module tells a picture by it).
namespace quorvel::picture {

/// How many of a file's first bytes tell its kind.
inline constexpr std::size_t kFileKindBytes = 8;

/// The kinds of picture file.
enum class FileKind { Unknown, Png, Bmp, Gif, Jpeg, Netpbm };

/// The kind of file the bytes begin as.
FileKind fileKind(std::span<const std::uint8_t> bytes);
/// The kind's name in messages ("PNG", "BMP", "GIF", "JPEG", "Netpbm").
std::string_view fileKindName(FileKind kind);

} // namespace quorvel::picture
