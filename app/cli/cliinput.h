// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/cli/cli.h"
#include "glyph/run/selection.h"

#include <string>
#include <string_view>

namespace quorvel::cli {

// One line of the program's report on standard error: "quorvel-cli: message".
std::string note(std::string_view message);

// The input's text into the selector as it is read: the TEXT words first,
// then the files in the order given (standard input when there is neither).
// False, with the message and status in r, when one cannot be read or
// decoded; notes of GBK files go to r.err.
bool gatherInput(const Options& options, const Environment& env, Selector& selector, Outcome& r);

} // namespace quorvel::cli
