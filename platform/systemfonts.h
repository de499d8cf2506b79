// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::platform {

// An installed font as fontconfig lists it.
struct SystemFont {
    std::string family; // UTF-8, e.g. "AR PL UMing CN"
    std::string style; // e.g. "Light"
    std::filesystem::path file;
    int face = 0; // in a collection
};

// The installed fonts (scalable and bitmap), sorted by family and style;
// empty where fontconfig is not available.
std::vector<SystemFont> systemFonts();

} // namespace quorvel::platform
