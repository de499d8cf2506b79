// SPDX-License-Identifier: GPL-3.0-or-later
// Writes N bytes to standard output in the blocks the program's output sink
// hands on, and does nothing else: linked as quorvel-cli is, it is the floor
// of any writer of an output of that length, its start, its exit and the
// system's copy of the bytes, against which cli_floor.sh sets cat.
#include "glyph/write/outputsink.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        static const char usage[] = "usage: quorvel_writeonly BYTES\n";
        return ::write(2, usage, sizeof usage - 1) < 0 ? 2 : 2;
    }
    std::size_t left = std::strtoull(argv[1], nullptr, 10);
    const std::vector<char> block(std::min(left, quorvel::OutputSink::kBlock), 'x');
    while (left > 0) {
        const ssize_t n = ::write(1, block.data(), std::min(left, block.size()));
        if (n <= 0)
            return 1;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}
