// SPDX-License-Identifier: GPL-3.0-or-later
#include "childprocess.h"
#include "tempfiles.h"
#include "testttf.h"

#include <gtest/gtest.h>

// Glyphs that lose dots outside their cells: named with the dots lost, and
// refused by --strict.
namespace quorvel::test {
namespace {

TEST(CliClippedGlyphs, AreReportedAndRefusedByStrict)
{
    TempDir dir;
    // At 16 px, 64 units a dot: W is a bar 16 dots wide, in a half-width cell of 8.
    const auto font
        = dir.write("bar.ttf", syntheticTtf({ { U'W', 0, 0, 1024, 64 }, { U'I', 448, 0, 576, 896 } }));
    const std::string note
        = "quorvel-cli: 1 glyph loses dots outside its cell (wider or higher than the cell): "
          "W U+0057 (8 dots)\n";
    const ChildResult lenient
        = runChild(QUORVEL_CLI, { "--font", font.string(), "--half-width", "--format", "c", "WI" });
    EXPECT_EQ(lenient.status, 0);
    EXPECT_EQ(lenient.err, note);
    EXPECT_NE(lenient.out.find("HZ_COUNT 2"), std::string::npos);
    const ChildResult strict = runChild(
        QUORVEL_CLI, { "--font", font.string(), "--half-width", "--format", "c", "--strict", "WI" });
    EXPECT_EQ(strict.status, 3);
    EXPECT_EQ(strict.out, "");
    EXPECT_EQ(strict.err, note + "quorvel-cli: --strict: nothing written\n");
}

} // namespace
} // namespace quorvel::test
