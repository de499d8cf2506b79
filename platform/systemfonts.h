// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::platform {

// An installed font as fontconfig lists it.
struct SystemFont {
    std::string family; // UTF-8, e.g. "AR PL UMing CN"
    std::string style; // e.g. "Light"
    std::filesystem::path file;
    int face = 0; // in a collection
    // Whether it has Chinese glyphs (汉, U+6C49, among them); unknown where
    // the list does not say.
    std::optional<bool> chinese;
};

// The installed fonts (scalable and bitmap), one face of each family
// (oneFacePerFamily), sorted by family; empty where neither fontconfig nor
// Windows' list is available.
std::vector<SystemFont> systemFonts();

// One face of each family, sorted by family: the upright regular face where
// there is one (Regular, Book, Normal, Roman, Medium, or no style word),
// else an upright one, else the first; among equals an OpenType or TrueType
// file before another kind, then the first by file and face.
std::vector<SystemFont> oneFacePerFamily(std::vector<SystemFont> fonts);

} // namespace quorvel::platform
