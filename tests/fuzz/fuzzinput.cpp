// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzinput.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace quorvel::fuzz {
namespace {

struct Scratch {
    std::filesystem::path path;
    Scratch()
    {
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
        if (ec)
            dir = "/tmp";
        path = dir / ("quorvel-fuzz-" + std::to_string(::getpid()));
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

} // namespace

std::filesystem::path scratchFile(std::string_view bytes)
{
    static const Scratch scratch;
    std::ofstream out(scratch.path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        std::abort(); // the harness itself failed, not the code under test
    return scratch.path;
}

} // namespace quorvel::fuzz
