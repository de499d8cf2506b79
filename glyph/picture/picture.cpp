// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/picture/picture.h"

#include <stdexcept>

namespace quorvel::picture {

Picture fromPixels(const std::uint8_t* pixels, int width, int height, int channels)
{
    if (channels < 1 || channels > 4)
        throw std::invalid_argument("fromPixels: 1 to 4 channels");
    Picture p { width, height, {} };
    p.grey.resize(p.dots());
    const std::uint8_t* s = pixels;
    std::uint8_t* d = p.grey.data();
    const std::size_t n = p.dots();
    switch (channels) {
    case 1:
        p.grey.assign(pixels, pixels + n);
        break;
    case 2:
        for (std::size_t i = 0; i < n; ++i, s += 2)
            d[i] = overWhite(s[0], s[1]);
        break;
    case 3:
        for (std::size_t i = 0; i < n; ++i, s += 3)
            d[i] = luminance(s[0], s[1], s[2]);
        break;
    case 4:
        for (std::size_t i = 0; i < n; ++i, s += 4)
            d[i] = luminance(overWhite(s[0], s[3]), overWhite(s[1], s[3]), overWhite(s[2], s[3]));
        break;
    }
    return p;
}

} // namespace quorvel::picture
