// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/font/dataplaces.h"

#include "platform/process.h"

#include <system_error>

// The data folder relative to the folder of the installed executables, from
// the build's install directories.
#ifndef QUORVEL_DATA_FROM_BIN
#define QUORVEL_DATA_FROM_BIN "../share/quorvel"
#endif

namespace quorvel {

std::vector<std::filesystem::path> dataFilePlaces(
    const std::filesystem::path& executableDirectory, std::string_view fileName)
{
    const std::filesystem::path name { std::string(fileName) };
    return { executableDirectory / name,
        (executableDirectory / QUORVEL_DATA_FROM_BIN / name).lexically_normal() };
}

std::filesystem::path chooseDataFile(std::span<const std::filesystem::path> places)
{
    for (const std::filesystem::path& p : places) {
        std::error_code ec;
        if (std::filesystem::exists(p, ec))
            return p;
    }
    return places.empty() ? std::filesystem::path() : places.front();
}

std::string missingDataFileNote(std::string_view what, std::span<const std::filesystem::path> places)
{
    std::string note = "no " + std::string(what) + " at ";
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i)
            note += i + 1 == places.size() ? " or " : ", ";
        note += process::utf8Path(places[i]);
    }
    return note;
}

} // namespace quorvel
