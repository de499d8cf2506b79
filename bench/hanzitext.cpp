// SPDX-License-Identifier: GPL-3.0-or-later
#include "hanzitext.h"

#include "platform/cp936.h"

#include <cstdint>

namespace quorvel::bench {

std::u16string gb2312Hanzi(int n)
{
    std::u16string text;
    text.reserve(static_cast<std::size_t>(n));
    int lead = 0xB0, trail = 0xA1;
    while (text.size() < static_cast<std::size_t>(n)) {
        if (char16_t c = cp936::character(static_cast<std::uint16_t>(lead << 8 | trail)))
            text.push_back(c);
        if (++trail == 0xFF) {
            trail = 0xA1;
            lead = lead == 0xF7 ? 0xB0 : lead + 1;
        }
    }
    return text;
}

} // namespace quorvel::bench
