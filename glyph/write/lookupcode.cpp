// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/lookupcode.h"

#include "glyph/run/glyphrun.h"
#include "glyph/write/writerparts.h"

#include <utility>
#include <vector>

namespace quorvel::writers {
namespace {

// The character type of the keys' strings: a GBK code fits 16 bits, a code
// point of a UTF-8 string needs 21, which only unsigned long holds on every
// target (int and short are 16 bits on the 8051 and the AVR).
std::string keyType(const FormatOptions& options)
{
    return options.codes == CodeKeys::Unicode ? "unsigned long" : "unsigned short";
}

// A pointer into the glyph table where the target keeps it.
std::string_view glyphPointer(Target target)
{
    switch (target) {
    case Target::Keil:
        return "const unsigned char code *";
    case Target::Sdcc:
        return "__code const unsigned char *";
    case Target::Generic:
    case Target::Avr:
        break;
    }
    return "const unsigned char *";
}

// Replaces every "$k" of text by its value.
std::string filled(std::string text, const std::vector<std::pair<std::string, std::string>>& values)
{
    for (const auto& [key, value] : values)
        for (std::size_t at = 0; (at = text.find(key, at)) != std::string::npos; at += value.size())
            text.replace(at, key.size(), value);
    return text;
}

std::string bit(BitOrder order, const std::string& k)
{
    return order == BitOrder::Msb ? "(0x80 >> (" + k + " % 8))" : "(1 << (" + k + " % 8))";
}

// Where dot (gx, gy) of a glyph w dots wide is in its bytes, in the scan.
std::string glyphIndex(Scan scan)
{
    switch (scan) {
    case Scan::Rows:
        return "gy * ((w + 7) / 8) + gx / 8";
    case Scan::Columns:
        return "gx * (($U_HEIGHT + 7) / 8) + gy / 8";
    case Scan::Pages:
        return "(gy / 8) * w + gx";
    case Scan::Bands:
        return "(gx / 8) * $U_HEIGHT + gy";
    }
    return {};
}

// Where dot (col, row) of the frame buffer is, in the same scan.
std::string bufferIndex(Scan scan)
{
    switch (scan) {
    case Scan::Rows:
        return "row * ((buf_width + 7) / 8) + col / 8";
    case Scan::Columns:
        return "col * ((buf_height + 7) / 8) + row / 8";
    case Scan::Pages:
        return "(row / 8) * buf_width + col";
    case Scan::Bands:
        return "(col / 8) * buf_height + row";
    }
    return {};
}

bool vertical(Scan scan)
{
    return scan == Scan::Columns || scan == Scan::Pages;
}

const char* const kUtf8Next = R"(/* The next character of a UTF-8 string, advancing *s past it; 0 at the end.
   A malformed sequence gives 0xFFFD. */
$K $N_next(const char **s)
{
    const unsigned char *p = (const unsigned char *)*s;
    unsigned long c = *p;
    int more = 0;
    if (c == 0)
        return 0;
    ++p;
    if (c >= 0xF0) {
        c &= 0x07;
        more = 3;
    } else if (c >= 0xE0) {
        c &= 0x0F;
        more = 2;
    } else if (c >= 0xC0) {
        c &= 0x1F;
        more = 1;
    }
    for (; more > 0 && (*p & 0xC0) == 0x80; --more, ++p)
        c = c << 6 | (unsigned long)(*p & 0x3F);
    *s = (const char *)p;
    return more ? 0xFFFDUL : c;
}
)";

const char* const kGbkNext = R"(/* The next character of a GBK string, advancing *s past it: a double-byte
   character as lead << 8 | trail, any other byte as itself; 0 at the end. */
$K $N_next(const char **s)
{
    const unsigned char *p = (const unsigned char *)*s;
    unsigned short c = *p;
    if (c == 0)
        return 0;
    ++p;
    if (c >= 0x81 && c <= 0xFE && *p >= 0x40 && *p <= 0xFE && *p != 0x7F) {
        c = (unsigned short)((unsigned)c << 8 | *p);
        ++p;
    }
    *s = (const char *)p;
    return c;
}
)";

const char* const kFind = R"(/* The index of the glyph of a code, or -1: a binary search of the sorted
   codes, at most ceil(log2($U_COUNT)) + 1 comparisons of keys. */
int $N_find($K code)
{
    int lo = 0;
    int hi = $U_COUNT - 1;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if ($U_KEY(mid) < code)
            lo = mid + 1;
        else
            hi = mid;
    }
    return $U_KEY(lo) == code ? lo : -1;
}
)";

const char* const kFindNone = R"(/* No characters: no code has a glyph. */
int $N_find($K code)
{
    (void)code;
    return -1;
}
)";

const char* const kDraw = R"(/* Draws the string s (in the keys' encoding) into a frame buffer of
   buf_width x buf_height dots kept as $LAYOUT: $BUFWORDS.
   The cells stand side by side from (x, y), the top-left corner of the first,
   each as wide as its glyph; the set bits of a glyph set their dots and the
   others are left as they were; dots outside the buffer are clipped. A
   character without a glyph advances by a half-width cell. Returns the width
   drawn, in dots. */
int $N_draw(unsigned char *buf, int buf_width, int buf_height, int x, int y, const char *s)
{
    int left = x;
    $K c;
    while ((c = $N_next(&s)) != 0) {
        int i = $N_find(c);
        int w, gx, gy;
        $P g;
        if (i < 0) {
            x += ($U_HEIGHT + 1) / 2;
            continue;
        }
        w = $WIDTH;
        g = $GLYPH;
        for (gy = 0; gy < $U_HEIGHT; ++gy) {
            int row = y + gy;
            if (row < 0 || row >= buf_height)
                continue;
            for (gx = 0; gx < w; ++gx) {
                int col = x + gx;
                if (col < 0 || col >= buf_width)
                    continue;
                if ($READ(g + ($GINDEX)) & $GBIT)
                    buf[$BINDEX] |= (unsigned char)$BBIT;
            }
        }
        x += w;
    }
    return x - left;
}
)";

} // namespace

std::string lookupDefinitions(const BitmapRun& run, const FormatOptions& options, bool longOffsets)
{
    const std::string& n = options.name;
    const std::string u = parts::upperName(n);
    const Layout& layout = options.layout;
    const bool avr = options.target == Target::Avr;
    const std::string glyphBit = bit(layout.bitOrder, vertical(layout.scan) ? "gy" : "gx");
    const std::string bufferBit = bit(layout.bitOrder, vertical(layout.scan) ? "row" : "col");
    std::string bufferWords;
    switch (layout.scan) {
    case Scan::Rows:
        bufferWords = "byte buf[row * ((buf_width + 7) / 8) + column / 8], as ST7920 and T6963C keep it";
        break;
    case Scan::Columns:
        bufferWords = "byte buf[column * ((buf_height + 7) / 8) + row / 8]";
        break;
    case Scan::Pages:
        bufferWords = "byte buf[(row / 8) * buf_width + column], as SSD1306, ST7565 and KS0108 keep it";
        break;
    case Scan::Bands:
        bufferWords = "byte buf[(column / 8) * buf_height + row]";
        break;
    }
    const std::string layoutWords = "scan " + std::string(scanName(layout.scan)) + ", bit order "
        + std::string(bitOrderName(layout.bitOrder)) + (layout.invert ? ", inverted" : "");
    const std::string width
        = run.mixed() ? "c < 0x80 ? " + u + "_HALF_WIDTH : " + u + "_WIDTH" : u + "_WIDTH";
    const std::string offset = avr
        ? (longOffsets ? "pgm_read_dword(&" : "pgm_read_word(&") + n + "_offsets[i])"
        : n + "_offsets[i]";
    const std::string glyph
        = run.mixed() ? n + " + " + offset : "&" + n + "[0][0] + (unsigned long)i * " + u + "_BYTES";
    const std::vector<std::pair<std::string, std::string>> values = {
        { "$GINDEX", filled(glyphIndex(layout.scan), { { "$U", u } }) },
        { "$BINDEX", bufferIndex(layout.scan) },
        { "$GBIT", glyphBit },
        { "$BBIT", bufferBit },
        { "$READ", avr ? "pgm_read_byte" : "*" },
        { "$WIDTH", width },
        { "$GLYPH", glyph },
        { "$LAYOUT", layoutWords },
        { "$BUFWORDS", bufferWords },
        { "$P", std::string(glyphPointer(options.target)) },
        { "$K", keyType(options) },
        { "$U", u },
        { "$N", n },
    };
    std::string out
        = "\n/* Finding and drawing. " + u + "_KEY(i) reads code i; define it before to count or trace. */\n";
    out += "#ifndef " + u + "_KEY\n#define " + u + "_KEY(i) "
        + (avr ? "pgm_read_word(&" + n + "_codes[i])" : "(" + n + "_codes[i])") + "\n#endif\n\n";
    out += filled(run.size() ? kFind : kFindNone, values) + "\n";
    out += filled(options.codes == CodeKeys::Unicode ? kUtf8Next : kGbkNext, values) + "\n";
    out += filled(kDraw, values);
    return out;
}

std::string lookupDeclarations(const FormatOptions& options)
{
    const std::string& n = options.name;
    const std::string k = keyType(options);
    return "int " + n + "_find(" + k + " code);\n" + k + " " + n + "_next(const char **s);\nint " + n
        + "_draw(unsigned char *buf, int buf_width, int buf_height, int x, int y, const char *s);\n";
}

} // namespace quorvel::writers
