// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quorvel::bench {

// n double-byte characters, the GB2312 hanzi in turn (starting over after the last).
std::u16string gb2312Hanzi(int n);

} // namespace quorvel::bench
