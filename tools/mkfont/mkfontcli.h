// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace quorvel::mkfont {

/// Exit statuses of quorvel-mkfont.
enum Exit { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

/// Runs quorvel-mkfont on its arguments (without the program name); returns the exit status.
int runMkfont(std::span<const std::string> args, std::ostream& out, std::ostream& err);

} // namespace quorvel::mkfont
