// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfontoptions.h"

#include "glyph/text/number.h"
#include "glyph/write/format.h"
#include "platform/process.h"

#include <algorithm>
#include <string_view>

namespace quorvel::mkfont {
namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = "Usage: quorvel-mkfont [OPTION...] SOURCE OUTPUT\n";

constexpr const char* kAbout = R"(Builds a font image (by default HZK16.GBK: 23,940 GBK glyphs of 16x16 dots,
766,080 bytes, no header) from a font.

SOURCE is a GNU Unifont .hex file, or any font FreeType opens: BDF, PCF
(also .pcf.gz), TrueType, OpenType or a collection of them; which one is
told by the file's content, not its name. Each position of the image is
turned into its character through code page 936 and drawn from SOURCE; a
position without a character, or whose character SOURCE lacks, gets an
empty glyph. OUTPUT is written whole through a temporary file and a rename,
so it is never left half-written.
)";

// Every option, one a line in --help.
struct OptionRow {
    std::string_view names;
    std::string_view help;
};
// clang-format off
constexpr OptionRow kOptions[] = {
    { "-f, --force",          "replace OUTPUT (through a link, the file it points to)" },
    { "-s, --size N",         "glyph height in dots, 8 to 64 (default 16): N x N cells" },
    { "    --face N",         "face number in a collection such as .ttc (default 0)" },
    { "    --charset NAME",   "gbk (default: 23,940 glyphs) or gb2312 (8,836 glyphs)" },
    { "    --half-width",     "an ASCII image: 256 glyphs of ceil(N/2) x N dots" },
    { "    --scan NAME",      "byte layout: rows (default), columns, pages or bands" },
    { "    --bit-order NAME", "msb or lsb first (default msb for rows and bands)" },
    { "    --invert",         "lit dots as 0 bits, clear dots as 1" },
    { "    --header FILE",    "also write a C89 header with the image's NAME_offset" },
    { "    --name NAME",      "the header's C identifier (default hzk16, gb2312_24...)" },
    { "-h, --help",           "show this help and exit" },
    { "-V, --version",        "show the version and exit" },
};
// clang-format on

constexpr const char* kDetails = R"(
Images: gbk holds the GBK double-byte codes in the order of HZK16.GBK (four
regions, lead then trail byte); gb2312 holds 94 x 94 glyphs for lead and
trail bytes 0xA1-0xFE, glyph (lead - 0xA1) * 94 + (trail - 0xA1); the ASCII
image is indexed by the byte value and draws 0x20-0x7E. Each glyph is N rows
of ceil(W/8) bytes, the leftmost dot in bit 7, unused low bits 0.

Only that default layout (rows, msb first, not inverted) can be read back as
a font by quorvel and quorvel-cli; --scan, --bit-order and --invert write the
image for font chips and drivers that want another one. --header needs the
default layout.

Sizes: a FreeType font uses its bitmap strike of exactly N pixels, else its
outlines rendered at N pixels in black and white, else (bitmap-only fonts)
the strike nearest N. Unifont .hex glyphs are 16 dots high at every size.

Placement in the cell:
  Unifont's glyphs are centred (its 8-wide ones at columns 4 to 11 of 16).
  A FreeType glyph stands on a baseline placed so that the font's ascent
  plus descent is centred in the N rows, at its own bearings; an advance
  narrower than the cell is centred. A glyph that would stick out of the
  cell but fits it is moved just inside it; a larger one is centred and
  clipped equally on both sides.

A font that FreeType cannot load a glyph of, or whose glyphs come out
without a single dot, is refused as damaged; nothing is written.

A font file built from another font carries that font's licence terms:
check them before you give the image away.

Exit status: 0 written, 1 failure (nothing written), 2 bad usage.
)";

// The options as given, before the rules between them are checked.
struct Given {
    bool force = false;
    int size = 16;
    int face = 0;
    std::optional<ImageKind> charset;
    bool halfWidth = false;
    std::optional<Scan> scan;
    std::optional<BitOrder> bitOrder;
    bool invert = false;
    std::optional<std::string> header;
    std::optional<std::string> name;
    std::vector<std::string> operands;
};

} // namespace

std::string usageLine()
{
    return kUsage;
}

std::string helpText()
{
    std::string s = std::string(kUsage) + "\n" + kAbout + "\nOptions:\n";
    for (const OptionRow& r : kOptions) {
        std::string names(r.names);
        names.resize(std::max<std::size_t>(names.size() + 2, 22), ' ');
        s += "  " + names + std::string(r.help) + "\n";
    }
    return s + kDetails;
}

Options parseOptions(std::span<const std::string> args)
{
    Given opt;
    Options result;
    auto usage = [&result](std::string why) {
        result.action = Action::BadUsage;
        result.error = std::move(why);
        return result;
    };

    bool optionsDone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsDone || a.empty() || a[0] != '-' || a == "-") {
            opt.operands.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsDone = true;
            continue;
        }
        std::string name = a, value;
        bool hasValue = false;
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            hasValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };
        const bool isSwitch = name == "-f" || name == "--force" || name == "--half-width"
            || name == "--invert" || name == "-h" || name == "--help" || name == "-V" || name == "--version";
        if (isSwitch && hasValue)
            return usage("option " + name + " takes no value");
        if (name == "-h" || name == "--help") {
            result.action = Action::Help;
            return result;
        }
        if (name == "-V" || name == "--version") {
            result.action = Action::Version;
            return result;
        }
        if (name == "-f" || name == "--force") {
            opt.force = true;
        } else if (name == "--half-width") {
            opt.halfWidth = true;
        } else if (name == "--invert") {
            opt.invert = true;
        } else if (name == "-s" || name == "--size") {
            if (!takeValue())
                return usage("option " + name + " needs a size in dots");
            const auto n = text::wholeNumber(value, kMinGlyphHeight, kMaxGlyphHeight);
            if (!n)
                return usage("the size must be a whole number of dots from 8 to 64, not '" + value + "'");
            opt.size = *n;
        } else if (name == "--face") {
            if (!takeValue())
                return usage("option --face needs a face number");
            const auto n = text::wholeNumber(value, 0, 65535);
            if (!n)
                return usage("the face number must be a whole number from 0, not '" + value + "'");
            opt.face = *n;
        } else if (name == "--charset") {
            if (!takeValue())
                return usage("option --charset needs gbk or gb2312");
            if (value == "gbk")
                opt.charset = ImageKind::Gbk;
            else if (value == "gb2312")
                opt.charset = ImageKind::Gb2312;
            else
                return usage("the character set must be gbk or gb2312, not '" + value + "'");
        } else if (name == "--scan") {
            if (!takeValue())
                return usage("option --scan needs rows, columns, pages or bands");
            opt.scan = scanNamed(value);
            if (!opt.scan)
                return usage("the scan must be rows, columns, pages or bands, not '" + value + "'");
        } else if (name == "--bit-order") {
            if (!takeValue())
                return usage("option --bit-order needs msb or lsb");
            opt.bitOrder = bitOrderNamed(value);
            if (!opt.bitOrder)
                return usage("the bit order must be msb or lsb, not '" + value + "'");
        } else if (name == "--header") {
            if (!takeValue() || value.empty())
                return usage("option --header needs a file name");
            opt.header = value;
        } else if (name == "--name") {
            if (!takeValue())
                return usage("option --name needs a C identifier");
            if (!isCIdentifier(value))
                return usage(
                    "the name must be a C identifier (a letter or '_', then letters, digits or '_'), not '"
                    + value + "'");
            opt.name = value;
        } else {
            return usage("unknown option '" + a + "'");
        }
    }
    if (opt.operands.size() != 2)
        return usage(opt.operands.size() < 2 ? "SOURCE and OUTPUT are needed" : "too many arguments");
    if (opt.halfWidth && opt.charset)
        return usage("--half-width writes an ASCII image; --charset does not apply to it");
    if (opt.name && !opt.header)
        return usage("--name names the header's code: give --header FILE too");

    result.shape = { opt.halfWidth ? ImageKind::Ascii : opt.charset.value_or(ImageKind::Gbk), opt.size };
    Layout& layout = result.layout;
    layout.scan = opt.scan.value_or(Scan::Rows);
    layout.bitOrder = opt.bitOrder.value_or(defaultBitOrder(layout.scan));
    layout.invert = opt.invert;
    if (opt.header && layout != kImageLayout)
        return usage("the header's address code is for the default layout (rows, msb first, not inverted); "
                     "drop --header or the layout options");

    result.force = opt.force;
    result.size = opt.size;
    result.face = opt.face;
    result.halfWidth = opt.halfWidth;
    // Paths from the arguments: UTF-8 on Windows (taken from the wide command line).
    if (opt.header)
        result.header = process::pathFromArgument(*opt.header);
    result.name = opt.name;
    result.source = process::pathFromArgument(opt.operands[0]);
    result.output = process::pathFromArgument(opt.operands[1]);
    return result;
}

} // namespace quorvel::mkfont
