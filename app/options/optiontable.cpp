// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options/optiontable.h"

#include "glyph/font/glyphsize.h"
#include "glyph/layout/controller.h"
#include "glyph/picture/dots.h"
#include "glyph/picture/shape.h"
#include "glyph/text/nametable.h"
#include "glyph/text/number.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace quorvel::options {
namespace {

// The Chinese words of one value, by the value: the names come from the core.
template <class Enum> struct Words {
    Enum value;
    std::u16string_view label;
    std::u16string_view tip = {};
    std::string_view remark = {};
};

template <class Enum, std::size_t N>
std::vector<Choice> choicesOf(std::string_view (*name)(Enum), const Words<Enum> (&words)[N])
{
    std::vector<Choice> r;
    for (const Words<Enum>& w : words)
        r.push_back({ name(w.value), static_cast<int>(w.value), w.label, w.tip, w.remark });
    return r;
}

// The Chinese words for every value the core lists, in the core's order, so
// that a value the core adds and this table lacks is caught at start.
template <class Enum, std::size_t N>
std::vector<Choice> choicesOf(
    std::string_view (*name)(Enum), std::span<const Enum> values, const Words<Enum> (&words)[N])
{
    // std::equal, not std::ranges::equal: the page's compiler (emscripten's libc++) has no ranges::equal.
    if (!std::equal(values.begin(), values.end(), std::begin(words), std::end(words),
            [](Enum v, const Words<Enum>& w) { return v == w.value; }))
        throw std::logic_error("option table: the words are not the core's values");
    return choicesOf(name, words);
}

// A font layout's choice value: the scan's place among kScans, then the bit order's.
int fontLayoutValue(Scan scan, BitOrder order)
{
    return static_cast<int>(scan) * 2 + static_cast<int>(order);
}

// "pages,lsb", or a scan alone with its own bit order.
std::optional<int> fontLayoutOfName(std::string_view s)
{
    const std::size_t comma = s.find(',');
    const std::optional<Scan> scan = scanNamed(s.substr(0, comma));
    if (!scan)
        return std::nullopt;
    const std::optional<BitOrder> order
        = comma == std::string_view::npos ? defaultBitOrder(*scan) : bitOrderNamed(s.substr(comma + 1));
    if (!order)
        return std::nullopt;
    return fontLayoutValue(*scan, *order);
}

std::string_view formatNameOf(Format f)
{
    return formatInfo(f).name;
}

// clang-format off
constexpr Words<Format> kFormatWords[] = {
    { Format::Panels,    u"三个面板", u"与主窗口相同的三段文本: 内码、横向字节和纵向字节", "the default: the window's three texts" },
    { Format::C,         u"C 源文件", u"完整的 C 源文件: 宏、内码表和字模数组,可直接编译" },
    { Format::Header,    u"C 头文件", u"与 C 源文件配套的声明" },
    { Format::Binary,    u"二进制",   u"只有字模字节,可写入 SPI Flash 或 SD 卡" },
    { Format::Assembler, u"8051 汇编", u"8051 汇编的 DB 数据 (Keil A51 或 SDCC)" },
    { Format::Text,      u"点阵图",   u"每个字一幅点阵文字图,便于查看" },
    { Format::U8g2,      u"u8g2 字体", u"u8g2 的字体数组,供 u8g2_SetFont 使用", "a u8g2 font" },
    { Format::Lvgl,      u"LVGL 字体", u"LVGL 8/9 的 C 字体源文件", "an LVGL 8/9 font" },
    { Format::LvglBinary, u"LVGL 二进制字体", u"LVGL 的二进制字体文件,供 lv_binfont_create 读取", "LVGL's binary font file" },
    { Format::Xbm,       u"XBM 位图", u"X 位图 (逐行,低位在前),供 u8g2 的 drawXBM 与 GTK 读取", "X bitmaps, rows lsb first, for u8g2's drawXBM" },
};
constexpr Words<picture::Dither> kDitherWords[] = {
    { picture::Dither::None,           u"不抖动", u"比阈值暗的点为亮点", "the default" },
    { picture::Dither::FloydSteinberg, u"Floyd–Steinberg", u"误差扩散: 右 7/16,左下 3/16,下 5/16,右下 1/16" },
    { picture::Dither::Atkinson,       u"Atkinson", u"误差扩散: 六个相邻点各 1/8" },
    { picture::Dither::Bayer4,         u"Bayer 4×4", u"有序抖动,4×4 矩阵" },
    { picture::Dither::Bayer8,         u"Bayer 8×8", u"有序抖动,8×8 矩阵" },
};
constexpr Words<picture::Rotation> kRotationWords[] = {
    { picture::Rotation::None,          u"不旋转", {}, "the default" },
    { picture::Rotation::Quarter,       u"顺时针 90°" },
    { picture::Rotation::Half,          u"180°" },
    { picture::Rotation::ThreeQuarters, u"顺时针 270°" },
};
constexpr Words<picture::Flip> kFlipWords[] = {
    { picture::Flip::None,       u"不翻转", {}, "the default" },
    { picture::Flip::Horizontal, u"左右翻转", u"左右互换" },
    { picture::Flip::Vertical,   u"上下翻转", u"上下互换" },
};
constexpr Words<Scan> kScanWords[] = {
    { Scan::Rows,    u"逐行", u"从上到下逐行,每行从左到右每 8 列一个字节 (ST7920 等)", "the default" },
    { Scan::Columns, u"逐列", u"从左到右逐列,每列从上到下每 8 行一个字节" },
    { Scan::Pages,   u"按页", u"每 8 行为一页,页内每列一个字节 (SSD1306、ST7565 等)" },
    { Scan::Bands,   u"按带", u"每 8 列为一带,带内每行一个字节" },
};
constexpr Words<BitOrder> kBitOrderWords[] = {
    { BitOrder::Msb, u"高位在前", u"字节的第一个点在最高位 (bit 7)" },
    { BitOrder::Lsb, u"低位在前", u"字节的第一个点在最低位 (bit 0)" },
};
constexpr Words<Target> kTargetWords[] = {
    { Target::Generic, u"通用",     u"标准 C" },
    { Target::Keil,    u"Keil C51", u"Keil C51: code 存储区" },
    { Target::Sdcc,    u"SDCC",     u"SDCC: __code 存储区" },
    { Target::Avr,     u"AVR",      u"avr-gcc: PROGMEM" },
};
constexpr Words<Panel> kPanelWords[] = {
    { Panel::Codes,      u"汉字内码列表" },
    { Panel::Horizontal, u"240*128 (横向字节)" },
    { Panel::Vertical,   u"128*64 (纵向字节)" },
};
constexpr Words<TextEncoding> kEncodingWords[] = {
    { TextEncoding::Utf8, u"UTF-8", {}, "the default" },
    { TextEncoding::Gbk,  u"GBK",   u"代码页 936", "code page 936" },
};
constexpr Words<CodeKeys> kCodeKeysWords[] = {
    { CodeKeys::Gbk,     u"GBK 内码", u"内码表存 GBK 内码 (ASCII 字符存其字节)", "the default: GBK codes, an ASCII character's byte" },
    { CodeKeys::Unicode, u"Unicode",  u"内码表存 Unicode 码位,供 UTF-8 字符串的固件查找", "code points, for UTF-8 strings" },
};
constexpr Words<Controller> kControllerWords[] = {
    { Controller::Ssd1306, u"SSD1306", u"按页,低位在上" },
    { Controller::Ssd1309, u"SSD1309", u"按页,低位在上" },
    { Controller::Sh1106,  u"SH1106",  u"按页,低位在上" },
    { Controller::St7565,  u"ST7565",  u"按页,低位在上" },
    { Controller::St7567,  u"ST7567",  u"按页,低位在上" },
    { Controller::Uc1701,  u"UC1701",  u"按页,低位在上" },
    { Controller::Ks0108,  u"KS0108",  u"按页,低位在上" },
    { Controller::Pcd8544, u"PCD8544", u"按页,低位在上" },
    { Controller::St7920,  u"ST7920",  u"逐行,高位在左" },
    { Controller::T6963c,  u"T6963C",  u"逐行,高位在左" },
};
// clang-format on

// What each scan is, and who reads it.
constexpr std::pair<Scan, std::string_view> kScanHelp[] = {
    { Scan::Rows,
        "row by row from the top, each row's bytes left to right, 8 dots a byte, the leftmost in "
        "bit 7 (msb): font images, the graphics RAM of ST7920 and T6963C, u8g2's DrawBitmap "
        "(its drawXBM wants --bit-order lsb)" },
    { Scan::Columns,
        "column by column from the left, each column's bytes top to bottom, 8 dots a byte, the "
        "topmost in bit 0 (lsb): page controllers written in vertical addressing mode "
        "(SSD1306, PCD8544)" },
    { Scan::Pages,
        "pages of 8 rows from the top, one byte a column left to right, the topmost dot in bit 0 "
        "(lsb): the page RAM of SSD1306, SH1106, ST7565, KS0108 and PCD8544 (the vertical panel)" },
    { Scan::Bands,
        "bands of 8 columns from the left, one byte a row top to bottom, the leftmost dot in bit 7 "
        "(msb): code that draws a wide glyph as strips 8 dots wide, one horizontal byte a row" },
};

// Text wrapped at 79 columns, every line after the first indented by indent.
std::string wrapped(std::string_view text, std::size_t first, std::size_t indent)
{
    std::string r;
    std::size_t column = first;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        if (column > indent && column + 1 + word.size() > 79) {
            r += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > first || !r.empty()) {
            r += ' ';
            ++column;
        }
        r += word;
        column += word.size();
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    return r;
}

std::optional<int> formatOfName(std::string_view s)
{
    const auto f = formatNamed(s);
    return f ? std::optional(static_cast<int>(*f)) : std::nullopt;
}
std::optional<int> panelOfName(std::string_view s)
{
    const auto p = panelNamed(s);
    return p ? std::optional(static_cast<int>(*p)) : std::nullopt;
}
std::optional<int> encodingOfName(std::string_view s)
{
    const auto e = encodingNamed(s);
    return e ? std::optional(static_cast<int>(*e)) : std::nullopt;
}
// --input-encoding: a text encoding, or kAutoEncoding.
std::optional<int> inputEncodingOfName(std::string_view s)
{
    if (s == "auto")
        return kAutoEncoding;
    return encodingOfName(s);
}

std::vector<Choice> inputEncodingChoices()
{
    std::vector<Choice> r { { "auto", kAutoEncoding, u"自动", u"是有效的 UTF-8 时按 UTF-8,否则按 GBK",
        "the default: UTF-8 when valid, else GBK" } };
    for (const Choice& c : encodingChoices())
        r.push_back({ c.name, c.value, c.label, c.tip });
    return r;
}

// "a, b and c": the formats that share a choice.
std::string joinedWithAnd(std::vector<std::string_view> names)
{
    std::string r = alternatives(names);
    if (const auto at = r.rfind(" or "); at != std::string::npos)
        r.replace(at, 4, " and ");
    return r;
}

std::string formatsWith(bool (*usedBy)(const FormatInfo&))
{
    std::vector<std::string_view> names;
    for (const FormatInfo& f : formatTable())
        if (usedBy(f))
            names.push_back(f.name);
    return joinedWithAnd(names);
}

// What --target takes for each format, the formats with the same list together:
// "c and h: generic (the default), keil, sdcc or avr; asm: keil (the default) or sdcc".
std::string targetHelp()
{
    std::string r;
    std::vector<const FormatInfo*> done;
    for (const FormatInfo& f : formatTable()) {
        if (!f.usesTarget() || std::any_of(done.begin(), done.end(), [&](const FormatInfo* d) {
                return std::equal(d->targets.begin(), d->targets.end(), f.targets.begin(), f.targets.end());
            }))
            continue;
        std::vector<std::string_view> formats;
        for (const FormatInfo& g : formatTable())
            if (std::equal(g.targets.begin(), g.targets.end(), f.targets.begin(), f.targets.end()))
                formats.push_back(g.name);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < f.targets.size(); ++i)
            names.push_back(std::string(targetName(f.targets[i])) + (i == 0 ? " (the default)" : ""));
        std::vector<std::string_view> views(names.begin(), names.end());
        r += (r.empty() ? "" : "; ") + joinedWithAnd(formats) + ": " + alternatives(views);
        done.push_back(&f);
    }
    return r;
}

} // namespace

std::string listed(std::span<const Choice> choices)
{
    std::vector<std::string> names;
    for (const Choice& c : choices)
        names.push_back(std::string(c.name) + (c.remark.empty() ? "" : " (" + std::string(c.remark) + ")"));
    std::vector<std::string_view> views(names.begin(), names.end());
    return alternatives(views);
}

namespace {

bool usesLayout(const FormatInfo& f)
{
    return f.usesLayout;
}
bool usesInvert(const FormatInfo& f)
{
    return f.usesInvert;
}
bool usesTarget(const FormatInfo& f)
{
    return f.usesTarget();
}
bool usesName(const FormatInfo& f)
{
    return f.usesName;
}
bool usesPanel(const FormatInfo& f)
{
    return f.usesPanel;
}
bool takesPicturesRow(const FormatInfo& f)
{
    return takesPictures(f.format);
}

bool mixesWidths(const FormatInfo& f)
{
    return f.mixedRuns;
}
bool usesLookup(const FormatInfo& f)
{
    return f.usesLookup;
}
bool usesProportional(const FormatInfo& f)
{
    return f.usesProportional;
}
bool isText(const FormatInfo& f)
{
    return !f.binary;
}

std::vector<Option> makeCliOptions()
{
    using K = ValueKind;
    using I = OptionId;
    const std::string sizes = std::to_string(kMinGlyphHeight) + " to " + std::to_string(kMaxGlyphHeight);
    std::vector<Option> t;
    // clang-format off
    t.push_back({ .id = I::Font, .name = "--font", .kind = K::File, .placeholder = "FILE",
        .help = "a font image (GBK, GB2312 or ASCII, any size), a Unifont .hex file or any font FreeType reads (default: HZK16.GBK, or ASC16 with --half-width, beside this program, else in ../share/quorvel from its folder); given again, a fallback: each character comes from the first font with a lit glyph for it",
        .label = u"字体文件", .tip = u"选择字库映像或字体文件", .settingsKey = "fontPath" });
    t.push_back({ .id = I::Size, .name = "--size", .kind = K::Number, .placeholder = "N", .noun = "a whole number",
        .low = kMinGlyphHeight, .high = kMaxGlyphHeight,
        .help = "glyphs of N dots, " + sizes + " (default: an image's own, 16 for a font that is drawn)",
        .label = u"字号", .tip = u"N 点阵: 全角字 N×N,半角字 (N+1)/2×N", .settingsKey = "size" });
    t.push_back({ .id = I::Face, .name = "--face", .kind = K::Number, .placeholder = "N", .noun = "a face number",
        .low = kMinFace, .high = kMaxFace,
        .help = "the face in a font collection such as .ttc (default: 0)",
        .label = u"字体序号", .tip = u"字体集 (如 .ttc) 里的第几个字体,从 0 起", .settingsKey = "fontFace" });
    t.push_back({ .id = I::FontLayout, .name = "--font-layout", .kind = K::Choice, .placeholder = "SCAN[,ORDER]",
        .noun = "font layout", .choices = fontLayoutChoices(), .named = fontLayoutOfName,
        .help = "the scan and bit order quorvel-mkfont wrote the --font images in, which a file does not say: " + listed(fontLayoutChoices()) + " (ORDER left out: the scan's own, as for --bit-order)",
        .label = u"字库排列", .tip = u"字库映像由 quorvel-mkfont 按这种扫描和位序写成" });
    t.push_back({ .id = I::HalfWidth, .name = "--half-width",
        .help = "the printable ASCII characters of the input, as ceil(N/2) x N glyphs, instead of the double-byte ones",
        .label = u"半角", .tip = u"只取 ASCII 可打印字符,(N+1)/2×N 的半角字形 (HZK16.GBK 时用它旁边的 ASC16)",
        .settingsKey = "halfWidth" });
    t.push_back({ .id = I::WithAscii, .name = "--with-ascii",
        .help = formatsWith(mixesWidths) + ": the printable ASCII characters too, as ceil(N/2) x N glyphs beside the N x N ones, in one table",
        .label = u"含半角", .tip = u"ASCII 可打印字符也取,作为 (N+1)/2×N 的半角字形与全角字形放在同一张表里", .settingsKey = "withAscii", .usedBy = mixesWidths });
    t.push_back({ .id = I::AsciiFont, .name = "--ascii-font", .kind = K::File, .placeholder = "FILE",
        .help = "--with-ascii: the font of the half-width glyphs (default: ASC<N> beside this program for a font image, the same font for a drawn one)",
        .label = u"半角字体", .tip = u"半角字形所用的字体", .usedBy = mixesWidths });
    t.push_back({ .id = I::Codes, .name = "--codes", .kind = K::Choice, .placeholder = "NAME", .noun = "kind of codes",
        .choices = codeKeysChoices(),
        .help = formatsWith(usesLookup) + ": what NAME_codes holds: " + listed(codeKeysChoices()),
        .label = u"内码", .tip = u"内码表里存什么: GBK 内码或 Unicode 码位", .settingsKey = "codes", .usedBy = usesLookup });
    t.push_back({ .id = I::Lookup, .name = "--lookup",
        .help = formatsWith(usesLookup) + ": C89 functions NAME_find, NAME_next and NAME_draw that find a glyph and draw a string into a frame buffer in the layout (implies --sort by the codes)",
        .label = u"查找与绘制", .tip = u"同时生成查找字形和把字符串画进显存的 C89 函数 (按内码排序)", .settingsKey = "lookup", .usedBy = usesLookup });
    t.push_back({ .id = I::Controller, .name = "--controller", .kind = K::Choice, .placeholder = "NAME", .noun = "controller",
        .choices = controllerChoices(),
        .help = "the scan and bit order of a controller's display memory: " + listed(controllerChoices()) + " (pages, lsb: the first eight; rows, msb: st7920, t6963c); not with --scan or --bit-order",
        .label = u"控制器", .tip = u"按显示控制器的显存格式设定扫描和位序", .usedBy = usesLayout });
    t.push_back({ .id = I::Format, .name = "--format", .kind = K::Choice, .placeholder = "NAME", .noun = "format",
        .choices = formatChoices(), .named = formatOfName,
        .help = listed(formatChoices()),
        .label = u"格式", .tip = u"输出的格式", .settingsKey = "format" });
    t.push_back({ .id = I::Panel, .name = "--panel", .kind = K::Choice, .placeholder = "NAME", .noun = "panel",
        .choices = panelChoices(), .named = panelOfName,
        .help = formatsWith(usesPanel) + ": write only that panel's text, exactly: " + listed(panelChoices()),
        .label = u"面板", .tip = u"只输出这一个面板的文字", .usedBy = usesPanel });
    t.push_back({ .id = I::Encoding, .name = "--encoding", .kind = K::Choice, .placeholder = "NAME", .noun = "encoding",
        .choices = encodingChoices(), .named = encodingOfName,
        .help = "write text as " + listed(encodingChoices()),
        .label = u"编码", .tip = u"文字输出的字符编码", .usedBy = isText });
    t.push_back({ .id = I::Scan, .name = "--scan", .kind = K::Choice, .placeholder = "NAME", .noun = "scan",
        .choices = scanChoices(),
        .help = "byte layout: " + listed(scanChoices()) + " (see Scans below)",
        .label = u"扫描", .tip = u"字节按怎样的顺序取点", .settingsKey = "scan", .usedBy = usesLayout });
    t.push_back({ .id = I::BitOrder, .name = "--bit-order", .kind = K::Choice, .placeholder = "NAME", .noun = "bit order",
        .choices = bitOrderChoices(),
        .help = alternatives(bitOrderChoices()) + ": which bit holds a byte's first dot (default: msb for rows and bands, lsb for columns and pages)",
        .label = u"位序", .tip = u"字节的哪一位放第一个点", .settingsKey = "bitOrder", .usedBy = usesLayout });
    t.push_back({ .id = I::Invert, .name = "--invert",
        .help = "lit dots as 0 bits, clear dots as 1 (dots beyond the glyph stay 0)",
        .label = u"反显", .tip = u"亮点为 0,暗点为 1 (字形以外的位仍为 0)", .settingsKey = "invert", .usedBy = usesInvert });
    t.push_back({ .id = I::Proportional, .name = "--proportional",
        .help = formatsWith(usesProportional) + ": each glyph advances by the font's own advance width, in whole dots, instead of its cell's width (a font that is drawn, not an image)",
        .label = u"等比宽度", .tip = u"每个字按字体自己的步进宽度排列,而不是字格的宽度 (只用于绘制的字体,不用于字库映像)",
        .settingsKey = "proportional", .usedBy = usesProportional });
    t.push_back({ .id = I::Target, .name = "--target", .kind = K::Choice, .placeholder = "NAME", .noun = "target",
        .choices = targetChoices(),
        .help = targetHelp(),
        .label = u"目标", .tip = u"C 与汇编输出所针对的编译器", .settingsKey = "target", .usedBy = usesTarget });
    t.push_back({ .id = I::Name, .name = "--name", .kind = K::Identifier, .placeholder = "NAME",
        .help = formatsWith(usesName) + ": the C identifier of the tables or the font (default: " + FormatOptions().name + ")",
        .label = u"数组名", .tip = u"数组与宏的名字,须是 C 标识符", .settingsKey = "name", .usedBy = usesName });
    t.push_back({ .id = I::Input, .name = "--input", .kind = K::File, .placeholder = "FILE",
        .help = "read text from FILE too (repeatable; - is standard input), after the TEXT words",
        .label = u"输入文件", .tip = u"也从这个文件读文字" });
    t.push_back({ .id = I::StringsOnly, .name = "--strings-only",
        .help = "read the --input files as C or C++ sources and take only the characters of their string literals and character constants (comments skipped, escapes decoded)",
        .label = u"只取字符串", .tip = u"把输入文件当作 C/C++ 源文件,只取字符串和字符常量里的字 (跳过注释)" });
    t.push_back({ .id = I::InputEncoding, .name = "--input-encoding", .kind = K::Choice, .placeholder = "NAME",
        .noun = "input encoding", .choices = inputEncodingChoices(), .named = inputEncodingOfName,
        .help = "how --input files are decoded: " + listed(inputEncodingChoices()),
        .label = u"输入编码", .tip = u"输入文件的字符编码" });
    t.push_back({ .id = I::Output, .name = "--output", .kind = K::File, .placeholder = "FILE",
        .help = "write to FILE (atomically; left untouched when it already holds the output)",
        .label = u"输出文件", .tip = u"把输出写入文件" });
    t.push_back({ .id = I::Strict, .name = "--strict",
        .help = "characters that cannot be had (not GBK, or blank in the font) are an error, exit 3",
        .label = u"严格", .tip = u"有字没有字形时不输出", .settingsKey = "strict" });
    t.push_back({ .id = I::Unique, .name = "--unique",
        .help = "keep each character once, at its first place",
        .label = u"去重", .tip = u"每个字只取一次,保留第一次出现的位置", .settingsKey = "unique" });
    t.push_back({ .id = I::Sort, .name = "--sort",
        .help = "order the characters by GBK code (implies --unique)",
        .label = u"排序", .tip = u"按 GBK 内码排序 (同时去重)", .settingsKey = "sorted" });
    t.push_back({ .id = I::Image, .name = "--image", .kind = K::File, .placeholder = "FILE",
        .help = "a picture instead of text: PNG, BMP, GIF (its first frame), JPEG, PBM, PGM or PPM (repeatable: the frames of one table, in the order given; " + formatsWith(takesPicturesRow) + ", c the default)",
        .label = u"图片", .tip = u"要取模的图片", .usedBy = takesPicturesRow });
    t.push_back({ .id = I::Threshold, .name = "--threshold", .kind = K::NumberOrAuto, .placeholder = "N", .noun = "a whole number",
        .low = 0, .high = picture::kMaxThreshold,
        .help = "pictures: dots darker than N (0 to 256, default 128) are lit; auto: Otsu's threshold of each picture",
        .label = u"阈值", .tip = u"比阈值暗的点为亮点;自动: 按 Otsu 法为每幅图选定", .usedBy = takesPicturesRow });
    t.push_back({ .id = I::Dither, .name = "--dither", .kind = K::Choice, .placeholder = "NAME", .noun = "dither",
        .choices = ditherChoices(),
        .help = "pictures: " + listed(ditherChoices()),
        .label = u"抖动", .tip = u"灰度变成点的方法", .usedBy = takesPicturesRow });
    t.push_back({ .id = I::Width, .name = "--width", .kind = K::Number, .placeholder = "W", .noun = "a whole number",
        .low = 1, .high = kMaxBitmapSide,
        .help = "pictures: scaled to W dots wide (1 to " + std::to_string(kMaxBitmapSide) + ") by area averaging, the height keeping the ratio unless --height is given",
        .label = u"宽", .tip = u"缩放到的宽度 (点)", .usedBy = takesPicturesRow });
    t.push_back({ .id = I::Height, .name = "--height", .kind = K::Number, .placeholder = "H", .noun = "a whole number",
        .low = 1, .high = kMaxBitmapSide,
        .help = "pictures: scaled to H dots high (1 to " + std::to_string(kMaxBitmapSide) + "), the width keeping the ratio unless --width is given",
        .label = u"高", .tip = u"缩放到的高度 (点)", .usedBy = takesPicturesRow });
    t.push_back({ .id = I::Rotate, .name = "--rotate", .kind = K::Choice, .placeholder = "DEG", .noun = "rotation",
        .choices = rotationChoices(),
        .help = "pictures: turned clockwise by " + alternatives(rotationChoices()) + " degrees, after scaling",
        .label = u"旋转", .tip = u"缩放之后顺时针旋转", .usedBy = takesPicturesRow });
    t.push_back({ .id = I::Flip, .name = "--flip", .kind = K::Choice, .placeholder = "NAME", .noun = "flip",
        .choices = flipChoices(),
        .help = "pictures: mirrored, " + listed(flipChoices()) + " (horizontal swaps left and right, vertical top and bottom), after turning",
        .label = u"翻转", .tip = u"旋转之后翻转", .usedBy = takesPicturesRow });
    t.push_back({ .id = I::Help, .name = "--help", .shortName = 'h', .help = "show this text", .ends = true });
    t.push_back({ .id = I::Version, .name = "--version", .shortName = 'V', .help = "show the version", .ends = true });
    t.push_back({ .id = I::Dump, .name = "--dump-options", .help = "the option table, for the shell completion", .ends = true, .hidden = true });
    // clang-format on
    return t;
}

} // namespace

const Choice* Option::choice(int value) const
{
    for (const Choice& c : choices)
        if (c.value == value)
            return &c;
    return nullptr;
}

const std::vector<Choice>& formatChoices()
{
    static const std::vector<Choice> c = [] {
        std::vector<Format> formats;
        for (const FormatInfo& f : formatTable())
            formats.push_back(f.format);
        return choicesOf(formatNameOf, std::span<const Format>(formats), kFormatWords);
    }();
    return c;
}

const std::vector<Choice>& scanChoices()
{
    static const std::vector<Choice> c = choicesOf(scanName, std::span<const Scan>(kScans), kScanWords);
    return c;
}

const std::vector<Choice>& ditherChoices()
{
    static const std::vector<Choice> c = choicesOf(picture::ditherName, kDitherWords);
    return c;
}

const std::vector<Choice>& rotationChoices()
{
    static const std::vector<Choice> c = choicesOf(picture::rotationName, kRotationWords);
    return c;
}

const std::vector<Choice>& flipChoices()
{
    static const std::vector<Choice> c = choicesOf(picture::flipName, kFlipWords);
    return c;
}

const std::vector<Choice>& bitOrderChoices()
{
    static const std::vector<Choice> c
        = choicesOf(bitOrderName, std::span<const BitOrder>(kBitOrders), kBitOrderWords);
    return c;
}

const std::vector<Choice>& targetChoices()
{
    static const std::vector<Choice> c
        = choicesOf(targetName, std::span<const Target>(kTargets), kTargetWords);
    return c;
}

const std::vector<Choice>& panelChoices()
{
    static const std::vector<Choice> c
        = choicesOf(panelName, std::span<const Panel>(kTextPanels), kPanelWords);
    return c;
}

const std::vector<Choice>& encodingChoices()
{
    static const std::vector<Choice> c
        = choicesOf(encodingName, std::span<const TextEncoding>(kTextEncodings), kEncodingWords);
    return c;
}

const std::vector<Choice>& codeKeysChoices()
{
    static const std::vector<Choice> c
        = choicesOf(codeKeysName, std::span<const CodeKeys>(kCodeKeys), kCodeKeysWords);
    return c;
}

const std::vector<Choice>& fontLayoutChoices()
{
    struct Spelt {
        std::string name;
        std::u16string label;
    };
    // The names and words the choices point into, made once.
    static const std::vector<Spelt> spelt = [] {
        std::vector<Spelt> r;
        for (const Words<Scan>& scan : kScanWords)
            for (const Words<BitOrder>& order : kBitOrderWords)
                r.push_back({ std::string(scanName(scan.value)) + "," + std::string(bitOrderName(order.value)),
                    std::u16string(scan.label) + u"," + std::u16string(order.label) });
        return r;
    }();
    static const std::vector<Choice> c = [] {
        std::vector<Choice> r;
        std::size_t i = 0;
        for (const Words<Scan>& scan : kScanWords)
            for (const Words<BitOrder>& order : kBitOrderWords) {
                const bool image = Layout { scan.value, order.value } == kImageLayout;
                r.push_back({ spelt[i].name, fontLayoutValue(scan.value, order.value), spelt[i].label, {},
                    image ? "the default" : "" });
                ++i;
            }
        return r;
    }();
    return c;
}

Layout fontLayoutOfValue(int value)
{
    return { kScans[value / 2], kBitOrders[value % 2], false };
}

const std::vector<Choice>& controllerChoices()
{
    static const std::vector<Choice> c = [] {
        std::vector<Controller> controllers;
        for (const ControllerInfo& info : controllerTable())
            controllers.push_back(info.controller);
        return choicesOf(controllerName, std::span<const Controller>(controllers), kControllerWords);
    }();
    return c;
}

std::span<const Option> cliOptions()
{
    static const std::vector<Option> t = makeCliOptions();
    return t;
}

const Option& cliOption(OptionId id)
{
    for (const Option& o : cliOptions())
        if (o.id == id)
            return o;
    throw std::invalid_argument("cliOption: not an option of quorvel-cli");
}

std::string alternatives(std::span<const std::string_view> names)
{
    std::string r;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i)
            r += i + 1 == names.size() ? " or " : ", ";
        r += names[i];
    }
    return r;
}

std::string alternatives(std::span<const Choice> choices)
{
    std::vector<std::string_view> names;
    for (const Choice& c : choices)
        names.push_back(c.name);
    return alternatives(names);
}

std::optional<Value> checkValue(const Option& row, std::string_view text, std::string& error)
{
    const std::string name(row.name);
    const std::string given(text);
    switch (row.kind) {
    case ValueKind::None:
        break;
    case ValueKind::File:
        if (text.empty()) {
            error = "option '" + name + "' needs a file name";
            return std::nullopt;
        }
        break;
    case ValueKind::Number:
        if (const auto n = text::wholeNumber(text, row.low, row.high))
            return Value { *n, given };
        error = "option '" + name + "' needs " + std::string(row.noun) + " from " + std::to_string(row.low)
            + " to " + std::to_string(row.high) + ", not '" + given + "'";
        return std::nullopt;
    case ValueKind::Choice: {
        std::string lower = given;
        std::transform(
            lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        std::optional<int> value;
        if (row.named)
            value = row.named(lower);
        else
            for (const Choice& c : row.choices)
                if (c.name == lower)
                    value = c.value;
        if (value)
            return Value { *value, lower };
        error = "unknown " + std::string(row.noun) + " '" + given + "' (" + alternatives(row.choices) + ")";
        return std::nullopt;
    }
    case ValueKind::NumberOrAuto: {
        if (given == "auto" || given == "AUTO" || given == "Auto")
            return Value { kAuto, "auto" };
        if (const auto n = text::wholeNumber(text, row.low, row.high))
            return Value { *n, given };
        error = "option '" + name + "' needs " + std::string(row.noun) + " from " + std::to_string(row.low)
            + " to " + std::to_string(row.high) + " or auto, not '" + given + "'";
        return std::nullopt;
    }
    case ValueKind::Identifier:
        if (!isCIdentifier(text)) {
            error = "option '" + name + "' needs a C identifier, not '" + given + "'";
            return std::nullopt;
        }
        break;
    }
    return Value { 0, given };
}

std::string scanHelp()
{
    std::string s = "Scans:\n";
    for (const Choice& c : scanChoices()) {
        const std::string head = "  " + std::string(c.name) + std::string(10 - c.name.size(), ' ');
        s += head + wrapped(names::nameOf(kScanHelp, Scan(c.value)), head.size(), head.size()) + "\n";
    }
    return s;
}

std::string settingText(const Option& row, int number, std::string_view text)
{
    switch (row.kind) {
    case ValueKind::None:
        return number ? "true" : "false";
    case ValueKind::Number:
        return std::to_string(number);
    case ValueKind::NumberOrAuto:
        return number == kAuto ? std::string("auto") : std::to_string(number);
    case ValueKind::Choice:
        if (const Choice* c = row.choice(number))
            return std::string(c->name);
        return {};
    case ValueKind::File:
    case ValueKind::Identifier:
        break;
    }
    return std::string(text);
}

std::optional<Value> settingValue(const Option& row, const std::string* setting)
{
    if (!setting)
        return std::nullopt;
    if (row.kind == ValueKind::None) {
        if (*setting == "true" || *setting == "false")
            return Value { *setting == "true", *setting };
        return std::nullopt;
    }
    std::string error;
    return checkValue(row, *setting, error);
}

std::string_view fileSuffix(const FormatOptions& options)
{
    if (options.format == Format::Assembler)
        return options.target == Target::Sdcc ? ".asm" : ".a51";
    return formatInfo(options.format).suffix;
}

std::string defaultFileName(const FormatOptions& options)
{
    const std::string base = formatInfo(options.format).usesName ? options.name : "glyphs";
    return base + std::string(fileSuffix(options));
}

} // namespace quorvel::options
