// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli.h"

#include "app/generator.h"
#include "app/startup.h"
#include "glyph/codelist.h"
#include "glyph/glyphtext.h"
#include "glyph/textunits.h"
#include "glyph/vertical.h"
#include "platform/cp936.h"
#include "platform/process.h"

#include <algorithm>
#include <array>
#include <cctype>

#ifndef QUORVEL_VERSION
#define QUORVEL_VERSION "unknown"
#endif

namespace quorvel::cli {
namespace {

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

// Where the output goes: straight into Outcome::out, or, when the process
// takes it as it is made, into one small buffer that is handed on whenever it
// holds enough. The largest output is then never held whole, and the memory
// it passes through stays the same few pages, warm in the cache.
class Sink {
public:
    Sink(const Environment& env, Outcome& outcome)
        : m_write(env.writeOutput)
        , m_outcome(outcome)
    {
        if (m_write)
            m_buffer.reserve(kBlock + kSliceRoom);
    }

    std::string& buffer() { return m_write ? m_buffer : m_outcome.out; }
    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }

    // Hands on whole blocks of the buffer once it holds one (or whatever it
    // holds, with all). Writes of whole blocks at block offsets let the
    // system fill a file in large pieces; odd lengths cost it measurably more.
    // Returns false once a write has failed; nothing more is written then.
    bool flush(bool all = false)
    {
        if (!m_write || failed() || m_buffer.empty() || (!all && m_buffer.size() < kBlock))
            return !failed();
        const std::size_t n = all ? m_buffer.size() : m_buffer.size() - m_buffer.size() % kBlock;
        if (!m_write(std::string_view(m_buffer).substr(0, n), m_error) && m_error.empty())
            m_error = "the output was not taken";
        m_buffer.erase(0, n);
        return !failed();
    }

    // The glyph text of at most this many characters is made at a time.
    static constexpr std::size_t kSlice = 256;

private:
    static constexpr std::size_t kBlock = 128 * 1024;
    // The longest slice: two lines a character, three bytes a label, plus the builders' margin.
    static constexpr std::size_t kSliceRoom = kSlice * 2 * (84 + 3 + 2) + 256;

    const std::function<bool(std::string_view, std::string&)>& m_write;
    Outcome& m_outcome;
    std::string m_buffer;
    std::string m_error;
};

// Text in the chosen output encoding, made a slice of characters at a time:
// each character's lines, and each character's part of the code list's two
// lines, stand alone.
struct Writer {
    Encoding encoding;
    Sink& sink;

    void caption(std::u16string_view s) const
    {
        std::string& out = sink.buffer();
        if (encoding == Encoding::Gbk)
            out += cp936::encode(s);
        else
            text::appendText(out, s);
        out += "\r\n";
    }
    void literal(std::string_view s) const { sink.buffer() += s; }
    bool codes(std::u16string_view chars) const
    {
        constexpr std::size_t kSlice = 4 * Sink::kSlice;
        const bool gbk = encoding == Encoding::Gbk;
        // The data line, then the comment line; each has a part even with no character.
        for (std::size_t i = 0; i == 0 || i < chars.size(); i += kSlice) {
            (gbk ? appendCodeDataGbk : appendCodeDataUtf8)(sink.buffer(), chars, i, i + kSlice);
            if (!sink.flush())
                return false;
        }
        for (std::size_t i = 0; i == 0 || i < chars.size(); i += kSlice) {
            (gbk ? appendCodeNamesGbk : appendCodeNamesUtf8)(sink.buffer(), chars, i, i + kSlice);
            if (!sink.flush())
                return false;
        }
        return true;
    }
    // The glyph text in horizontal or vertical bytes; the glyphs are looked
    // up (and turned) a slice at a time, as they are written.
    bool glyphs(const Generator& gen, bool vertical) const
    {
        const bool gbk = encoding == Encoding::Gbk;
        const std::u16string_view chars = gen.chineseList();
        std::array<Glyph, Sink::kSlice> slice;
        for (std::size_t i = 0; i < chars.size(); i += Sink::kSlice) {
            const std::span<Glyph> table = std::span(slice).first(std::min(Sink::kSlice, chars.size() - i));
            gen.hDataSlice(i, table);
            if (vertical)
                std::transform(table.begin(), table.end(), table.begin(), toVertical);
            (gbk ? appendGlyphTextGbk : appendGlyphTextUtf8)(
                sink.buffer(), chars.substr(i, table.size()), table);
            if (!sink.flush())
                return false;
        }
        return true;
    }
};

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
        r.err = font.title() + terminalLines(font.text()) + "\n"
            + note("font file: " + process::utf8Path(fontPath));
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
    gen.saveChinese(input.text);
    if (gen.chineseList().empty()) {
        r.err = note("the input holds no GBK double-byte character; nothing to write");
        return r;
    }
    if (gen.droppedCount())
        r.err += note("only the first " + text::grouped(Generator::kMaxCount)
            + " double-byte characters were converted; " + text::grouped(gen.droppedCount())
            + " more were left out");

    Sink sink(env, r);
    const Writer w { options.encoding, sink };
    const std::u16string_view chars = gen.chineseList();
    switch (options.panel) {
    case Panel::Codes:
        w.codes(chars);
        break;
    case Panel::Horizontal:
        w.glyphs(gen, false);
        break;
    case Panel::Vertical:
        w.glyphs(gen, true);
        break;
    case Panel::All:
        // The order of the window's panels; a blank line after each text.
        w.caption(panelCaption(1));
        if (!w.codes(chars))
            break;
        w.literal("\r\n\r\n");
        w.caption(panelCaption(2));
        if (!w.glyphs(gen, false))
            break;
        w.literal("\r\n");
        w.caption(panelCaption(3));
        w.glyphs(gen, true);
        break;
    }
    if (!sink.flush(true)) {
        r.err += note("cannot write standard output: " + sink.error());
        r.status = 1;
        return r;
    }

    if (options.encoding == Encoding::Gbk && options.panel != Panel::Codes) {
        if (const std::size_t n = backslashTrails(gen.chineseList()))
            r.err += note(text::grouped(n)
                + " character(s) end in the byte 0x5C ('\\') in GBK: a C compiler joins the "
                  "line after such a comment to it; use --encoding utf-8 for these");
    }
    return r;
}

} // namespace quorvel::cli
