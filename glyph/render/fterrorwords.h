// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quorvel::render {

/// FreeType's error number in words ("invalid outline"), from FreeType's own
/// table, which Debian's library does not compile in; the number where it
/// has none.
std::string freeTypeErrorWords(int error);

} // namespace quorvel::render
