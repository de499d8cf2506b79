// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/text/number.h"

#include <charconv>

namespace quorvel::text {

std::optional<int> wholeNumber(std::string_view text, int low, int high)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || stop != end || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace quorvel::text
