// SPDX-License-Identifier: GPL-3.0-or-later
#include "childprocess.h"
#include "libfonts.h"
#include "tempfiles.h"
#include "testfont.h"
#include "toolchain.h"

#include "glyph/font/imagefont.h"
#include "glyph/run/glyphrun.h"
#include "glyph/text/textunits.h"

#include <gtest/gtest.h>

// The u8g2 and LVGL fonts through the compilers they are for: the system's
// C compiler with every warning an error (and, for u8g2, avr-gcc), against
// the few declarations of each library that the font needs, written here.
namespace quorvel::test {
namespace {

const std::u16string kText = u"汉字，温度°×　";

std::string made(const std::string& format)
{
    const ChildResult r = runChild(QUORVEL_CLI,
        { "--font", testFontFile(), "--format", format, "--name", "ui_font", text::toUtf8(kText) });
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// What a u8g2 font needs of u8g2.h: its section, in program memory on the AVR.
constexpr const char* kU8g2Header = R"(#include <stdint.h>
#if defined(__AVR__)
#define U8G2_FONT_SECTION(name) __attribute__((section(".progmem." name)))
#else
#define U8G2_FONT_SECTION(name)
#endif
)";

// What an LVGL font needs of lvgl.h, as LVGL 8 and 9 declare it.
constexpr const char* kLvglHeader = R"(#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#define LV_ATTRIBUTE_LARGE_CONST
#ifndef LV_FONT_FMT_TXT_LARGE
#define LV_FONT_FMT_TXT_LARGE 0
#endif
enum { LV_FONT_SUBPX_NONE };
typedef enum { LV_FONT_FMT_TXT_PLAIN } lv_font_fmt_txt_bitmap_format_t;
typedef enum {
    LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL, LV_FONT_FMT_TXT_CMAP_SPARSE_FULL,
    LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY, LV_FONT_FMT_TXT_CMAP_SPARSE_TINY
} lv_font_fmt_txt_cmap_type_t;
typedef struct {
#if LV_FONT_FMT_TXT_LARGE == 0
    uint32_t bitmap_index : 20; uint32_t adv_w : 12; uint8_t box_w; uint8_t box_h; int8_t ofs_x; int8_t ofs_y;
#else
    uint32_t bitmap_index; uint32_t adv_w; uint16_t box_w; uint16_t box_h; int16_t ofs_x; int16_t ofs_y;
#endif
} lv_font_fmt_txt_glyph_dsc_t;
typedef struct {
    uint32_t range_start; uint16_t range_length; uint16_t glyph_id_start; const uint16_t * unicode_list;
    const void * glyph_id_ofs_list; uint16_t list_length; lv_font_fmt_txt_cmap_type_t type;
} lv_font_fmt_txt_cmap_t;
typedef struct { uint32_t last_letter; uint32_t last_glyph_id; } lv_font_fmt_txt_glyph_cache_t;
typedef struct {
    const uint8_t * glyph_bitmap; const lv_font_fmt_txt_glyph_dsc_t * glyph_dsc; const lv_font_fmt_txt_cmap_t * cmaps;
    const void * kern_dsc; uint16_t kern_scale; uint16_t cmap_num : 9; uint16_t bpp : 4; uint16_t kern_classes : 1;
    uint16_t bitmap_format : 2;
#if LVGL_VERSION_MAJOR == 8
    lv_font_fmt_txt_glyph_cache_t * cache;
#endif
} lv_font_fmt_txt_dsc_t;
typedef struct lv_font_t lv_font_t;
struct lv_font_t {
    bool (*get_glyph_dsc)(const lv_font_t *, void *, uint32_t, uint32_t);
    const void * (*get_glyph_bitmap)(void *, uint32_t);
    int32_t line_height; int32_t base_line; uint8_t subpx : 2;
#if LVGL_VERSION_MAJOR > 9 || (LVGL_VERSION_MAJOR == 9 && LVGL_VERSION_MINOR >= 3)
    uint8_t static_bitmap : 1;
#endif
    int8_t underline_position; int8_t underline_thickness; const void * dsc; const lv_font_t * fallback;
};
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *, void *, uint32_t, uint32_t);
const void * lv_font_get_bitmap_fmt_txt(void *, uint32_t);
)";

// The expected drawing: the image's glyphs side by side.
std::vector<std::string> expectedDrawing()
{
    const ImageFont font(ImageShape { ImageKind::Gbk, 16 }, testFontBytes(), "test image");
    const GlyphRun run(font, kText);
    std::vector<std::string> rows(16);
    for (std::size_t i = 0; i < run.size(); ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                rows[static_cast<std::size_t>(y)]
                    += run.glyph(i)[static_cast<std::size_t>(y * 2 + x / 8)] >> (7 - x % 8) & 1 ? '#' : '.';
    return rows;
}

std::vector<std::string> strict(std::vector<std::string> more)
{
    std::vector<std::string> args = kStrictC;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(LibraryFontSources, U8g2CompilesStrictlyAndRunsToTheToolsDots)
{
    TempDir dir;
    dir.write("u8g2.h", kU8g2Header);
    const std::string source = made("u8g2");
    dir.write("font.c", source);
    // A program that holds the font and writes its bytes out.
    dir.write("dump.c",
        "#include <stdio.h>\n#include \"font.c\"\nint main(void)\n{\n"
        "    return fwrite(ui_font, 1, sizeof ui_font, stdout) == sizeof ui_font ? 0 : 1;\n}\n");
    const std::string cc = findTool("cc");
    const ToolRun unit = runTool(cc,
        strict(
            { "-I", dir.path().string(), "-c", (dir / "font.c").string(), "-o", (dir / "font.o").string() }));
    ASSERT_TRUE(unit.ok) << unit.messages;
    const ToolRun program = runTool(
        cc, strict({ "-I", dir.path().string(), (dir / "dump.c").string(), "-o", (dir / "dump").string() }));
    ASSERT_TRUE(program.ok) << program.messages;
    const ChildResult dumped = runChild((dir / "dump").string(), {});
    ASSERT_EQ(dumped.status, 0);
    const LibFont font = decodeU8g2(std::vector<std::uint8_t>(dumped.out.begin(), dumped.out.end()));
    ASSERT_EQ(font.error, "");
    std::string error;
    EXPECT_EQ(drawString(font, std::u32string(kText.begin(), kText.end()), error), expectedDrawing());
    EXPECT_EQ(error, "");

    const std::string avr = findTool("avr-gcc");
    if (avr.empty())
        GTEST_SKIP() << "avr-gcc is not installed (tools/setup.sh installs it)";
    const ToolRun avrUnit = runTool(avr,
        strict({ "-mmcu=atmega328p", "-Os", "-I", dir.path().string(), "-c", (dir / "font.c").string(), "-o",
            (dir / "font-avr.o").string() }));
    ASSERT_TRUE(avrUnit.ok) << avrUnit.messages;
    const std::optional<ObjectSymbol> symbol = avrSymbol(dir / "font-avr.o", "ui_font");
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->section, ".progmem.ui_font");
    EXPECT_EQ(symbol->bytes, dumped.out);
}

TEST(LibraryFontSources, LvglCompilesStrictlyForLvgl8And9)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "lvgl");
    dir.write("lvgl/lvgl.h", kLvglHeader);
    dir.write("font.c", made("lvgl"));
    const std::string cc = findTool("cc");
    for (const char* version : { "-DLVGL_VERSION_MAJOR=8", "-DLVGL_VERSION_MAJOR=9" }) {
        for (const char* minor : { "-DLVGL_VERSION_MINOR=0", "-DLVGL_VERSION_MINOR=3" }) {
            SCOPED_TRACE(std::string(version) + " " + minor);
            const ToolRun unit = runTool(cc,
                strict({ version, minor, "-I", dir.path().string(), "-c", (dir / "font.c").string(), "-o",
                    (dir / "font.o").string() }));
            EXPECT_TRUE(unit.ok) << unit.messages;
        }
    }
    const ToolRun old = runTool(cc,
        strict({ "-DLVGL_VERSION_MAJOR=7", "-DLVGL_VERSION_MINOR=0", "-I", dir.path().string(), "-c",
            (dir / "font.c").string(), "-o", (dir / "font.o").string() }));
    EXPECT_FALSE(old.ok);
    EXPECT_NE(old.messages.find("ui_font is a font for LVGL 8 or 9"), std::string::npos) << old.messages;
}

} // namespace
} // namespace quorvel::test
