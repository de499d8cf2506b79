// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace quorvel::text {

/// The whole decimal number text spells, when it lies within [low, high]:
/// digits only (a '-' before them for a negative number), nothing before or
/// after them; nothing otherwise, and for a number too large for an int.
std::optional<int> wholeNumber(std::string_view text, int low, int high);

} // namespace quorvel::text
