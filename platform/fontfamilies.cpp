// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/systemfonts.h"

#include <algorithm>
#include <tuple>

namespace quorvel::platform {

namespace {

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// 0 for the regular face, 1 for another upright one, 2 for a slanted one.
int styleRank(const std::string& style)
{
    const std::string s = lower(style);
    for (const char* regular : { "", "regular", "book", "normal", "roman", "medium" })
        if (s == regular)
            return 0;
    return s.find("italic") != std::string::npos || s.find("oblique") != std::string::npos ? 2 : 1;
}

// 0 for an OpenType or TrueType file, 1 for another kind.
int fileRank(const std::filesystem::path& file)
{
    const std::string ext = lower(file.extension().string());
    return ext == ".otf" || ext == ".ttf" || ext == ".ttc" || ext == ".otc" ? 0 : 1;
}

} // namespace

std::vector<SystemFont> oneFacePerFamily(std::vector<SystemFont> fonts)
{
    const auto key = [](const SystemFont& f) {
        return std::make_tuple(f.family, styleRank(f.style), fileRank(f.file), f.file, f.face);
    };
    std::sort(fonts.begin(), fonts.end(),
        [&](const SystemFont& a, const SystemFont& b) { return key(a) < key(b); });
    std::vector<SystemFont> families;
    for (SystemFont& f : fonts)
        if (families.empty() || families.back().family != f.family)
            families.push_back(std::move(f));
    return families;
}

} // namespace quorvel::platform
