// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fontsource.h"

#include "tempfiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::test {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& s)
{
    return { s.begin(), s.end() };
}

TEST(FontSource, KindFromContentAndLength)
{
    const std::string hexLine = "4E00:" + std::string(28, '0') + "7FFE" + std::string(32, '0') + "\n";
    const std::string asciiHex = "0041:0000000018242442427E424242420000\r\n";
    const std::string sfnt = std::string("\0\1\0\0\0\x10\1\0\0\4\0\0", 12); // 16 tables
    struct Case {
        const char* what;
        std::string head;
        std::uint64_t length;
        std::optional<int> size;
        FontSourceKind kind;
    };
    const Case cases[] = {
        { "blank first glyph, image length", std::string(512, '\0'), 766080, {}, FontSourceKind::Image },
        { "image length of the size asked", std::string(512, '\0'), 1723680, 24, FontSourceKind::Image },
        { "image length of another size", std::string(512, '\0'), 1723680, 16, FontSourceKind::FreeType },
        { "no image length", std::string(512, '\x55'), 766079, {}, FontSourceKind::FreeType },
        { "TrueType as long as an image", sfnt + std::string(500, '\0'), 766080, {},
            FontSourceKind::FreeType },
        { "sfnt tag, wrong search range",
            std::string("\0\1\0\0\0\x10\0\x80\0\4\0\0", 12) + std::string(500, '\0'), 766080, {},
            FontSourceKind::Image },
        { "collection", std::string("ttcf\0\1\0\0", 8) + std::string(504, '\0'), 4096, {},
            FontSourceKind::FreeType },
        { "BDF as long as an ASCII image", "STARTFONT 2.1\nFONT x\n", 4096, {}, FontSourceKind::FreeType },
        { "PCF", std::string("\1fcp\x0b\0\0\0", 8), 3072, {}, FontSourceKind::FreeType },
        { "gzip", std::string("\x1f\x8b\x08\0", 4), 282752, {}, FontSourceKind::FreeType },
        { "hex", hexLine + hexLine, 500000, {}, FontSourceKind::Hex },
        { "hex, CR LF, as long as an ASCII image", asciiHex, 4096, {}, FontSourceKind::Hex },
        { "hex digits without dots", "4E00:\n", 6, {}, FontSourceKind::FreeType },
        { "odd dots", "4E00:0000000000000000000000000000000\n", 37, {}, FontSourceKind::FreeType },
        { "seven-digit code", "10FFFFF:00000000000000000000000000000000\n", 41, {},
            FontSourceKind::FreeType },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fontSourceKind(bytesOf(c.head), c.length, c.size), c.kind) << c.what;
}

TEST(FontSource, ImagesAndFilesThatAreNoFont)
{
    TempDir dir;
    const auto gbk = dir.write("hz24.bin", std::string(1723680, '\0'));
    const auto ascii = dir.write("asc", std::string(4096, '\0'));
    const auto odd = dir.write("odd", std::string(766079, '\0'));
    struct Case {
        std::filesystem::path path;
        std::optional<int> size;
        bool halfWidth;
        bool ok;
        FontError error;
        std::string message; ///< its start
    };
    const Case cases[] = {
        { gbk, {}, false, true, FontError::None, "" },
        { gbk, 24, false, true, FontError::None, "" },
        { ascii, {}, true, true, FontError::None, "" },
        { gbk, {}, true, false, FontError::None,
            "hz24.bin is a 24-dot GBK image, which holds no half-width" },
        { ascii, {}, false, false, FontError::None,
            "asc is a 16-dot ASCII image, which holds half-width glyphs only" },
        { odd, {}, false, false, FontError::WrongLength, "its 766,079 bytes fit no font image" },
        { dir / "none", {}, false, false, FontError::Missing, "" },
        { dir.path(), {}, false, false, FontError::NotAFile, "" },
    };
    for (const Case& c : cases) {
        const FontOpen open = openGlyphFont({ c.path, c.size, 0, c.halfWidth });
        SCOPED_TRACE(c.path.filename().string());
        EXPECT_EQ(open.ok(), c.ok);
        EXPECT_EQ(open.status.error, c.error);
        EXPECT_EQ(open.message.substr(0, c.message.size()), c.message) << open.message;
    }
    const FontOpen image = openGlyphFont({ gbk, {}, 0, false });
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.font->glyphSize(), (GlyphSize { 24, 24 }));
}

} // namespace
} // namespace quorvel::test
