#include "cli.h"

#include "app/generator.h"
#include "glyph/glyphtext.h"
#include "glyph/textunits.h"
#include "platform/cp936.h"

#include <algorithm>
#include <cctype>

#ifndef QUORVEL_VERSION
#define QUORVEL_VERSION "unknown"
#endif

namespace quorvel::cli {
namespace {

// The captions of the window's panels, written above each text.
constexpr std::u16string_view kCodesCaption = u"汉字内码列表";
constexpr std::u16string_view kHorizontalCaption = u"240*128    JD240128-7 ";
constexpr std::u16string_view kVerticalCaption = u"128* 64    JD12864C-1 ";

std::string lower(std::string_view s)
{
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
    return r;
}

std::optional<Panel> panelNamed(std::string_view name)
{
    const std::string n = lower(name);
    if (n == "codes")
        return Panel::Codes;
    if (n == "horizontal")
        return Panel::Horizontal;
    if (n == "vertical")
        return Panel::Vertical;
    return std::nullopt;
}

std::optional<Encoding> encodingNamed(std::string_view name)
{
    const std::string n = lower(name);
    if (n == "utf-8" || n == "utf8")
        return Encoding::Utf8;
    if (n == "gbk" || n == "cp936")
        return Encoding::Gbk;
    return std::nullopt;
}

std::string grouped(std::size_t n)
{
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

std::string note(std::string_view message)
{
    return std::string(kProgramName) + ": " + std::string(message) + "\n";
}

// Line breaks of the warning box's text, as a terminal shows them.
std::string terminalLines(std::string_view s)
{
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue;
        r.push_back(s[i]);
    }
    return r;
}

// Text in the chosen output encoding.
struct Writer {
    Encoding encoding;
    std::string& out;

    void caption(std::u16string_view s) const
    {
        if (encoding == Encoding::Gbk)
            out += cp936::encode(s);
        else
            out += text::toUtf8(s);
        out += "\r\n";
    }
    void codes(const Generator& gen) const
    {
        out += encoding == Encoding::Gbk ? cp936::encode(gen.getNeiMa()) : gen.getNeiMaUtf8();
    }
    // The glyph text of a table, built a slice of characters at a time: each
    // character's lines stand alone, and small slices keep the memory that is
    // touched to the output itself (which matters for the largest inputs).
    void glyphs(const Generator& gen, const std::vector<Glyph>& table) const
    {
        constexpr std::size_t kSlice = 512;
        const std::u16string_view chars = gen.chineseList();
        const std::span<const Glyph> all(table);
        for (std::size_t i = 0; i < chars.size(); i += kSlice) {
            const std::size_t n = std::min(kSlice, chars.size() - i);
            if (encoding == Encoding::Gbk)
                out += cp936::encode(glyphText(chars.substr(i, n), all.subspan(i, n)));
            else
                out += glyphTextUtf8(chars.substr(i, n), all.subspan(i, n));
        }
    }
};

// Room for the whole output, so that it is built in one buffer without moves:
// at most three bytes a character label, both glyph texts, the code list, captions.
std::size_t outputBound(std::size_t count)
{
    return count * (2 * 2 * (84 + 3 + 2) + 10 + 3 + 8) + 256;
}

// Characters whose code page 936 trail byte is a backslash: at the end of a
// "//" comment the backslash joins the next line to the comment in C.
std::size_t backslashTrails(std::u16string_view chars)
{
    return static_cast<std::size_t>(std::count_if(chars.begin(), chars.end(),
        [](char16_t c) { return (static_cast<std::uint16_t>(cp936::code(c)) & 0xFF) == '\\'; }));
}

} // namespace

Options parseOptions(std::span<const std::string> args)
{
    Options o;
    std::vector<std::string_view> words;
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
        if (name != "--font" && name != "--panel" && name != "--encoding")
            return bad("unknown option '" + std::string(arg) + "'");
        if (!value) {
            if (i + 1 == args.size())
                return bad("option '" + std::string(name) + "' needs a value");
            value = args[++i];
        }
        if (name == "--font") {
            if (value->empty())
                return bad("option '--font' needs a file name");
            o.font = std::string(*value);
        } else if (name == "--panel") {
            const auto panel = panelNamed(*value);
            if (!panel)
                return bad("unknown panel '" + std::string(*value) + "' (codes, horizontal or vertical)");
            o.panel = *panel;
        } else {
            const auto encoding = encodingNamed(*value);
            if (!encoding)
                return bad("unknown encoding '" + std::string(*value) + "' (utf-8 or gbk)");
            o.encoding = *encoding;
        }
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
    return std::string("Usage: ") + kProgramName
        + " [--font FILE] [--panel codes|horizontal|vertical] [--encoding utf-8|gbk] [TEXT...]\n"
          "\n"
          "Looks up the 16x16 glyph of every GBK double-byte character in TEXT (the words\n"
          "joined by single blanks; standard input, read whole as UTF-8, when there is no\n"
          "TEXT) and writes C initialisers in horizontal bytes (240*128 panels), in vertical\n"
          "bytes (128*64 panels) and an assembler DB line of the characters' codes.\n"
          "\n"
          "  --font FILE      the font file (default: HZK16.GBK beside this program)\n"
          "  --panel NAME     write only that panel's text, exactly: codes, horizontal or vertical\n"
          "  --encoding NAME  write utf-8 (the default) or gbk (code page 936)\n"
          "  --help           show this text\n"
          "  --version        show the version\n"
          "  --               every word after this is TEXT\n"
          "\n"
          "Exit status: 0 done (also when the input holds no double-byte character),\n"
          "1 font file, input or output error, 2 bad usage.\n";
}

std::string versionText()
{
    return std::string(kProgramName) + " " + QUORVEL_VERSION + "\n";
}

Outcome execute(const Options& options, const Environment& env)
{
    Outcome r;
    switch (options.action) {
    case Action::Help:
        r.out = usage();
        return r;
    case Action::Version:
        r.out = versionText();
        return r;
    case Action::BadUsage:
        r.err = note(options.error) + usage();
        r.status = 2;
        return r;
    case Action::Run:
        break;
    }

    // The font first, so that a missing one is reported before waiting on input.
    const std::filesystem::path fontPath
        = options.font ? env.pathFromArgument(*options.font) : env.defaultFont;
    const FontLoad font = env.loadFont(fontPath);
    if (!font.ok()) {
        r.err = font.title() + terminalLines(font.text()) + "\n" + note("font file: " + fontPath.string());
        r.status = 1;
        return r;
    }

    std::string inputBytes;
    const char* source = "the TEXT arguments are";
    if (options.text) {
        inputBytes = *options.text;
    } else {
        source = "standard input is";
        std::string error;
        inputBytes = env.readInput(error);
        if (!error.empty()) {
            r.err = note("cannot read standard input: " + error);
            r.status = 1;
            return r;
        }
    }
    const text::Utf16Result input = text::fromUtf8(inputBytes);
    if (input.errorOffset >= 0) {
        r.err = note(std::string(source) + " not valid UTF-8: bad byte at offset "
            + std::to_string(input.errorOffset));
        r.status = 1;
        return r;
    }
    inputBytes = std::string();

    Generator gen(font.font);
    if (!gen.run(input.text)) {
        r.err = note("the input holds no GBK double-byte character; nothing to write");
        return r;
    }
    if (gen.droppedCount())
        r.err += note("only the first " + grouped(Generator::kMaxCount)
            + " double-byte characters were converted; " + grouped(gen.droppedCount())
            + " more were left out");

    const std::size_t bound = outputBound(gen.chineseList().size());
    r.out.reserve(bound);
    if (env.adviseLargeBuffer)
        env.adviseLargeBuffer(r.out.data(), r.out.capacity());
    const Writer w { options.encoding, r.out };
    switch (options.panel) {
    case Panel::Codes:
        w.codes(gen);
        break;
    case Panel::Horizontal:
        w.glyphs(gen, gen.hData());
        break;
    case Panel::Vertical:
        w.glyphs(gen, gen.vhData());
        break;
    case Panel::All:
        // The order of the window's panels; a blank line after each text.
        w.caption(kCodesCaption);
        w.codes(gen);
        r.out += "\r\n\r\n";
        w.caption(kHorizontalCaption);
        w.glyphs(gen, gen.hData());
        r.out += "\r\n";
        w.caption(kVerticalCaption);
        w.glyphs(gen, gen.vhData());
        break;
    }

    if (options.encoding == Encoding::Gbk && options.panel != Panel::Codes) {
        if (const std::size_t n = backslashTrails(gen.chineseList()))
            r.err += note(grouped(n)
                + " character(s) end in the byte 0x5C ('\\') in GBK: a C compiler joins the "
                  "line after such a comment to it; use --encoding utf-8 for these");
    }
    return r;
}

} // namespace quorvel::cli
