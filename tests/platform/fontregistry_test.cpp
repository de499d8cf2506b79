// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontregistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quorvel::platform::fontsOfRegistryEntry;
using quorvel::platform::SystemFont;

struct Face {
    std::string family, style;
    int index;
    bool operator==(const Face&) const = default;
};

std::vector<Face> faces(const std::string& name)
{
    std::vector<Face> out;
    for (const SystemFont& f : fontsOfRegistryEntry(name, "C:/Windows/Fonts/x.ttc")) {
        EXPECT_EQ(f.file, "C:/Windows/Fonts/x.ttc");
        out.push_back({ f.family, f.style, f.face });
    }
    return out;
}

// Names as Windows' Fonts key holds them: collections' faces in order, style
// words after the family, the kind in brackets, bitmap fonts' sizes.
TEST(FontRegistry, EntryNamesGiveFacesInTheirOrder)
{
    const struct {
        std::string name;
        std::vector<Face> faces;
    } cases[] = {
        { "Arial (TrueType)", { { "Arial", "Regular", 0 } } },
        { "Arial Bold Italic (TrueType)", { { "Arial", "Bold Italic", 0 } } },
        { "SimSun & NSimSun (TrueType)", { { "SimSun", "Regular", 0 }, { "NSimSun", "Regular", 1 } } },
        { "宋体 & 新宋体 (TrueType)", { { "宋体", "Regular", 0 }, { "新宋体", "Regular", 1 } } },
        { "Microsoft YaHei Light & Microsoft YaHei UI Light (TrueType)",
            { { "Microsoft YaHei", "Light", 0 }, { "Microsoft YaHei UI", "Light", 1 } } },
        { "Source Han Sans (OpenType)", { { "Source Han Sans", "Regular", 0 } } },
        { "MS Sans Serif 8,10,12,14,18,24", { { "MS Sans Serif", "Regular", 0 } } },
        { "Modern", { { "Modern", "Regular", 0 } } },
        { "Bold (TrueType)", { { "Bold", "Regular", 0 } } }, // a family must remain
        { "@SimSun & @NSimSun (TrueType)", {} }, // vertical-writing twins
        { "", {} },
        { " (TrueType)", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(faces(c.name), c.faces) << c.name;
}

} // namespace
