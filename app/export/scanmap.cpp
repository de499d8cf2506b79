// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/export/scanmap.h"

#include <cstdint>

namespace quorvel {

std::vector<DotPlace> scanMap(GlyphSize size, const Layout& layout)
{
    // Inverting flips bits, not places.
    const Layout plain { layout.scan, layout.bitOrder, false };
    std::vector<std::uint8_t> image(size.imageBytes());
    std::vector<std::uint8_t> encoded(encodedBytes(size, layout.scan));
    std::vector<DotPlace> places;
    places.reserve(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            std::fill(image.begin(), image.end(), 0);
            image[static_cast<std::size_t>(y * size.rowBytes() + x / 8)]
                = static_cast<std::uint8_t>(0x80 >> (x % 8));
            encodeGlyph(image, size, plain, encoded);
            DotPlace place;
            for (std::size_t i = 0; i < encoded.size(); ++i)
                if (encoded[i] != 0) {
                    place.byte = static_cast<int>(i);
                    for (int bit = 0; bit < 8; ++bit)
                        if (encoded[i] & (1 << bit))
                            place.bit = bit;
                }
            places.push_back(place);
        }
    }
    return places;
}

} // namespace quorvel
