// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/run/glyphrun.h"
#include "glyph/write/blocktext.h"
#include "glyph/write/highfirst.h"
#include "glyph/write/lvglparts.h"
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"

#include "glyph/text/textunits.h"
#include "platform/cp936.h"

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

// The end of a glyph's line, its label and the comment's close, "汉 U+6C49 */"
// and a line break, for a character of three UTF-8 bytes, from the two
// bytes of its code: each byte's share of the UTF-8 bytes and hex digits
// stands in a table of its own, and the two are laid over each other. Past
// the UTF-8 bytes, it is the line's end for any character.
using LineEnd = std::array<std::uint8_t, 16>;
struct LineEnds {
    std::array<LineEnd, 256> high, low;
};
constexpr LineEnds kLineEnds = [] {
    LineEnds t {};
    for (std::size_t v = 0; v < 256; ++v) {
        const auto hex
            = [&](std::size_t nibble) { return static_cast<std::uint8_t>(text::kHexDigits[nibble]); };
        LineEnd& h = t.high[v];
        h = { static_cast<std::uint8_t>(0xE0 | v >> 4), static_cast<std::uint8_t>(0x80 | (v & 0xF) << 2),
            0x80, ' ', 'U', '+', hex(v >> 4), hex(v & 0xF), 0, 0, ' ', '*', '/', '\n' };
        LineEnd& l = t.low[v];
        l[1] = static_cast<std::uint8_t>(v >> 6);
        l[2] = static_cast<std::uint8_t>(v & 0x3F);
        l[8] = hex(v >> 4);
        l[9] = hex(v & 0xF);
    }
    return t;
}();
constexpr std::size_t kLineEndChars = 14;

// Lays the two tables' entries for a character of three UTF-8 bytes over
// each other at p: 16 chars, the line's end and two of padding.
void layLineEnd(char* p, char16_t c)
{
    std::uint64_t high[2], low[2];
    std::memcpy(high, kLineEnds.high[c >> 8].data(), sizeof high);
    std::memcpy(low, kLineEnds.low[c & 0xFF].data(), sizeof low);
    const std::uint64_t laid[2] = { high[0] | low[0], high[1] | low[1] };
    std::memcpy(p, laid, sizeof laid);
}

// writeLineEnd in GBK, which may write one char before p; kept apart, so
// that the UTF-8 one, the default, stays a leaf.
[[gnu::noinline]] char* writeGbkLineEnd(char* p, char16_t c)
{
    const std::array<std::uint16_t, 65536>& codes = cp936::unitCodes();
    if (!cp936::isDoubleByteUnit(c, codes))
        return put(writeCodePointLabel(p, c, TextEncoding::Gbk), " */\n");
    // The UTF-8 line's end laid one char back, so that its three UTF-8
    // bytes stand where the blank before the label and the two GBK bytes
    // go, which are then written over them.
    layLineEnd(p - 1, c);
    p[-1] = ' ';
    p[0] = static_cast<char>(codes[c] >> 8);
    p[1] = static_cast<char>(codes[c] & 0xFF);
    return p + kLineEndChars - 1;
}

// Writes "汉 U+6C49 */" and a line break at p, after a blank, the label as
// writeCodePointLabel writes it, and returns the end; up to 16 chars from p
// are written whatever its length. A hanzi comes from the tables.
char* writeLineEnd(char* p, char16_t c, TextEncoding encoding)
{
    if (encoding != TextEncoding::Utf8)
        return writeGbkLineEnd(p, c);
    if (c < 0x800 || text::isSurrogate(c))
        return put(writeCodePointLabel(p, c, encoding), " */\n");
    layLineEnd(p, c);
    return p + kLineEndChars;
}

// Room for one glyph's bitmap line: its items and the label.
std::size_t bitmapLineRoom(const GlyphBox& g)
{
    return 4 + (g.bytes() + 7) / 8 * 8 * kItemWidth + 8 + 4 + 16 + 4;
}

// The items of n bytes eight at a time, the last eight too: the bits are
// stored in whole words, so the bytes to the next eighth are there to be
// read, and their items, past the end returned, are written over after.
char* writeBitmapItems(char* p, const std::uint8_t* bytes, std::size_t n)
{
    for (std::size_t i = 0; i < n; i += 8)
        writeItemsSpeltOut<8>(p + i * kItemWidth, bytes + i, kHexItems);
    return p + n * kItemWidth;
}

// "    0xHH,...,0xHH, /* 汉 U+6C49 */" and a line break; the glyph's bits are
// cut into room of the largest box and spelt out from there.
char* writeBitmapLine(char* p, const GlyphBoxes& font, std::size_t k, TextEncoding encoding)
{
    std::array<std::uint8_t, kMaxGlyphHeight * sizeof(std::uint64_t) + sizeof(std::uint64_t)> room;
    HighFirstBits bits(room.data());
    font.putDots(k, bits);
    const auto n = static_cast<std::size_t>(bits.finish() - room.data());
    p = writeBitmapItems(put(p, "    "), room.data(), n);
    return writeLineEnd(put(p, " /* "), font.boxes()[k].code, encoding);
}

// A count written at each step as it grows by little: its digits above the
// last four spelt out anew only when they change, the last four from a
// table of pairs. The bitmap index, glyph after glyph.
class GrowingCount {
public:
    void add(std::size_t v)
    {
        m_low += v;
        if (m_low < kLowEnd)
            return;
        m_high += m_low / kLowEnd;
        m_low %= kLowEnd;
        const char* end
            = std::to_chars(m_highDigits.data(), m_highDigits.data() + m_highDigits.size(), m_high).ptr;
        m_highLength = static_cast<std::size_t>(end - m_highDigits.data());
    }
    // Writes the count at p, at most 20 chars, and returns the end; 16 chars
    // from p are written whatever its length.
    char* write(char* p) const
    {
        if (m_high == 0)
            return std::to_chars(p, p + kMostDigits, m_low).ptr;
        std::memcpy(p, m_highDigits.data(), m_highDigits.size());
        p += m_highLength;
        std::memcpy(p, kPairs[m_low / 100].data(), 2);
        std::memcpy(p + 2, kPairs[m_low % 100].data(), 2);
        return p + 4;
    }

private:
    static constexpr std::size_t kLowEnd = 10000;
    static constexpr int kMostDigits = 20; // of any std::size_t
    static constexpr std::array<std::array<char, 2>, 100> kPairs = [] {
        std::array<std::array<char, 2>, 100> t {};
        for (std::size_t v = 0; v < 100; ++v)
            t[v] = { static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10) };
        return t;
    }();
    std::size_t m_high = 0, m_low = 0; // the count is m_high * kLowEnd + m_low
    std::array<char, 16> m_highDigits {}; // enough for m_high's, below 2^64 / kLowEnd
    std::size_t m_highLength = 0;
};

char* writeDescription(char* p, const GlyphBox& g, const GrowingCount& bitmapIndex, TextEncoding encoding)
{
    p = bitmapIndex.write(put(p, "    {.bitmap_index = "));
    p = writeNumber(put(p, ", .adv_w = "), g.advance * 16);
    p = writeNumber(put(p, ", .box_w = "), g.width);
    p = writeNumber(put(p, ", .box_h = "), g.height);
    p = writeNumber(put(p, ", .ofs_x = "), g.left);
    p = writeNumber(put(p, ", .ofs_y = "), g.bottom);
    return writeLineEnd(put(p, "}, /* "), g.code, encoding);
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

    BlockText text(sink);
    text.append(opening(run, options, font, large));
    text.append("static LV_ATTRIBUTE_LARGE_CONST const uint8_t " + name + "_bitmaps[] = {\n");
    // A font whose glyphs have no dot still needs an array of one byte or more.
    if (bitmapBytes == 0)
        text.append("    0x00,\n");
    for (std::size_t i = 0; i < n && !text.failed(); ++i)
        if (glyphs[i].width)
            text.wrote(writeBitmapLine(text.room(bitmapLineRoom(glyphs[i])), font, i, options.encoding));
    text.append("};\n\n/* Glyph 0 is LVGL's \"no glyph\". */\nstatic const lv_font_fmt_txt_glyph_dsc_t "
        + name
        + "_glyphs[] = {\n    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = "
          "0},\n");
    GrowingCount bitmapIndex;
    for (std::size_t i = 0; i < n && !text.failed(); ++i) {
        text.wrote(writeDescription(text.room(kDescriptionRoom), glyphs[i], bitmapIndex, options.encoding));
        bitmapIndex.add(glyphs[i].bytes());
    }
    std::string end = "};\n\n";
    appendCmaps(end, name, maps);
    text.append(end + fontDefinitions(name, font, maps.size()));
    return text.finish();
}

} // namespace quorvel::writers
