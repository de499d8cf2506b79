// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Where the programs look for the data files they use by default (the font
// files): beside the executable first, so that a build folder or an unpacked
// folder works as it stands, then in the installed data folder found relative
// to the executable (../share/quorvel from bin/), so that an installed tree
// works wherever it is moved.
namespace quorvel {

// The places of fileName, in the order they are tried.
std::vector<std::filesystem::path> dataFilePlaces(
    const std::filesystem::path& executableDirectory, std::string_view fileName);

// The first place where an entry of that name exists (a broken file beside
// the program is reported, not passed over for another); the first place
// when there is none.
std::filesystem::path chooseDataFile(std::span<const std::filesystem::path> places);

// For the report of a missing default file: "no font file at A or B".
std::string missingDataFileNote(std::string_view what, std::span<const std::filesystem::path> places);

} // namespace quorvel
