// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace quorvel::test {

struct ChildResult {
    std::string out;
    std::string err;
    int status = -1; // exit status, or -1 when the child did not exit normally
};

// Runs a program with the given arguments, feeding it stdinBytes and
// collecting its standard output and error. With stdoutPath set, standard
// output goes to that file instead (for example /dev/full).
ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
    const std::string& stdinBytes = {}, const std::string& stdoutPath = {});

} // namespace quorvel::test
