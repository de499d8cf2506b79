// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/systemfonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quorvel::platform::oneFacePerFamily;
using quorvel::platform::SystemFont;

std::vector<std::string> picked(const std::vector<SystemFont>& fonts)
{
    std::vector<std::string> r;
    for (const SystemFont& f : oneFacePerFamily(fonts))
        r.push_back(f.family + "|" + f.style + "|" + f.file.string() + "|" + std::to_string(f.face));
    return r;
}

// Each family once, by its upright regular face, from an OpenType or
// TrueType file where one holds it.
TEST(SystemFonts, OneFacePerFamily)
{
    const std::vector<SystemFont> fonts {
        { "Nimbus Sans", "Bold", "/t1/NimbusSans-Bold.pfb", 0, {} },
        { "Nimbus Sans", "Regular", "/t1/NimbusSans-Regular.pfb", 0, {} },
        { "Nimbus Sans", "Regular", "/otf/NimbusSans-Regular.otf", 0, {} },
        { "Nimbus Sans", "Italic", "/otf/NimbusSans-Italic.otf", 0, {} },
        { "URW Gothic", "Demi Oblique", "/otf/URWGothic-DemiOblique.otf", 0, {} },
        { "URW Gothic", "Demi", "/otf/URWGothic-Demi.otf", 0, {} },
        { "URW Gothic", "Book", "/otf/URWGothic-Book.otf", 0, {} },
        { "Z003", "Medium Italic", "/otf/Z003-MediumItalic.otf", 0, {} },
        { "AR PL UMing TW", "Light", "/ttc/uming.ttc", 2, {} },
        { "AR PL UMing CN", "Light", "/ttc/uming.ttc", 0, {} },
        { "Bitmap", "", "/pcf/b.pcf.gz", 0, {} },
        { "Bitmap", "Bold", "/pcf/bb.pcf.gz", 0, {} },
        { "Bold Only", "Bold", "/ttf/b2.ttf", 0, {} },
        { "Bold Only", "Bold Italic", "/ttf/b1.ttf", 0, {} },
    };
    EXPECT_EQ(picked(fonts),
        (std::vector<std::string> {
            "AR PL UMing CN|Light|/ttc/uming.ttc|0",
            "AR PL UMing TW|Light|/ttc/uming.ttc|2",
            "Bitmap||/pcf/b.pcf.gz|0",
            "Bold Only|Bold|/ttf/b2.ttf|0",
            "Nimbus Sans|Regular|/otf/NimbusSans-Regular.otf|0",
            "URW Gothic|Book|/otf/URWGothic-Book.otf|0",
            "Z003|Medium Italic|/otf/Z003-MediumItalic.otf|0",
        }));
    EXPECT_TRUE(oneFacePerFamily({}).empty());
}

} // namespace
