// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfontoptions.h"

#include "app/options/optionparser.h"
#include "glyph/font/imagekind.h"
#include "glyph/text/textunits.h"
#include "glyph/write/format.h"
#include "platform/process.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace quorvel::mkfont {
namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = "Usage: quorvel-mkfont [OPTION...] SOURCE OUTPUT\n";

constexpr const char* kAboutSource = R"(
SOURCE is a GNU Unifont .hex file, or any font FreeType opens: BDF, PCF
(also .pcf.gz), TrueType, OpenType or a collection of them; which one is
told by the file's content, not its name. Each position of the image is
turned into its character through code page 936 and drawn from SOURCE; a
position without a character, or whose character SOURCE lacks, gets an
empty glyph. OUTPUT is written whole through a temporary file and a rename,
so it is never left half-written.
)";

// The default image, HZK16.GBK, in the words of the image-kind table.
std::string about()
{
    const ImageShape hzk16 { ImageKind::Gbk, 16 };
    const GlyphSize cell = hzk16.glyphSize();
    return "Builds a font image (by default HZK16.GBK: " + text::grouped(hzk16.glyphCount()) + " "
        + std::string(imageKindName(hzk16.kind)) + " glyphs of " + std::to_string(cell.width) + "x"
        + std::to_string(cell.height) + " dots,\n" + text::grouped(hzk16.fileBytes())
        + " bytes, no header) from a font.\n" + kAboutSource;
}

// The character sets of --charset, in lower case: the core's image kinds
// that hold double-byte glyphs.
const std::vector<options::Choice>& charsetChoices()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> r;
        for (ImageKind k : { ImageKind::Gbk, ImageKind::Gb2312 }) {
            std::string n(imageKindName(k));
            for (char& c : n)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            r.push_back(n);
        }
        return r;
    }();
    // The counts from the image-kind table: "23,940 个字形", "default: 23,940 glyphs".
    const auto count = [](ImageKind k) { return text::grouped(ImageShape { k, 16 }.glyphCount()); };
    static const std::u16string gbkTip = text::fromUtf8(count(ImageKind::Gbk) + " 个字形").text;
    static const std::u16string gb2312Tip = text::fromUtf8(count(ImageKind::Gb2312) + " 个字形").text;
    static const std::string gbkRemark = "default: " + count(ImageKind::Gbk) + " glyphs";
    static const std::string gb2312Remark = count(ImageKind::Gb2312) + " glyphs";
    static const std::vector<options::Choice> choices {
        { names[0], static_cast<int>(ImageKind::Gbk), u"GBK", gbkTip, gbkRemark },
        { names[1], static_cast<int>(ImageKind::Gb2312), u"GB2312", gb2312Tip, gb2312Remark },
    };
    return choices;
}

// quorvel-mkfont's rows, in the order --help lists them.
std::vector<options::Option> makeRows()
{
    using options::OptionId;
    using K = options::ValueKind;
    const options::Option& size = options::cliOption(OptionId::Size);
    const options::Option& face = options::cliOption(OptionId::Face);
    std::vector<options::Option> t;
    // clang-format off
    t.push_back({ .id = OptionId::Force, .name = "--force", .shortName = 'f',
        .help = "replace OUTPUT (through a link, the file it points to)" });
    t.push_back({ .id = OptionId::Size, .name = "--size", .shortName = 's', .kind = K::Number, .placeholder = "N",
        .noun = size.noun, .low = size.low, .high = size.high,
        .help = "glyph height in dots, " + std::to_string(size.low) + " to " + std::to_string(size.high) + " (default 16): N x N cells" });
    t.push_back({ .id = OptionId::Face, .name = "--face", .kind = K::Number, .placeholder = "N",
        .noun = face.noun, .low = face.low, .high = face.high,
        .help = "face number in a collection such as .ttc (default 0)" });
    t.push_back({ .id = OptionId::Charset, .name = "--charset", .kind = K::Choice, .placeholder = "NAME",
        .noun = "character set", .choices = charsetChoices(),
        .help = options::listed(charsetChoices()) });
    t.push_back({ .id = OptionId::HalfWidth, .name = "--half-width",
        .help = "an ASCII image: 256 glyphs of ceil(N/2) x N dots" });
    t.push_back({ .id = OptionId::Scan, .name = "--scan", .kind = K::Choice, .placeholder = "NAME", .noun = "scan",
        .choices = options::scanChoices(),
        .help = "byte layout: " + options::listed(options::scanChoices()) + " (see Scans below)" });
    t.push_back({ .id = OptionId::BitOrder, .name = "--bit-order", .kind = K::Choice, .placeholder = "NAME",
        .noun = "bit order", .choices = options::bitOrderChoices(),
        .help = options::alternatives(options::bitOrderChoices()) + " first (default msb for rows and bands, lsb for columns and pages)" });
    t.push_back({ .id = OptionId::Invert, .name = "--invert", .help = "lit dots as 0 bits, clear dots as 1" });
    t.push_back({ .id = OptionId::Header, .name = "--header", .kind = K::File, .placeholder = "FILE",
        .help = "also write a C89 header with the image's NAME_offset" });
    t.push_back({ .id = OptionId::Name, .name = "--name", .kind = K::Identifier, .placeholder = "NAME",
        .help = "the header's C identifier (default hzk16, gb2312_24...)" });
    t.push_back({ .id = OptionId::Help, .name = "--help", .shortName = 'h', .help = "show this help and exit", .ends = true });
    t.push_back({ .id = OptionId::Version, .name = "--version", .shortName = 'V', .help = "show the version and exit", .ends = true });
    t.push_back({ .id = OptionId::Dump, .name = "--dump-options", .help = "the option table, for the shell completion", .ends = true, .hidden = true });
    // clang-format on
    return t;
}

constexpr const char* kDetails = R"(
Images: gbk holds the GBK double-byte codes in the order of HZK16.GBK (four
regions, lead then trail byte); gb2312 holds 94 x 94 glyphs for lead and
trail bytes 0xA1-0xFE, glyph (lead - 0xA1) * 94 + (trail - 0xA1); the ASCII
image is indexed by the byte value and draws 0x20-0x7E. Each glyph is N rows
of ceil(W/8) bytes, the leftmost dot in bit 7, unused low bits 0.

The window reads only that default layout (rows, msb first, not inverted);
quorvel-cli reads another scan and bit order back when --font-layout names
them, as the file does not say its layout. --scan, --bit-order and --invert
write the image for font chips and drivers that want another one; --header then gives
each glyph the bytes of that layout, which are the same for every glyph.

Sizes: a FreeType font uses its bitmap strike of exactly N pixels, else its
outlines rendered at N pixels in black and white, else (bitmap-only fonts)
the strike nearest N. Unifont .hex glyphs are 16 dots high at every size.

Placement in the cell:
  Every glyph stands on one baseline: an em whose OS/2 ascender and descender
  span it (CJK fonts) is centred in the N rows, else the font's ascent plus
  descent is; dots above or below the cell are lost. Across, a glyph stands
  at its own bearing, an advance narrower than the cell centred; one that
  would stick out but fits is moved just inside, a wider one centred and
  clipped equally on both sides. Unifont's glyphs are centred (its 8-wide
  ones at columns 4 to 11 of 16).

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

// Sets what one given option asks for.
void take(Given& opt, const options::Given& g)
{
    const int n = g.value.number;
    switch (g.option->id) {
    case options::OptionId::Force:
        opt.force = true;
        break;
    case options::OptionId::Size:
        opt.size = n;
        break;
    case options::OptionId::Face:
        opt.face = n;
        break;
    case options::OptionId::Charset:
        opt.charset = ImageKind(n);
        break;
    case options::OptionId::HalfWidth:
        opt.halfWidth = true;
        break;
    case options::OptionId::Scan:
        opt.scan = Scan(n);
        break;
    case options::OptionId::BitOrder:
        opt.bitOrder = BitOrder(n);
        break;
    case options::OptionId::Invert:
        opt.invert = true;
        break;
    case options::OptionId::Header:
        opt.header = g.value.text;
        break;
    case options::OptionId::Name:
        opt.name = g.value.text;
        break;
    default:
        break;
    }
}

// quorvel-mkfont's rows.
std::span<const options::Option> rows()
{
    static const std::vector<options::Option> t = makeRows();
    return t;
}

} // namespace

std::string helpText()
{
    return std::string(kUsage) + "\n" + about() + "\nOptions:\n" + options::helpLines(rows()) + "\n"
        + options::scanHelp() + kDetails;
}

std::string optionsDump()
{
    return options::dump(rows());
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
    const options::Parsed parsed = options::parse(rows(), args);
    if (!parsed.ok())
        return usage(parsed.error);
    if (parsed.ended) {
        result.action = parsed.ended->id == options::OptionId::Help ? Action::Help
            : parsed.ended->id == options::OptionId::Version        ? Action::Version
                                                                    : Action::Dump;
        return result;
    }
    for (const options::Given& g : parsed.given)
        take(opt, g);
    opt.operands = parsed.operands;
    if (opt.operands.size() != 2)
        return usage(opt.operands.size() < 2 ? "SOURCE and OUTPUT are needed" : "too many arguments");
    if (opt.halfWidth && opt.charset)
        return usage("--half-width writes an ASCII image; --charset does not apply to it");
    if (opt.name && !opt.header)
        return usage("--name names the header's code: give --header FILE too");
    // The header defines NAME_offset and macros of the name in capitals, as a C header does.
    if (opt.name && isReservedFor(*opt.name, Target::Generic, Format::Header))
        return usage("option '--name': '" + *opt.name + "' is reserved by a C compiler; choose another name");

    result.shape = { opt.halfWidth ? ImageKind::Ascii : opt.charset.value_or(ImageKind::Gbk), opt.size };
    Layout& layout = result.layout;
    layout.scan = opt.scan.value_or(Scan::Rows);
    layout.bitOrder = opt.bitOrder.value_or(defaultBitOrder(layout.scan));
    layout.invert = opt.invert;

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
