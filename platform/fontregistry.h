// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/systemfonts.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace quorvel::platform {

// The faces that one entry of Windows' list of installed fonts names. The
// entry's name (UTF-8) is as the registry's Fonts key holds it: one face or
// a collection's faces in their order, joined by " & ", each with its style
// words after the family, then the font's kind in brackets or, for bitmap
// fonts, its sizes: "SimSun & NSimSun (TrueType)", "Arial Bold Italic
// (TrueType)", "MS Sans Serif 8,10,12,14,18,24". Vertical-writing twins
// ("@SimSun") give none. The file is given whole.
std::vector<SystemFont> fontsOfRegistryEntry(std::string_view name, const std::filesystem::path& file);

} // namespace quorvel::platform
