// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/imagekind.h"

#include "childprocess.h"
#include "tempfiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quorvel::test {
namespace {

TEST(ImageKind, LengthsOfEachKindAndSize)
{
    struct Case {
        ImageKind kind;
        int size;
        GlyphSize glyph;
        std::uint32_t count;
        std::uint64_t length;
    };
    const Case cases[] = {
        // clang-format off
        { ImageKind::Gbk, 12, { 12, 12 }, 23940, 574560 },
        { ImageKind::Gbk, 16, { 16, 16 }, 23940, 766080 },
        { ImageKind::Gbk, 24, { 24, 24 }, 23940, 1723680 },
        { ImageKind::Gbk, 32, { 32, 32 }, 23940, 3064320 },
        { ImageKind::Gb2312, 12, { 12, 12 }, 8836, 212064 },
        { ImageKind::Gb2312, 16, { 16, 16 }, 8836, 282752 },
        { ImageKind::Gb2312, 24, { 24, 24 }, 8836, 636192 },
        { ImageKind::Gb2312, 32, { 32, 32 }, 8836, 1131008 },
        { ImageKind::Ascii, 12, { 6, 12 }, 256, 3072 },
        { ImageKind::Ascii, 16, { 8, 16 }, 256, 4096 },
        { ImageKind::Ascii, 24, { 12, 24 }, 256, 12288 },
        { ImageKind::Ascii, 32, { 16, 32 }, 256, 16384 },
        // clang-format on
    };
    for (const Case& c : cases) {
        const ImageShape shape { c.kind, c.size };
        SCOPED_TRACE(std::string(imageKindName(c.kind)) + " " + std::to_string(c.size));
        EXPECT_EQ(shape.glyphSize(), c.glyph);
        EXPECT_EQ(shape.glyphCount(), c.count);
        EXPECT_EQ(shape.fileBytes(), c.length);
        EXPECT_EQ(shapesOfLength(c.length), std::vector<ImageShape> { shape });
    }
    // One byte off, a size outside 8..64, nothing at all.
    for (std::uint64_t length :
        { 0ull, 1ull, 766079ull, 766081ull, 4095ull, 23940ull * 7, 23940ull * 65 * 9 })
        EXPECT_TRUE(shapesOfLength(length).empty()) << length;
}

TEST(ImageKind, IndexesAndCodes)
{
    struct Case {
        ImageKind kind;
        std::uint16_t code;
        std::optional<std::uint32_t> index;
    };
    const Case cases[] = {
        { ImageKind::Gbk, 0xBABA, 2375 }, // 汉
        { ImageKind::Gbk, 0xA140, 14916 },
        { ImageKind::Gbk, 0xFEA0, 23939 },
        { ImageKind::Gbk, 0x0041, std::nullopt },
        { ImageKind::Gb2312, 0xA1A1, 0 },
        { ImageKind::Gb2312, 0xBABA, 2375 },
        { ImageKind::Gb2312, 0xFEFE, 8835 },
        { ImageKind::Gb2312, 0x81A1, std::nullopt }, // GBK only
        { ImageKind::Gb2312, 0xA140, std::nullopt },
        { ImageKind::Gb2312, 0xA17F, std::nullopt },
        { ImageKind::Ascii, 0x00, 0 },
        { ImageKind::Ascii, 0x41, 65 },
        { ImageKind::Ascii, 0xFF, 255 },
        { ImageKind::Ascii, 0x100, std::nullopt },
        { ImageKind::Ascii, 0xBABA, std::nullopt },
    };
    for (const Case& c : cases) {
        const ImageShape shape { c.kind, 16 };
        EXPECT_EQ(shape.indexOf(c.code), c.index) << imageKindName(c.kind) << ' ' << std::hex << c.code;
        if (c.index) {
            EXPECT_EQ(shape.codeAt(*c.index), c.code) << imageKindName(c.kind) << ' ' << *c.index;
        }
    }
    for (ImageKind kind : { ImageKind::Gbk, ImageKind::Gb2312, ImageKind::Ascii }) {
        const ImageShape shape { kind, 24 };
        EXPECT_EQ(shape.codeAt(shape.glyphCount()), 0) << imageKindName(kind);
        for (std::uint32_t i = 0; i < shape.glyphCount(); ++i)
            ASSERT_EQ(shape.indexOf(shape.codeAt(i)), i) << imageKindName(kind) << ' ' << i;
    }
}

// The header's function, compiled as C89 and run over every code, against the
// core's own index; the same header must also build for the 8051 with sdcc.
TEST(ImageKind, AddressHeaderFindsEveryGlyph)
{
    const ImageShape shapes[] = { { ImageKind::Gbk, 16 }, { ImageKind::Gbk, 24 }, { ImageKind::Gb2312, 12 },
        { ImageKind::Gb2312, 32 }, { ImageKind::Ascii, 16 }, { ImageKind::Ascii, 13 } };
    for (const ImageShape& shape : shapes) {
        SCOPED_TRACE(std::string(imageKindName(shape.kind)) + " " + std::to_string(shape.size));
        const bool ascii = shape.kind == ImageKind::Ascii;
        TempDir dir;
        dir.write("font.h", addressHeader(shape, "font"));
        // A second header that nothing calls must not warn either.
        dir.write("spare.h", addressHeader(shape, "spare"));
        const std::string call = ascii ? "font_offset((unsigned char)code)"
                                       : "font_offset((unsigned char)(code >> 8), (unsigned char)code)";
        const auto program = dir.write("offsets.c",
            "#include <stdio.h>\n#include \"font.h\"\n#include \"spare.h\"\n"
            "int main(void)\n{\n    unsigned long code;\n"
            "    printf(\"%d %d %d %d %lx\\n\", FONT_WIDTH, FONT_HEIGHT, FONT_BYTES, FONT_COUNT, "
            "FONT_NO_GLYPH);\n"
            "    for (code = 0; code < "
                + std::string(ascii ? "0x100" : "0x10000") + "; ++code)\n        printf(\"%lu\\n\", " + call
                + ");\n    return 0;\n}\n");
        const ChildResult compiled = runChild(QUORVEL_C_COMPILER,
            { "-std=c89", "-Wall", "-Wextra", "-Werror", "-pedantic", "-o", (dir / "offsets").string(),
                program.string() });
        ASSERT_EQ(compiled.status, 0) << compiled.err;
        const ChildResult run = runChild((dir / "offsets").string(), {});
        ASSERT_EQ(run.status, 0) << run.err;

        const GlyphSize size = shape.glyphSize();
        std::string expected = std::to_string(size.width) + " " + std::to_string(size.height) + " "
            + std::to_string(size.imageBytes()) + " " + std::to_string(shape.glyphCount()) + " ffffffff\n";
        for (std::uint32_t code = 0; code < (ascii ? 0x100u : 0x10000u); ++code) {
            const auto index = shape.indexOf(static_cast<std::uint16_t>(code));
            expected += (index ? std::to_string(*index * size.imageBytes()) : "4294967295") + "\n";
        }
        EXPECT_TRUE(run.out == expected) << "the header's offsets differ from the index";

        const auto unit = dir.write("use.c",
            "#include \"font.h\"\n#include \"spare.h\"\nunsigned long f(unsigned char a, unsigned char "
            "b)\n{\n"
            "    return "
                + std::string(ascii ? "font_offset(a) + b" : "font_offset(a, b)") + ";\n}\n");
        const ChildResult sdcc
            = runChild(QUORVEL_SDCC, { "-mmcs51", "-c", "-o", (dir / "use.rel").string(), unit.string() });
        EXPECT_EQ(sdcc.status, 0) << sdcc.err;
        EXPECT_EQ(sdcc.err, "");
    }
}

} // namespace
} // namespace quorvel::test
