// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/font/fontsource.h"

#include "tempfiles.h"
#include "testbdf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quorvel::test {
namespace {

// The font padded with a comment after its first line to exactly length bytes.
std::string paddedBdf(const std::string& bdf, std::size_t length)
{
    const std::size_t firstLine = bdf.find('\n') + 1;
    const std::string comment = "COMMENT ";
    const std::size_t fill = length - bdf.size() - comment.size() - 1;
    return bdf.substr(0, firstLine) + comment + std::string(fill, 'x') + "\n" + bdf.substr(firstLine);
}

constexpr GlyphSize kNoFont { 0, 0 };

// Which kind each file is read as, from content and length, whatever its name.
TEST(FontSource, KindFromContentAndLength)
{
    TempDir dir;
    const std::string bdf = cellFillingBdf(fullWidth(16), { U'汉', U'A' });
    ASSERT_LT(bdf.size(), 4000u);
    std::string hex;
    for (char c = 'A'; c <= 'Z'; ++c)
        hex += "00" + std::to_string(c - 'A' + 41) + ":0000000018242442427E424242420000\n";
    hex.resize(3072, '\n'); // an ASCII 12 image's length
    ::mkfifo((dir / "fifo").c_str(), 0600);
    struct Case {
        std::filesystem::path path;
        std::optional<int> size;
        bool halfWidth;
        GlyphSize glyphs; ///< kNoFont: none
        bool rendered;
        std::optional<FontFileFailure> failure;
        std::string message; ///< its start
    };
    const Case cases[] = {
        { dir.write("hz24.bin", std::string(1723680, '\0')), {}, false, { 24, 24 }, false, std::nullopt, "" },
        { dir / "hz24.bin", 24, false, { 24, 24 }, false, std::nullopt, "" },
        { dir.write("font.ttf", std::string(282752, '\0')), 16, false, { 16, 16 }, false, std::nullopt, "" },
        { dir.write("asc", std::string(4096, '\0')), {}, true, { 8, 16 }, false, std::nullopt, "" },
        // A font as long as an ASCII image, and a .hex file as long as another.
        { dir.write("bdf.img", paddedBdf(bdf, 4096)), {}, false, { 16, 16 }, true, std::nullopt, "" },
        { dir / "bdf.img", 24, true, { 12, 24 }, true, std::nullopt, "" },
        { dir.write("hex.img", hex), {}, true, { 8, 16 }, true, std::nullopt, "" },
        { dir / "hz24.bin", {}, true, kNoFont, false, std::nullopt,
            "hz24.bin is a 24-dot GBK image, which holds no half-width glyphs" },
        { dir / "asc", {}, false, kNoFont, false, std::nullopt,
            "asc is a 16-dot ASCII image, which holds half-width glyphs only" },
        { dir / "hz24.bin", 16, false, kNoFont, false, std::nullopt,
            "hz24.bin is a 24-dot GBK image of 1,723,680 bytes, not one of 16 dots" },
        { dir.write("odd", std::string(766079, '\0')), {}, false, kNoFont, false,
            FontFileFailure::WrongLength, "its 766,079 bytes fit no font image" },
        { dir / "none", {}, false, kNoFont, false, FontFileFailure::Missing,
            (dir / "none").string() + ": No such file or directory" },
        { dir.write("empty", ""), {}, false, kNoFont, false, FontFileFailure::Missing,
            (dir / "empty").string() + ": the file is empty" },
        { dir.path(), {}, false, kNoFont, false, FontFileFailure::NotAFile, "" },
        { dir / "fifo", {}, false, kNoFont, false, FontFileFailure::NotAFile,
            (dir / "fifo").string() + ": not a regular file" },
    };
    for (const Case& c : cases) {
        const FontOpen open = openGlyphFont({ c.path, c.size, 0, c.halfWidth });
        SCOPED_TRACE(c.path.filename().string() + (c.halfWidth ? " half-width" : ""));
        EXPECT_EQ(open.ok(), c.glyphs.width > 0) << open.message;
        EXPECT_EQ(open.ok(), open.message.empty()) << "a failure always says why";
        if (open.ok()) {
            EXPECT_EQ(open.font->glyphSize(), c.glyphs);
        }
        EXPECT_EQ(open.rendered != nullptr, c.rendered);
        EXPECT_EQ(open.fileError ? std::optional(open.fileError->failure) : std::nullopt, c.failure);
        EXPECT_EQ(open.message.substr(0, c.message.size()), c.message) << open.message;
    }
}

} // namespace
} // namespace quorvel::test
