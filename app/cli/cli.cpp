// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/cli.h"

#include "app/options/optionparser.h"
#include "glyph/layout/controller.h"

#include <algorithm>
#include <vector>

#include "quorvel/version.h"

namespace quorvel::cli {
namespace {

using options::OptionId;

// Turns the command line into one checked Options and builds the texts for help, version and the
// option dump from the same option table. Parsing runs in stages: the table's parser splits the
// arguments into given options and operands, each given option is stored, then the combinations
// are checked and the defaults that depend on other options are settled. The first problem found
// ends the parse with Action::BadUsage and a message. The stages depend on their order, because
// the picture check can still change the format and name that the later checks read.
std::string targetNames(std::span<const Target> targets)
{
    std::vector<std::string_view> names;
    for (Target t : targets)
        names.push_back(targetName(t));
    return options::alternatives(names);
}

// Sets what one given option asks for.
void take(Options& o, const options::Given& g, std::optional<BitOrder>& bitOrder,
    std::optional<Target>& target, std::optional<Controller>& controller)
{
    // The casts below take this number as the enumerator itself, so the numbers in the option
    // table must stay equal to the enum values. Options that take text read g.value.text instead.
    const int n = g.value.number;
    switch (g.option->id) {
    case OptionId::Font:
        // With "--font a --font b --font c", a becomes the font and b and c the fallbacks in that
        // order. A repeated option that holds a single value simply overwrites it, so there the
        // last one wins.
        if (o.font)
            o.fallbackFonts.push_back(g.value.text);
        else
            o.font = g.value.text;
        break;
    case OptionId::Size:
        o.size = n;
        break;
    case OptionId::Face:
        o.face = n;
        break;
    case OptionId::FontLayout:
        o.fontLayout = options::fontLayoutOfValue(n);
        break;
    case OptionId::HalfWidth:
        o.selection.halfWidth = true;
        break;
    case OptionId::WithAscii:
        o.selection.withAscii = true;
        break;
    case OptionId::AsciiFont:
        o.asciiFont = g.value.text;
        break;
    case OptionId::Codes:
        o.format.codes = CodeKeys(n);
        break;
    case OptionId::Lookup:
        o.format.lookup = true;
        break;
    case OptionId::Controller:
        controller = Controller(n);
        break;
    case OptionId::Format:
        o.format.format = Format(n);
        break;
    case OptionId::Panel:
        o.format.panel = Panel(n);
        break;
    case OptionId::Encoding:
        o.format.encoding = TextEncoding(n);
        break;
    case OptionId::Scan:
        o.format.layout.scan = Scan(n);
        break;
    case OptionId::BitOrder:
        // Kept outside Options, like the controller and the target, because its default depends on
        // options that may come later on the command line.
        bitOrder = BitOrder(n);
        break;
    case OptionId::Invert:
        o.format.layout.invert = true;
        break;
    case OptionId::Proportional:
        o.format.proportional = true;
        break;
    case OptionId::Target:
        target = Target(n);
        break;
    case OptionId::Name:
        o.format.name = g.value.text;
        break;
    case OptionId::Input:
        o.inputs.push_back(g.value.text);
        break;
    case OptionId::InputEncoding:
        // The auto value is not a TextEncoding, so it has to be tested before the number is cast
        // to one.
        o.inputEncoding = n == options::kAutoEncoding ? InputEncoding::Auto
            : TextEncoding(n) == TextEncoding::Gbk    ? InputEncoding::Gbk
                                                      : InputEncoding::Utf8;
        break;
    case OptionId::Output:
        o.output = g.value.text;
        break;
    case OptionId::Strict:
        o.strict = true;
        break;
    case OptionId::StringsOnly:
        o.stringsOnly = true;
        break;
    case OptionId::Unique:
        o.selection.unique = true;
        break;
    case OptionId::Sort:
        o.selection.sorted = true;
        break;
    case OptionId::Image:
        o.images.push_back(g.value.text);
        break;
    case OptionId::Threshold:
        // For auto the flag is set and the value stays at Threshold's own default; a number n
        // clears the flag and is stored as the value.
        o.picture.threshold = n == options::kAuto ? picture::Threshold { true, picture::Threshold {}.value }
                                                  : picture::Threshold { false, n };
        break;
    case OptionId::Dither:
        o.picture.dither = picture::Dither(n);
        break;
    case OptionId::Width:
        o.picture.width = n;
        break;
    case OptionId::Height:
        o.picture.height = n;
        break;
    case OptionId::Rotate:
        o.picture.rotation = picture::Rotation(n);
        break;
    case OptionId::Flip:
        o.picture.flip = picture::Flip(n);
        break;
    default:
        break;
    }
}

// The tables' C name for pictures unless --name gives one.
constexpr std::string_view kPictureName = "image";

// The order here decides which misuse is reported: with both Flip and Width given but no image,
// Width is named, wherever the two stood on the command line.
constexpr OptionId kPictureOnly[] = { OptionId::Threshold, OptionId::Dither, OptionId::Width,
    OptionId::Height, OptionId::Rotate, OptionId::Flip };
// An option in neither list, such as Output, Name or Format, passes this check with text and with
// pictures.
constexpr OptionId kTextOnly[] = { OptionId::Font, OptionId::Size, OptionId::Face, OptionId::FontLayout,
    OptionId::HalfWidth, OptionId::WithAscii, OptionId::AsciiFont, OptionId::Input, OptionId::InputEncoding,
    OptionId::Strict, OptionId::Unique, OptionId::Sort, OptionId::Panel, OptionId::Codes, OptionId::Lookup,
    OptionId::StringsOnly };

// Options of pictures without --image, or of text with it; the format and
// name of pictures (c and "image" unless others are named, never a format of
// characters). What is wrong, or nothing.
std::string pictureMisuse(Options& o, const std::vector<options::Given>& given, bool textGiven)
{
    // Asks what was given, not what Options holds, since a default and the same value given
    // explicitly look alike there.
    const auto was = [&](OptionId id) {
        return std::any_of(
            given.begin(), given.end(), [id](const options::Given& g) { return g.option->id == id; });
    };
    const auto nameOf = [](OptionId id) { return std::string(options::cliOption(id).name); };
    if (o.images.empty()) {
        for (OptionId id : kPictureOnly)
            if (was(id))
                return "option '" + nameOf(id) + "' needs --image FILE";
        return {};
    }
    for (OptionId id : kTextOnly)
        if (was(id))
            return "option '" + nameOf(id) + "' does not apply to --image";
    if (textGiven)
        return "TEXT does not apply to --image";
    // Settled before parseOptions looks up the format's info, so the later checks of options,
    // target and name see the pictures' format.
    if (!was(OptionId::Format))
        o.format.format = Format::C;
    else if (!takesPictures(o.format.format))
        return "--format " + std::string(formatInfo(o.format.format).name)
            + " is made of characters; pictures take c, h, bin, asm, text or xbm";
    // The default name goes through the same reserved-name check afterwards as one given with
    // --name.
    if (!was(OptionId::Name))
        o.format.name = kPictureName;
    // All given options are already stored here, so it makes no difference whether --dither came
    // before or after --threshold.
    if (was(OptionId::Threshold) && !picture::usesThreshold(o.picture.dither))
        return "option '--threshold' does not apply to --dither "
            + std::string(picture::ditherName(o.picture.dither)) + ", whose matrix is its threshold";
    return {};
}

} // namespace

Options parseOptions(std::span<const std::string> args)
{
    Options o;
    // Returns a copy of the options as filled so far; once the action is BadUsage, only the error
    // is meaningful.
    auto bad = [&o](std::string message) {
        o.action = Action::BadUsage;
        o.error = std::move(message);
        return o;
    };
    const options::Parsed parsed = options::parse(options::cliOptions(), args);
    if (!parsed.ok())
        return bad(parsed.error);
    // An option that ends parsing is answered alone: nothing given beside it has been stored, so
    // every other field keeps its default.
    if (parsed.ended) {
        o.action = parsed.ended->id == OptionId::Help ? Action::Help
            : parsed.ended->id == OptionId::Version   ? Action::Version
                                                      : Action::Dump;
        return o;
    }
    std::optional<BitOrder> bitOrder;
    std::optional<Target> target;
    std::optional<Controller> controller;
    // Needed because the layout always holds some scan and bit order, which cannot show whether
    // the user chose them.
    bool scanGiven = false;
    for (const options::Given& g : parsed.given) {
        take(o, g, bitOrder, target, controller);
        scanGiven = scanGiven || g.option->id == OptionId::Scan || g.option->id == OptionId::BitOrder;
    }
    // The operands stand in for the text here, as o.text is filled only at the end. Besides
    // checking, this call may set the format and name.
    if (const std::string wrong = pictureMisuse(o, parsed.given, !parsed.operands.empty()); !wrong.empty())
        return bad(wrong);

    // Must follow pictureMisuse, which may have replaced the format.
    const FormatInfo& info = formatInfo(o.format.format);
    // An option the chosen format has no use for is an error, not silently ignored; the first such
    // one on the command line is named.
    for (const options::Given& g : parsed.given)
        if (!g.option->usedByFormat(info))
            return bad("option '" + std::string(g.option->name) + "' does not apply to --format "
                + std::string(info.name));
    if (o.selection.withAscii && o.selection.halfWidth)
        return bad("options '--with-ascii' and '--half-width' exclude each other: --half-width takes the "
                   "ASCII characters alone");
    // TEXT alone does not satisfy this; at least one --input must be present.
    if (o.stringsOnly && o.inputs.empty())
        return bad("option '--strings-only' needs '--input FILE': it reads source files");
    if (o.fontLayout && !o.font)
        return bad("option '--font-layout' needs '--font FILE': it says how that image was written");
    if (o.asciiFont && !o.selection.withAscii)
        return bad("option '--ascii-font' needs '--with-ascii'");
    // Resolved after the loop so that the default follows the final scan, whichever order the
    // options came in.
    o.format.layout.bitOrder = bitOrder.value_or(defaultBitOrder(o.format.layout.scan));
    if (controller) {
        // Refused even when the values given equal the controller's own, because only their
        // presence is recorded.
        if (scanGiven)
            return bad("option '--controller' sets the scan and bit order: give neither '--scan' nor "
                       "'--bit-order' with it");
        const Layout preset = controllerLayout(*controller);
        o.format.layout.scan = preset.scan;
        o.format.layout.bitOrder = preset.bitOrder;
    }
    // The lookup's binary search needs each key once, in order; --sort orders by the keys.
    o.selection.sorted = o.selection.sorted || o.format.lookup;
    // Follows the final choice of codes, so that sorting uses the same keys that are written.
    o.selection.unicodeOrder = o.format.codes == CodeKeys::Unicode;
    if (info.usesTarget()) {
        // Without --target the format's first target is taken, so the list must not be empty for a
        // format that uses one.
        const Target t = target.value_or(info.targets.front());
        if (std::find(info.targets.begin(), info.targets.end(), t) == info.targets.end())
            return bad("target '" + std::string(targetName(t)) + "' does not apply to --format "
                + std::string(info.name) + " (" + targetNames(info.targets) + ")");
        o.format.target = t;
        // Needs the settled target, since the reserved names depend on it as well as on the
        // format.
        if (info.usesName && isReservedFor(o.format.name, t, o.format.format))
            return bad("option '--name': '" + o.format.name + "' is reserved by "
                + std::string(compilerName(t, o.format.format)) + " (--target " + std::string(targetName(t))
                + "); choose another name");
    } else if (info.usesName && isReservedFor(o.format.name, o.format.target, o.format.format)) {
        // A font or a bitmap for any C compiler: C's own names still cannot name it.
        return bad("option '--name': '" + o.format.name + "' is reserved by "
            + std::string(compilerName(o.format.target, o.format.format)) + "; choose another name");
    }

    // Without operands o.text stays unset, which is not the same as an empty text: a single empty
    // operand gives a text that is set but empty.
    if (!parsed.operands.empty()) {
        std::string joined;
        for (std::size_t i = 0; i < parsed.operands.size(); ++i) {
            // The blank goes before each word but the first, so "ab" and "cd" give "ab cd", and an
            // empty word between them leaves two blanks.
            if (i)
                joined.push_back(' ');
            joined.append(parsed.operands[i]);
        }
        o.text = std::move(joined);
    }
    return o;
}

std::string usage()
{
    // The option lines come from the table that parseOptions reads, so a new option there shows up
    // here; the prose and exit statuses are written by hand and must be kept in step.
    return std::string("Usage: ") + kProgramName
        + " [OPTION...] [TEXT...]\n"
          "\n"
          "Looks up the glyph of every GBK double-byte character in TEXT (the words joined\n"
          "by single blanks) and the --input files (standard input when there is\n"
          "neither) and writes them in the chosen format: by default the window's three\n"
          "texts, C initialisers in horizontal bytes (240*128 panels), in vertical bytes\n"
          "(128*64 panels) and an assembler DB line of the characters' codes. The glyphs\n"
          "are 16x16 from HZK16.GBK unless --font, --size or --half-width says otherwise.\n"
          "With --image it converts pictures instead: a dot is lit where the picture is\n"
          "dark (transparency laid over white), and several pictures are the frames of\n"
          "one table.\n"
          "\n"
        + options::helpLines(options::cliOptions())
        + options::helpLine(options::cliOptions(), "--", "every word after this is TEXT") + "\n"
        + options::scanHelp()
        + "\n"
          "Characters of the input that are neither ASCII nor GBK, and characters whose\n"
          "glyph has no lit dot in the font, are listed on standard error.\n"
          "\n"
          "Exit status: 0 done (also when the input holds no double-byte character),\n"
          "1 font file, input or output error, 2 bad usage, 3 characters that cannot be\n"
          "had with --strict (nothing written).\n";
}

std::string tryHelp()
{
    return options::tryHelp(kProgramName);
}

std::string optionsDump()
{
    // Uses the parser's own table, so completion offers the options that parsing knows.
    return options::dump(options::cliOptions());
}

std::string versionText()
{
    return std::string(kProgramName) + " " + QUORVEL_VERSION + "\n";
}

} // namespace quorvel::cli
