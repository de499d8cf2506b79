// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/picture/filekind.h"

#include <algorithm>

namespace quorvel::picture {
namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view magic)
{
    return bytes.size() >= magic.size()
        && std::equal(magic.begin(), magic.end(), bytes.begin(),
            [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

} // namespace

FileKind fileKind(std::span<const std::uint8_t> bytes)
{
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n"))
        return FileKind::Png;
    if (startsWith(bytes, "BM"))
        return FileKind::Bmp;
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a"))
        return FileKind::Gif;
    if (startsWith(bytes, "\xFF\xD8\xFF"))
        return FileKind::Jpeg;
    if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6')
        return FileKind::Netpbm;
    return FileKind::Unknown;
}

std::string_view fileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Png:
        return "PNG";
    case FileKind::Bmp:
        return "BMP";
    case FileKind::Gif:
        return "GIF";
    case FileKind::Jpeg:
        return "JPEG";
    case FileKind::Netpbm:
        return "Netpbm";
    case FileKind::Unknown:
        break;
    }
    return "unknown";
}

} // namespace quorvel::picture
