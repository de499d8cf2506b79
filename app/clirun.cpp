// SPDX-License-Identifier: GPL-3.0-or-later
// Running quorvel-cli's generate command: the font, the input, then the one
// output pipeline (selection, glyph lookup, layout, format writer).
#include "cli.h"

#include "app/dataplaces.h"
#include "glyph/glyphrun.h"
#include "glyph/hzk16font.h"
#include "glyph/outputsink.h"
#include "glyph/textunits.h"
#include "platform/cp936.h"
#include "platform/process.h"

#include <algorithm>

namespace quorvel::cli {
namespace {

std::string note(std::string_view message)
{
    return std::string(kProgramName) + ": " + std::string(message) + "\n";
}

// Line breaks of the warning box's text, as a terminal shows them.
std::string terminalLines(std::string_view s)
{
    // A CR is dropped only when an LF follows it, so "a\r\nb" becomes "a\nb" while a lone CR
    // stays. The i + 1 test keeps a CR at the very end from reading past the string.
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue;
        r.push_back(s[i]);
    }
    return r;
}

// Characters whose code page 936 trail byte is a backslash: at the end of a
// "//" comment the backslash joins the next line to the comment in C.
std::size_t backslashTrails(std::u16string_view chars)
{
    // Only the low byte of the code counts: 0x815C gives 0x5C and is counted, 0x8140 gives 0x40
    // and is not.
    return static_cast<std::size_t>(std::count_if(chars.begin(), chars.end(),
        [](char16_t c) { return (static_cast<std::uint16_t>(cp936::code(c)) & 0xFF) == '\\'; }));
}

} // namespace

// Each failure returns early with its message in err and a non-zero status. From the selection on,
// notes are appended with +=, so an earlier one, such as the count left out, survives a later
// write failure.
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
    const FontLoad load = env.loadFont(fontPath);
    if (!load.ok()) {
        // The places from env.fontPlaces are named only when the default font is the missing one;
        // a font given with --font, or another kind of error, gets the path that was tried.
        r.err = load.title() + terminalLines(load.text()) + "\n";
        if (!options.font && load.error == FontError::Missing && !env.fontPlaces.empty())
            r.err += note(missingDataFileNote("font file", env.fontPlaces) + "; name one with --font FILE");
        else
            r.err += note("font file: " + process::utf8Path(fontPath));
        r.status = 1;
        return r;
    }

    std::string inputBytes;
    // Carries its own verb so that it fits the encoding message for both sources, as in "standard
    // input is not valid UTF-8".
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
    // Zero is a real offset, a bad first byte, so only a negative value means the conversion
    // succeeded.
    if (input.errorOffset >= 0) {
        r.err = note(std::string(source) + " not valid UTF-8: bad byte at offset "
            + std::to_string(input.errorOffset));
        r.status = 1;
        return r;
    }
    inputBytes = std::string();

    Selection selection = selectCharacters(input.text, options.selection);
    // An input with nothing to convert gets a note but leaves status untouched, unlike the
    // failures above.
    if (selection.chars.empty()) {
        r.err = note("the input holds no GBK double-byte character; nothing to write");
        return r;
    }
    if (selection.dropped)
        r.err += note("only the first " + text::grouped(options.selection.limit)
            + " double-byte characters were converted; " + text::grouped(selection.dropped)
            + " more were left out");

    const Hzk16Font font(load.font);
    // The characters are moved into the run, so selection.chars must not be read after this; the
    // check at the end uses run.chars().
    const GlyphRun run(font, std::move(selection.chars));
    // With a writeOutput callback the sink passes the bytes to it; without one it collects them,
    // and they are moved to r.out once the format is written.
    OutputSink sink = env.writeOutput ? OutputSink(env.writeOutput) : OutputSink();
    if (!writeFormat(run, options.format, sink)) {
        r.err += note("cannot write standard output: " + sink.error());
        r.status = 1;
        return r;
    }
    if (!env.writeOutput)
        r.out = std::move(sink.collected());

    // UTF-8 needs no such check, as the bytes of its non-ASCII characters are all 0x80 or above
    // and never 0x5C. The warning changes neither the output nor the status.
    const FormatOptions& f = options.format;
    if (f.format == Format::Panels && f.encoding == TextEncoding::Gbk && f.panel != Panel::Codes) {
        if (const std::size_t n = backslashTrails(run.chars()))
            r.err += note(text::grouped(n)
                + " character(s) end in the byte 0x5C ('\\') in GBK: a C compiler joins the "
                  "line after such a comment to it; use --encoding utf-8 for these");
    }
    return r;
}

} // namespace quorvel::cli
