// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace quorvel::text {

/// True when name is one of the words of a front-coded list: sorted, distinct
/// words, each written as one byte saying how many leading characters it
/// shares with the word before it (0 for the first), then the rest of it.
/// The words' own characters are all '0' (0x30) or above, so that a count
/// byte ends the word before it. One pass that compares only the characters
/// that decide, with no word rebuilt.
bool inFrontCoded(std::string_view list, std::string_view name);

} // namespace quorvel::text
