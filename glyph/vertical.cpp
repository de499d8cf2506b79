#include "vertical.h"

namespace quorvel {

Glyph toVertical(const Glyph& h)
{
    Glyph v {};
    for (int half = 0; half < 2; ++half) {
        for (int b = 0; b < 8; ++b) {
            const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> b);
            unsigned top = 0;
            unsigned bottom = 0;
            for (int j = 0; j < 8; ++j) {
                if (h[half + 2 * j] & mask)
                    top |= 1u << j;
                if (h[half + 2 * j + 16] & mask)
                    bottom |= 1u << j;
            }
            v[8 * half + b] = static_cast<std::uint8_t>(top);
            v[8 * half + b + 16] = static_cast<std::uint8_t>(bottom);
        }
    }
    return v;
}

} // namespace quorvel
