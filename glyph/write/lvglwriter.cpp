// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/run/glyphrun.h"
#include "glyph/write/highfirst.h"
#include "glyph/write/lvglparts.h"
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"

#include "glyph/text/textunits.h"

#include <array>
#include <charconv>
#include <cstring>

// An LVGL font in LVGL's text-font format at one bit a dot: the glyph
// bitmaps, a description of each glyph, the character maps and the font's
// line, for LVGL 9 and, where the structures differ, LVGL 8.
namespace quorvel::writers {
namespace {

using namespace parts;
using namespace lvglparts;

std::string number(long long v)
{
    return std::to_string(v);
}

std::string opening(const GlyphRun& run, const FormatOptions& options, const GlyphBoxes& font, bool large)
{
    const std::string& name = options.name;
    std::string out = "/* " + madeBy(run, options.encoding) + ": an LVGL font of "
        + text::grouped(font.boxes().size()) + " glyphs, " + number(font.lineHeight()) + " dots high (ascent "
        + number(font.ascent()) + ", descent " + number(font.descent()) + "), 1 bit a dot */\n\n";
    out += "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n#include \"lvgl.h\"\n#else\n#include "
           "\"lvgl/lvgl.h\"\n#endif\n\n";
    out += "#if LVGL_VERSION_MAJOR < 8\n#error \"" + name + " is a font for LVGL 8 or 9\"\n#endif\n";
    if (large)
        out += "#if !LV_FONT_FMT_TXT_LARGE\n#error \"" + name
            + ": its glyph bitmaps pass 1 MB; set LV_FONT_FMT_TXT_LARGE to 1 in lv_conf.h\"\n#endif\n";
    out += "\n";
    return out;
}

// Room for one glyph's description: its text, six numbers and the label.
constexpr std::size_t kDescriptionRoom = 86 + 20 + 5 * 11 + 16;

// The numbers most descriptions hold, spelt out once, each in eight chars
// so that writing one is a single fixed-size copy: the digits, then their count.
constexpr int kLeastSpelt = -128, kMostSpelt = 1023;
using Spelt = std::array<char, 8>;
constexpr std::array<Spelt, kMostSpelt - kLeastSpelt + 1> kSpelt = [] {
    std::array<Spelt, kMostSpelt - kLeastSpelt + 1> table {};
    for (int v = kLeastSpelt; v <= kMostSpelt; ++v) {
        Spelt& s = table[static_cast<std::size_t>(v - kLeastSpelt)];
        char digits[8] {};
        int n = 0;
        for (int rest = v < 0 ? -v : v; n == 0 || rest > 0; rest /= 10)
            digits[n++] = static_cast<char>('0' + rest % 10);
        int k = 0;
        if (v < 0)
            s[k++] = '-';
        while (n > 0)
            s[k++] = digits[--n];
        s[7] = static_cast<char>(k);
    }
    return table;
}();

// Writes v at p, at most 20 chars, and returns the end; up to eight chars
// from p are written whatever its length.
char* writeNumber(char* p, long long v)
{
    if (v < kLeastSpelt || v > kMostSpelt)
        return std::to_chars(p, p + 20, v).ptr;
    const Spelt& s = kSpelt[static_cast<std::size_t>(v - kLeastSpelt)];
    std::memcpy(p, s.data(), s.size());
    return p + s[7];
}

// Room for one glyph's bitmap line: its items and the label.
std::size_t bitmapLineRoom(const GlyphBox& g)
{
    return 4 + g.bytes() * kItemWidth + 8 + 4 + 16 + 4;
}

// "    0xHH,...,0xHH, /* 汉 U+6C49 */" and a line break; the glyph's bits are
// cut into room of the largest box and spelt out from there.
char* writeBitmapLine(char* p, const GlyphBoxes& font, std::size_t k, TextEncoding encoding)
{
    std::array<std::uint8_t, kMaxGlyphHeight * sizeof(std::uint64_t) + sizeof(std::uint64_t)> room;
    HighFirstBits bits(room.data());
    font.putDots(k, bits);
    const std::span<const std::uint8_t> bytes(room.data(), bits.finish());
    p = writeItems(put(p, "    "), bytes, kHexItems);
    return put(writeCodePointLabel(put(p, " /* "), font.boxes()[k].code, encoding), " */\n");
}

char* writeDescription(char* p, const GlyphBox& g, std::size_t bitmapIndex, TextEncoding encoding)
{
    p = writeNumber(put(p, "    {.bitmap_index = "), static_cast<long long>(bitmapIndex));
    p = writeNumber(put(p, ", .adv_w = "), g.advance * 16);
    p = writeNumber(put(p, ", .box_w = "), g.width);
    p = writeNumber(put(p, ", .box_h = "), g.height);
    p = writeNumber(put(p, ", .ofs_x = "), g.left);
    p = writeNumber(put(p, ", .ofs_y = "), g.bottom);
    return put(writeCodePointLabel(put(p, "}, /* "), g.code, encoding), " */\n");
}

std::string_view cmapTypeName(CmapType type)
{
    return type == CmapType::Format0Tiny ? "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY"
                                         : "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY";
}

// The sparse maps' lists of code points, then the maps.
void appendCmaps(std::string& out, const std::string& name, const std::vector<Cmap>& maps)
{
    constexpr std::size_t kPerLine = 12;
    for (std::size_t m = 0; m < maps.size(); ++m) {
        if (maps[m].type != CmapType::SparseTiny)
            continue;
        out += "static const uint16_t " + name + "_codes_" + std::to_string(m) + "[] = {";
        const std::vector<std::uint16_t>& list = maps[m].offsets;
        for (std::size_t i = 0; i < list.size(); ++i) {
            out += i % kPerLine == 0 ? "\n    0x" : " 0x";
            char hex[4];
            out.append(hex, writeHex(hex, list[i], 4));
            out += ",";
        }
        out += "\n};\n\n";
    }
    if (maps.empty())
        return;
    out += "static const lv_font_fmt_txt_cmap_t " + name + "_cmaps[] = {\n";
    for (std::size_t m = 0; m < maps.size(); ++m) {
        const Cmap& c = maps[m];
        const bool sparse = c.type == CmapType::SparseTiny;
        out += "    {.range_start = " + std::to_string(c.rangeStart) + ", .range_length = "
            + std::to_string(c.rangeLength) + ", .glyph_id_start = " + std::to_string(c.glyphIdStart)
            + ", .unicode_list = " + (sparse ? name + "_codes_" + std::to_string(m) : "NULL")
            + ", .glyph_id_ofs_list = NULL, .list_length = " + std::to_string(c.offsets.size())
            + ", .type = " + std::string(cmapTypeName(c.type)) + "},\n";
    }
    out += "};\n\n";
}

std::string fontDefinitions(const std::string& name, const GlyphBoxes& font, std::size_t cmaps)
{
    std::string out
        = "#if LVGL_VERSION_MAJOR == 8\nstatic lv_font_fmt_txt_glyph_cache_t " + name + "_cache;\n#endif\n\n";
    out += "static const lv_font_fmt_txt_dsc_t " + name + "_dsc = {\n    .glyph_bitmap = " + name
        + "_bitmaps,\n    .glyph_dsc = " + name
        + "_glyphs,\n    .cmaps = " + (cmaps ? name + "_cmaps" : std::string("NULL"))
        + ",\n    .kern_dsc = NULL,\n    .kern_scale = 0,\n" + "    .cmap_num = " + std::to_string(cmaps)
        + ",\n    .bpp = 1,\n    .kern_classes = 0,\n    .bitmap_format = LV_FONT_FMT_TXT_PLAIN,\n"
          "#if LVGL_VERSION_MAJOR == 8\n    .cache = &"
        + name + "_cache,\n#endif\n};\n\n";
    // The line: base_line counts from the line's bottom up to the baseline.
    out += "const lv_font_t " + name
        + " = {\n    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n"
          "    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n    .line_height = "
        + number(font.lineHeight()) + ",\n    .base_line = " + number(font.descent())
        + ",\n    .subpx = LV_FONT_SUBPX_NONE,\n    .underline_position = -1,\n    .underline_thickness = "
          "1,\n"
          "#if LVGL_VERSION_MAJOR > 9 || (LVGL_VERSION_MAJOR == 9 && LVGL_VERSION_MINOR >= 3)\n"
          "    .static_bitmap = 1,\n#endif\n    .dsc = &"
        + name + "_dsc,\n};\n";
    return out;
}

} // namespace

bool lvgl(const GlyphRun& run, const FormatOptions& options, OutputSink& sink)
{
    const GlyphBoxes font(run, options.proportional);
    const std::vector<GlyphBox>& glyphs = font.boxes();
    checkGlyphCount(glyphs.size(), "lvgl");
    const std::vector<Cmap> maps = cmapsOf(glyphs);
    const std::string& name = options.name;
    const std::size_t n = glyphs.size();
    // The bitmaps lie one after the other in the glyphs' order.
    std::size_t bitmapBytes = 0;
    for (const GlyphBox& g : glyphs)
        bitmapBytes += g.bytes();
    const bool large = n && bitmapBytes - glyphs.back().bytes() > kSmallBitmapIndex;

    sink.buffer() += opening(run, options, font, large);
    sink.buffer() += "static LV_ATTRIBUTE_LARGE_CONST const uint8_t " + name + "_bitmaps[] = {\n";
    // A font whose glyphs have no dot still needs an array of one byte or more.
    if (bitmapBytes == 0)
        sink.buffer() += "    0x00,\n";
    if (!eachSlice(n, sink, [&](std::size_t first, std::size_t count) {
            std::size_t room = 0;
            for (std::size_t i = first; i < first + count; ++i)
                room += bitmapLineRoom(glyphs[i]);
            appendWritten(sink.buffer(), room, [&](char* p) {
                for (std::size_t i = first; i < first + count; ++i)
                    if (glyphs[i].width)
                        p = writeBitmapLine(p, font, i, options.encoding);
                return p;
            });
        }))
        return false;
    sink.buffer() += "};\n\n/* Glyph 0 is LVGL's \"no glyph\". */\nstatic const lv_font_fmt_txt_glyph_dsc_t "
        + name
        + "_glyphs[] = {\n    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = "
          "0},\n";
    std::size_t bitmapIndex = 0;
    if (!eachSlice(n, sink, [&](std::size_t first, std::size_t count) {
            appendWritten(sink.buffer(), count * kDescriptionRoom, [&](char* p) {
                for (std::size_t i = first; i < first + count; ++i) {
                    p = writeDescription(p, glyphs[i], bitmapIndex, options.encoding);
                    bitmapIndex += glyphs[i].bytes();
                }
                return p;
            });
        }))
        return false;
    sink.buffer() += "};\n\n";
    appendCmaps(sink.buffer(), name, maps);
    sink.buffer() += fontDefinitions(name, font, maps.size());
    return finish(sink);
}

} // namespace quorvel::writers
