// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/fontsignature.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A file's first bytes: the fonts FreeType draws by their signatures, Unifont
// .hex by its first glyph line, and what begins like neither.
TEST(FontSignature, TellsFontsToDrawFromEverythingElse)
{
    struct Case {
        std::string start;
        const char* kind; // the signature's, or null
        bool font;
    };
    const std::string hexLine = "4E00:" + std::string(64, '0');
    const Case cases[] = {
        { std::string("\0\1\0\0\0\x10", 6), "a TrueType font", true },
        { "true\0\x10", "a TrueType font", true },
        { "OTTO\0\x0b", "an OpenType font", true },
        { "ttcf\0\2\0\0", "a TrueType collection", true },
        { "STARTFONT 2.1\n", "a BDF font", true },
        { "\1fcp\x0f", "a PCF font", true },
        { hexLine + "\n", nullptr, true },
        { "\r\n  \n0041:" + std::string(32, 'f') + "\r\n", nullptr, true },
        { "0041:" + std::string(31, '0') + "\n", nullptr, false },
        { "041:" + std::string(32, '0') + "\n", nullptr, false },
        { "4E00:" + std::string(63, '0') + "g\n", nullptr, false },
        { "\x89PNG\r\n\x1a\n", nullptr, false },
        { "PK\3\4", nullptr, false },
        { std::string("\0\1\0", 3), nullptr, false },
        { "tru", nullptr, false },
        { "", nullptr, false },
        { std::string(512, '\0'), nullptr, false },
    };
    for (const Case& c : cases) {
        const char* kind = quorvel::fontSignature(c.start);
        EXPECT_STREQ(kind, c.kind) << testing::PrintToString(c.start);
        EXPECT_EQ(quorvel::startsAsAFont(c.start), c.font) << testing::PrintToString(c.start);
    }
}

} // namespace
