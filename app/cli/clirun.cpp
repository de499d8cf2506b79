// SPDX-License-Identifier: GPL-3.0-or-later
// Running quorvel-cli's generate command: the font, the input, then the one
// output pipeline (selection, glyph lookup, layout, format writer).
#include "app/cli/cli.h"
#include "app/cli/cliinput.h"

#include "app/font/dataplaces.h"
#include "app/job/job.h"
#include "app/job/picturejob.h"
#include "app/window/startup.h"
#include "glyph/run/glyphrun.h"
#include "glyph/text/textunits.h"
#include "glyph/write/outputsink.h"
#include "platform/atomicfile.h"
#include "platform/process.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvel::cli {
namespace {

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

// A character as a report shows it: itself where a terminal can show it, and its code.
std::string shownCharacter(char32_t c)
{
    if (text::unshowable(c))
        return text::codePoint(c);
    std::u16string unit;
    text::appendCharacter(unit, c);
    return text::toUtf8(unit) + " " + text::codePoint(c);
}

constexpr std::size_t kNamedAtMost = 16;

template <class Char> std::string namedList(const std::vector<Char>& chars)
{
    std::string list;
    for (std::size_t i = 0; i < chars.size() && i < kNamedAtMost; ++i)
        list += (i ? ", " : "") + shownCharacter(chars[i]);
    if (chars.size() > kNamedAtMost)
        list += " and " + text::grouped(chars.size() - kNamedAtMost) + " more";
    return list;
}

// The characters the output lacks, in one line: those that have no GBK code
// and those whose glyph is blank, by the font they were looked for in.
std::string missingReport(const job::Report& report)
{
    std::vector<char16_t> blank = report.blank;
    std::vector<char16_t> blankAscii;
    if (!report.asciiFontDescription.empty()) {
        const auto ascii = std::stable_partition(
            blank.begin(), blank.end(), [](char16_t c) { return !GlyphRun::isAsciiGlyph(c); });
        blankAscii.assign(ascii, blank.end());
        blank.erase(ascii, blank.end());
    }
    const std::size_t n = report.unencodable.size() + blank.size() + blankAscii.size();
    std::string r = text::grouped(n) + (n == 1 ? " character" : " characters") + " cannot be had: ";
    std::string_view separator;
    if (!report.unencodable.empty()) {
        r += namedList(report.unencodable) + " (neither ASCII nor GBK double-byte, left out)";
        separator = "; ";
    }
    if (!blank.empty()) {
        r += std::string(separator) + namedList(blank) + " (no lit dot in " + report.fontDescription + ")";
        separator = "; ";
    }
    if (!blankAscii.empty())
        r += std::string(separator) + namedList(blankAscii) + " (no lit dot in " + report.asciiFontDescription
            + ")";
    return r;
}

// The glyphs that lost dots outside their cells, in one line.
std::string clippedReport(const std::vector<std::pair<char16_t, int>>& clipped)
{
    const std::size_t n = clipped.size();
    std::string r = text::grouped(n) + (n == 1 ? " glyph loses" : " glyphs lose")
        + " dots outside its cell (wider or higher than the cell): ";
    if (n != 1)
        r = text::grouped(n) + " glyphs lose dots outside their cells (wider or higher than the cell): ";
    for (std::size_t i = 0; i < n && i < kNamedAtMost; ++i)
        r += (i ? ", " : "") + shownCharacter(clipped[i].first) + " (" + text::grouped(clipped[i].second)
            + (clipped[i].second == 1 ? " dot)" : " dots)");
    if (n > kNamedAtMost)
        r += " and " + text::grouped(n - kNamedAtMost) + " more";
    return r;
}

// The note of the ASCII characters that a run of double-byte ones leaves out.
std::string leftAsciiNote(const std::u16string& left)
{
    const std::vector<char16_t> chars(left.begin(), left.end());
    const std::string what
        = chars.size() == 1 ? " ASCII character of the input is" : " ASCII characters of the input are";
    return text::grouped(chars.size()) + what + " left out: " + namedList(chars)
        + " (--with-ascii keeps them, as half-width glyphs beside the others)";
}

// The font-file error. For the window's own default font, HZK16.GBK at its
// own 16 dots, it opens with the window's warning, as it always has; a font
// named by --font, any other size or the half-width font get the notes alone.
// Then the file, then what else is known, one note a line. option names the
// option that names another font.
std::string fontError(const FontOpen& font, const std::filesystem::path& path,
    std::span<const std::filesystem::path> defaultPlaces, const FontRequest& request, bool named,
    std::string_view option = "--font")
{
    std::string err;
    const std::optional<FontFileError>& error = font.fileError;
    const bool windowsFont = !named && !request.halfWidth && request.size.value_or(16) == 16;
    const bool warned = windowsFont && error;
    if (warned)
        err = fontWarningTitle() + terminalLines(fontWarningText(*error)) + "\n";
    const std::string_view what = request.halfWidth ? "half-width font file" : "font file";
    const bool placesSaid = error && error->failure == FontFileFailure::Missing && !defaultPlaces.empty();
    if (placesSaid)
        err += note(
            missingDataFileNote(what, defaultPlaces) + "; name one with " + std::string(option) + " FILE");
    else
        err += note(std::string(what) + ": " + process::utf8Path(path));
    // The warning or the places already say that the file is missing or unreadable.
    if (placesSaid || (warned && error->failure != FontFileFailure::WrongLength))
        return err;
    std::string_view rest = font.message;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        err += note(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return err;
}

// Where the output goes: --output's file or standard output, piece by piece
// as it is made, or collected (in Outcome::out, or whole for --output without
// a file that takes pieces). The file is opened at the first piece, or at
// finish() for an output of nothing, so that a run that fails before
// writing leaves it as it was.
class Delivery {
public:
    Delivery(const Options& options, const Environment& env)
        : m_env(env)
        , m_toFile(options.output && *options.output != "-")
    {
        if (m_toFile)
            m_path = env.pathFromArgument(*options.output);
        if (m_toFile && env.openOutputFile)
            m_sink = OutputSink(
                [this](std::string_view bytes, std::string& error) { return file().write(bytes, error); });
        else if (!m_toFile && env.writeOutput)
            m_sink = OutputSink(env.writeOutput);
    }

    OutputSink& sink() { return m_sink; }

    // The reason a write failed, as the report says it.
    std::string writeError() const
    {
        return m_toFile ? m_sink.error() : "cannot write standard output: " + m_sink.error();
    }

    // True once bytes have gone out where a failed run cannot take them back.
    bool handedOn() const { return !m_toFile && m_sink.handedOn(); }

    // Puts the whole output in place; false with the reason in error.
    bool finish(Outcome& r, std::string& error)
    {
        if (m_toFile && m_env.openOutputFile)
            return file().commit(error);
        if (m_toFile) // whole, so that the file is replaced in one step or not at all
            return m_env.writeFile(m_path, m_sink.collected(), error);
        if (!m_env.writeOutput)
            r.out = std::move(m_sink.collected());
        return true;
    }

private:
    OutputFile& file()
    {
        if (!m_file)
            m_file = m_env.openOutputFile(m_path);
        return *m_file;
    }

    const Environment& m_env;
    bool m_toFile;
    std::filesystem::path m_path;
    std::unique_ptr<OutputFile> m_file;
    OutputSink m_sink;
};

// The report's notes on standard error, in the order the run met them; the
// status for what ended it.
void sayReport(const job::Report& report, const Options& options, Outcome& r)
{
    const bool halfWidth = options.selection.halfWidth;
    if (report.dropped)
        r.err += note("only the first " + text::grouped(options.selection.limit) + " "
            + (halfWidth ? "printable ASCII" : "double-byte") + " characters were converted; "
            + text::grouped(report.dropped) + " more were left out");
    if (report.outcome == job::Outcome::DrawingFailed || report.outcome == job::Outcome::Unwritable) {
        r.err += note(report.failure + "; nothing written");
        r.status = 1;
        return;
    }
    // Only where --with-ascii can keep them: the panels are the window's
    // texts, of double-byte characters by their nature.
    if (!report.leftAscii.empty() && formatInfo(options.format.format).mixedRuns)
        r.err += note(leftAsciiNote(report.leftAscii));
    if (report.lacksCharacters())
        r.err += note(missingReport(report));
    if (report.losesDots())
        r.err += note(clippedReport(report.clipped));
    if (!report.glyphsByFont.empty()) {
        std::string given = "glyphs by font:";
        for (std::size_t k = 0; k < report.glyphsByFont.size(); ++k)
            given += (k ? ", " : " ") + report.fontNames[k] + " " + text::grouped(report.glyphsByFont[k]);
        r.err += note(given);
    }
    if (report.outcome == job::Outcome::Refused) {
        r.err += note("--strict: nothing written");
        r.status = kStrictStatus;
        return;
    }
    if (report.count == 0) {
        const std::string none = halfWidth ? "the input holds no printable ASCII character"
            : options.selection.withAscii  ? "the input holds no printable ASCII or GBK double-byte character"
                                           : "the input holds no GBK double-byte character";
        r.err += note(none
            + (options.format.format == Format::Panels ? "; nothing to write" : "; the tables are empty"));
    }
}

// The pictures' run: each --image read, made dots and written as one table.
Outcome executePictures(const Options& options, const Environment& env)
{
    Outcome r;
    job::PictureRequest request;
    request.files = options.images;
    request.picture = options.picture;
    request.format = options.format;
    Delivery delivery(options, env);
    const job::PictureReport report = job::runPictures(
        request,
        [&](const std::string& file, std::string& bytes) {
            std::string error;
            bytes = env.readFile(env.pathFromArgument(file), error);
            if (!error.empty()) {
                r.err += note("cannot read " + file + ": " + error);
                r.status = 1;
                return false;
            }
            return true;
        },
        delivery.sink());
    switch (report.outcome) {
    case job::PictureOutcome::ReadFailed:
        return r;
    case job::PictureOutcome::BadPicture:
        r.err += note(report.failure);
        r.status = 1;
        return r;
    case job::PictureOutcome::SizesDiffer:
        r.err += note(report.failure);
        r.status = 2;
        return r;
    case job::PictureOutcome::WriteFailed:
        r.err += note(delivery.writeError());
        r.status = 1;
        return r;
    case job::PictureOutcome::Written:
        break;
    }
    std::string error;
    if (!delivery.finish(r, error)) {
        r.err += note(error);
        r.status = 1;
        return r;
    }
    if (const std::string n = pictureTargetNote(options.format, report.tableBytes); !n.empty())
        r.err += note(n);
    return r;
}

// Usage that names a file twice: --output over an --input file or over the
// font, which the run would read and then replace. Empty when there is none.
std::string outputClash(const Options& options, const Environment& env, const job::Request& request)
{
    if (!options.output || *options.output == "-")
        return {};
    const std::filesystem::path output = env.pathFromArgument(*options.output);
    for (const std::string& input : options.inputs)
        if (input != "-" && sameWriteTarget(output, env.pathFromArgument(input)))
            return "--output " + *options.output + " is the --input file " + input
                + "; choose another output";
    if (!request.font.path.empty() && sameWriteTarget(output, request.font.path))
        return "--output " + *options.output + " is the font file " + process::utf8Path(request.font.path)
            + "; choose another output";
    return {};
}

Outcome usageError(const std::string& message)
{
    Outcome r;
    r.err = note(message) + tryHelp();
    r.status = 2;
    return r;
}

} // namespace

job::Request jobRequest(const Options& options, const Environment& env)
{
    job::Request request;
    const bool halfWidth = options.selection.halfWidth;
    request.font.path = options.font ? env.pathFromArgument(*options.font)
                                     : chooseDataFile(halfWidth ? env.halfWidthFontPlaces : env.fontPlaces);
    request.font.size = options.size;
    request.font.face = options.face.value_or(0);
    request.font.imageLayout = options.fontLayout;
    if (options.asciiFont)
        request.asciiFont = env.pathFromArgument(*options.asciiFont);
    for (const std::string& f : options.fallbackFonts)
        request.fallbackFonts.push_back(env.pathFromArgument(f));
    // ASC<N> where the default ASC16 is looked for.
    for (const std::filesystem::path& place : env.halfWidthFontPlaces)
        request.asciiFontFolders.push_back(place.parent_path());
    request.selection = options.selection;
    request.format = options.format;
    request.strict = options.strict;
    return request;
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
    case Action::Dump:
        r.out = optionsDump();
        return r;
    case Action::BadUsage:
        return usageError(options.error);
    case Action::Run:
        break;
    }

    if (!options.images.empty())
        return executePictures(options, env);
    const job::Request request = jobRequest(options, env);
    if (const std::string clash = outputClash(options, env, request); !clash.empty())
        return usageError(clash);
    // A face number picks a face of the font, a collection: a font image has
    // none, not even face 0. The font is the first that the job opens; the
    // fonts after it (fallbacks, the ASCII font) take no face.
    bool faceOfImage = false;
    bool fontOpened = false;
    const auto openFont = [&](FontRequest font) {
        // The run ends once its output is written: a font image is mapped, not copied.
        font.mapImage = true;
        FontOpen open = env.openFont(font);
        if (options.face && !std::exchange(fontOpened, true) && open.ok() && !open.rendered) {
            faceOfImage = true;
            open.font.reset();
        }
        return open;
    };
    Delivery delivery(options, env);
    const job::Report report = job::run(
        request, openFont, [&](Selector& selector) { return gatherInput(options, env, selector, r); },
        delivery.sink());
    if (faceOfImage)
        return usageError("--face picks a face of a font collection; " + process::utf8Path(request.font.path)
            + " is a font image, which has none");
    switch (report.outcome) {
    case job::Outcome::FontFailed: {
        const bool halfWidth = options.selection.halfWidth;
        const auto& places = halfWidth ? env.halfWidthFontPlaces : env.fontPlaces;
        const bool fallback = !report.failedFallback.empty();
        r.err = fontError(report.font, fallback ? report.failedFallback : request.font.path,
            options.font ? std::span<const std::filesystem::path>() : places, job::fontRequest(request),
            options.font.has_value());
        r.status = 1;
        return r;
    }
    case job::Outcome::AsciiFontFailed:
        r.err = fontError(report.asciiFont, report.asciiRequest.path, report.asciiPlaces, report.asciiRequest,
            options.asciiFont.has_value(), "--ascii-font");
        r.status = 1;
        return r;
    case job::Outcome::InputFailed:
        return r;
    case job::Outcome::NoAdvances:
        r.err
            = note("option '--proportional' needs a font that is drawn (TrueType, OpenType, BDF, PCF, .hex): "
                  + report.fontDescription + " is a font image, which has no advances")
            + tryHelp();
        r.status = 2;
        return r;
    case job::Outcome::FontChanged:
        r.err = note(report.failure
            + (delivery.handedOn() ? "; the output written is not to be trusted" : "; nothing written"));
        r.status = 1;
        return r;
    default:
        break;
    }
    sayReport(report, options, r);
    if (r.status != 0)
        return r;
    std::string error;
    if (report.outcome == job::Outcome::WriteFailed)
        error = delivery.writeError();
    else
        delivery.finish(r, error);
    if (!error.empty()) {
        r.err += note(error);
        r.status = 1;
        return r;
    }

    const FormatOptions& f = options.format;
    if (const std::string n = targetNote(f, report.count, report.glyphSize); !n.empty())
        r.err += note(n);
    if (const std::string n = fontNote(f, report.largestArray); !n.empty())
        r.err += note(n);
    if (report.backslashTrails)
        r.err += note(text::grouped(report.backslashTrails)
            + " character(s) end in the byte 0x5C ('\\'), which before a line end joins the next line to "
              "a \"//\" comment in C: their comments are written between single quotes, as //'\\'");
    return r;
}

} // namespace quorvel::cli
