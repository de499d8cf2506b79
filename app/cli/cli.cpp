// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/cli.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#ifndef QUORVEL_VERSION
#define QUORVEL_VERSION "unknown"
#endif

namespace quorvel::cli {
namespace {

// Every option, in the order --help lists them.
struct OptionRow {
    std::string_view name;
    std::string_view value; // what its value is called in --help; empty for a switch
    std::string_view help;
};
// clang-format off
constexpr OptionRow kOptions[] = {
    { "--font",      "FILE", "a font image (GBK, GB2312 or ASCII, any size), a Unifont .hex file or any font FreeType reads (default: HZK16.GBK, or ASC16 with --half-width, beside this program, else in ../share/quorvel from its folder)" },
    { "--size",      "N",    "glyphs of N dots, 8 to 64 (default: an image's own, 16 for a font that is drawn)" },
    { "--face",      "N",    "the face in a font collection such as .ttc (default: 0)" },
    { "--half-width", "",    "the printable ASCII characters of the input, as ceil(N/2) x N glyphs, instead of the double-byte ones" },
    { "--with-ascii", "",    "c, h, bin, asm and text: the printable ASCII characters too, as ceil(N/2) x N glyphs beside the N x N ones, in one table" },
    { "--ascii-font", "FILE", "--with-ascii: the font of the half-width glyphs (default: ASC<N> beside this program for a font image, the same font for a drawn one)" },
    { "--format",    "NAME", "panels (the default: the window's three texts), c, h, bin, asm, text, u8g2 (a u8g2 font), lvgl (an LVGL 8/9 font) or lvgl-bin (LVGL's binary font file)" },
    { "--panel",     "NAME", "panels: write only that panel's text, exactly: codes, horizontal or vertical" },
    { "--encoding",  "NAME", "write text as utf-8 (the default) or gbk (code page 936)" },
    { "--scan",      "NAME", "byte layout: rows (the default), columns, pages or bands" },
    { "--bit-order", "NAME", "msb or lsb: which bit holds a byte's first dot (default: msb for rows and bands, lsb for columns and pages)" },
    { "--invert",    "",     "lit dots as 0 bits, clear dots as 1 (dots beyond the glyph stay 0)" },
    { "--target",    "NAME", "c and h: generic (the default), keil, sdcc or avr; asm: keil (the default) or sdcc" },
    { "--name",      "NAME", "c, h, asm, u8g2 and lvgl: the C identifier of the tables or the font (default: hz)" },
    { "--input",     "FILE", "read text from FILE too (repeatable; - is standard input), after the TEXT words" },
    { "--input-encoding", "NAME", "how --input files are decoded: auto (the default: UTF-8 when valid, else GBK), utf-8 or gbk" },
    { "--output",    "FILE", "write to FILE (atomically; left untouched when it already holds the output)" },
    { "--strict",    "",     "characters that cannot be had (not GBK, or blank in the font) are an error, exit 3" },
    { "--unique",    "",     "keep each character once, at its first place" },
    { "--sort",      "",     "order the characters by GBK code (implies --unique)" },
    { "--help",      "",     "show this text" },
    { "--version",   "",     "show the version" },
};
// clang-format on

const OptionRow* optionNamed(std::string_view name)
{
    for (const OptionRow& r : kOptions)
        if (r.name == name)
            return &r;
    return nullptr;
}

// A whole decimal number within [low, high], or nothing.
std::optional<int> number(std::string_view text, int low, int high)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::string lower(std::string_view s)
{
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
    return r;
}

// A list of names for a message: "a, b or c".
template <class Names> std::string alternatives(const Names& names)
{
    std::string r;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (i)
            r += i + 1 == std::size(names) ? " or " : ", ";
        r += names[i];
    }
    return r;
}

std::string formatNames()
{
    std::vector<std::string_view> names;
    for (const FormatInfo& f : formatTable())
        names.push_back(f.name);
    return alternatives(names);
}

std::string targetNames(std::span<const Target> targets)
{
    std::vector<std::string_view> names;
    for (Target t : targets)
        names.push_back(targetName(t));
    return alternatives(names);
}

// Which of the given options the format does not use; nothing when all fit.
std::optional<std::string_view> unusedOption(
    const FormatInfo& info, const std::vector<std::string_view>& given)
{
    for (std::string_view name : given) {
        const bool used = name == "--scan" || name == "--bit-order" ? info.usesLayout
            : name == "--invert"                                    ? info.usesInvert
            : name == "--target"                                    ? info.usesTarget()
            : name == "--name"                                      ? info.usesName
            : name == "--panel"                                     ? info.usesPanel
            : name == "--encoding"                                  ? !info.binary
            : name == "--with-ascii" || name == "--ascii-font"      ? info.mixedRuns
                                                                    : true;
        if (!used)
            return name;
    }
    return std::nullopt;
}

} // namespace

Options parseOptions(std::span<const std::string> args)
{
    Options o;
    std::vector<std::string_view> words;
    std::vector<std::string_view> given; // the options that depend on the format
    std::optional<BitOrder> bitOrder;
    std::optional<Target> target;
    auto bad = [&o](std::string message) {
        o.action = Action::BadUsage;
        o.error = std::move(message);
        return o;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            words.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            o.action = Action::Help;
            return o;
        }
        if (arg == "--version") {
            o.action = Action::Version;
            return o;
        }
        std::string_view name = arg;
        std::optional<std::string_view> value;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const OptionRow* row = optionNamed(name);
        if (!row || name == "--help" || name == "--version")
            return bad("unknown option '" + std::string(arg) + "'");
        if (row->value.empty() && value)
            return bad("option '" + std::string(name) + "' takes no value");
        if (!row->value.empty() && !value) {
            if (i + 1 == args.size())
                return bad("option '" + std::string(name) + "' needs a value");
            value = args[++i];
        }
        given.push_back(row->name);
        const std::string v = value ? lower(*value) : std::string();
        if (name == "--font") {
            if (value->empty())
                return bad("option '--font' needs a file name");
            o.font = std::string(*value);
        } else if (name == "--size") {
            o.size = number(*value, kMinGlyphHeight, kMaxGlyphHeight);
            if (!o.size)
                return bad("option '--size' needs a whole number from " + std::to_string(kMinGlyphHeight)
                    + " to " + std::to_string(kMaxGlyphHeight) + ", not '" + std::string(*value) + "'");
        } else if (name == "--face") {
            const auto face = number(*value, 0, 65535);
            if (!face)
                return bad("option '--face' needs a face number from 0, not '" + std::string(*value) + "'");
            o.face = *face;
        } else if (name == "--half-width") {
            o.selection.halfWidth = true;
        } else if (name == "--with-ascii") {
            o.selection.withAscii = true;
        } else if (name == "--ascii-font") {
            if (value->empty())
                return bad("option '--ascii-font' needs a file name");
            o.asciiFont = std::string(*value);
        } else if (name == "--format") {
            const auto format = formatNamed(v);
            if (!format)
                return bad("unknown format '" + std::string(*value) + "' (" + formatNames() + ")");
            o.format.format = *format;
        } else if (name == "--panel") {
            const auto panel = panelNamed(v);
            if (!panel)
                return bad("unknown panel '" + std::string(*value) + "' (codes, horizontal or vertical)");
            o.format.panel = *panel;
        } else if (name == "--encoding") {
            const auto encoding = encodingNamed(v);
            if (!encoding)
                return bad("unknown encoding '" + std::string(*value) + "' (utf-8 or gbk)");
            o.format.encoding = *encoding;
        } else if (name == "--scan") {
            const auto scan = scanNamed(v);
            if (!scan)
                return bad("unknown scan '" + std::string(*value) + "' (rows, columns, pages or bands)");
            o.format.layout.scan = *scan;
        } else if (name == "--bit-order") {
            bitOrder = bitOrderNamed(v);
            if (!bitOrder)
                return bad("unknown bit order '" + std::string(*value) + "' (msb or lsb)");
        } else if (name == "--invert") {
            o.format.layout.invert = true;
        } else if (name == "--target") {
            target = targetNamed(v);
            if (!target)
                return bad("unknown target '" + std::string(*value) + "' (generic, keil, sdcc or avr)");
        } else if (name == "--name") {
            if (!isCIdentifier(*value))
                return bad("option '--name' needs a C identifier, not '" + std::string(*value) + "'");
            o.format.name = std::string(*value);
        } else if (name == "--input") {
            if (value->empty())
                return bad("option '--input' needs a file name");
            o.inputs.emplace_back(*value);
        } else if (name == "--input-encoding") {
            if (v == "auto")
                o.inputEncoding = InputEncoding::Auto;
            else if (const auto e = encodingNamed(v))
                o.inputEncoding = *e == TextEncoding::Gbk ? InputEncoding::Gbk : InputEncoding::Utf8;
            else
                return bad("unknown input encoding '" + std::string(*value) + "' (auto, utf-8 or gbk)");
        } else if (name == "--output") {
            if (value->empty())
                return bad("option '--output' needs a file name");
            o.output = std::string(*value);
        } else if (name == "--strict") {
            o.strict = true;
        } else if (name == "--unique") {
            o.selection.unique = true;
        } else if (name == "--sort") {
            o.selection.sorted = true;
        }
    }

    const FormatInfo& info = formatInfo(o.format.format);
    if (const auto unused = unusedOption(info, given))
        return bad(
            "option '" + std::string(*unused) + "' does not apply to --format " + std::string(info.name));
    if (o.selection.withAscii && o.selection.halfWidth)
        return bad("options '--with-ascii' and '--half-width' exclude each other: --half-width takes the "
                   "ASCII characters alone");
    if (o.asciiFont && !o.selection.withAscii)
        return bad("option '--ascii-font' needs '--with-ascii'");
    o.format.layout.bitOrder = bitOrder.value_or(defaultBitOrder(o.format.layout.scan));
    if (info.usesTarget()) {
        const Target t = target.value_or(info.targets.front());
        if (std::find(info.targets.begin(), info.targets.end(), t) == info.targets.end())
            return bad("target '" + std::string(targetName(t)) + "' does not apply to --format "
                + std::string(info.name) + " (" + targetNames(info.targets) + ")");
        o.format.target = t;
        if (info.usesName && isReservedFor(o.format.name, t))
            return bad("option '--name': '" + o.format.name + "' is reserved by "
                + std::string(compilerName(t)) + " (--target " + std::string(targetName(t))
                + "); choose another name");
    }

    if (!words.empty()) {
        std::string joined;
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i)
                joined.push_back(' ');
            joined.append(words[i]);
        }
        o.text = std::move(joined);
    }
    return o;
}

std::string usage()
{
    std::string u = std::string("Usage: ") + kProgramName
        + " [OPTION...] [TEXT...]\n"
          "\n"
          "Looks up the glyph of every GBK double-byte character in TEXT (the words joined\n"
          "by single blanks) and the --input files (standard input when there is\n"
          "neither) and writes them in the chosen format: by default the window's three\n"
          "texts, C initialisers in horizontal bytes (240*128 panels), in vertical bytes\n"
          "(128*64 panels) and an assembler DB line of the characters' codes. The glyphs\n"
          "are 16x16 from HZK16.GBK unless --font, --size or --half-width says otherwise.\n"
          "\n";
    std::size_t width = 0;
    for (const OptionRow& r : kOptions)
        width = std::max(width, r.name.size() + (r.value.empty() ? 0 : r.value.size() + 1));
    for (const OptionRow& r : kOptions) {
        std::string left(r.name);
        if (!r.value.empty())
            left += " " + std::string(r.value);
        u += "  " + left + std::string(width - left.size() + 2, ' ') + std::string(r.help) + "\n";
    }
    u += "  --" + std::string(width, ' ')
        + "every word after this is TEXT\n"
          "\n"
          "Characters of the input that are neither ASCII nor GBK, and characters whose\n"
          "glyph has no lit dot in the font, are listed on standard error.\n"
          "\n"
          "Exit status: 0 done (also when the input holds no double-byte character),\n"
          "1 font file, input or output error, 2 bad usage, 3 characters that cannot be\n"
          "had with --strict (nothing written).\n";
    return u;
}

std::string versionText()
{
    return std::string(kProgramName) + " " + QUORVEL_VERSION + "\n";
}

} // namespace quorvel::cli
