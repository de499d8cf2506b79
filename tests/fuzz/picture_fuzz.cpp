// SPDX-License-Identifier: GPL-3.0-or-later
// The picture decoder (PNG, BMP, GIF, JPEG, Netpbm), then each dither of
// what it decoded. A decoded picture holds exactly its dots, within the limit.
#include "fuzzinput.h"

#include "glyph/picture/dots.h"
#include "glyph/picture/picturefile.h"

#include <cstdlib>

using namespace quorvel::picture;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FileRead read = readPicture({ data, size });
    if (!read.ok())
        return 0;
    const Picture& p = read.picture;
    if (p.width <= 0 || p.height <= 0 || p.grey.size() != p.dots() || p.dots() > kMaxFileDots)
        std::abort();
    if (p.dots() > 1 << 16)
        return 0; // the dithers' cost grows with the picture, not their paths
    const std::size_t bytes
        = static_cast<std::size_t>((p.width + 7) / 8) * static_cast<std::size_t>(p.height);
    for (const Dither d :
        { Dither::None, Dither::FloydSteinberg, Dither::Atkinson, Dither::Bayer4, Dither::Bayer8 })
        if (toDots(p, { d == Dither::None, 128 }, d).size() != bytes)
            std::abort();
    return 0;
}
