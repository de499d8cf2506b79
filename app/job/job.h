// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/font/fontsource.h"
#include "glyph/font/glyphsize.h"
#include "glyph/run/selection.h"
#include "glyph/write/format.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One run of the pipeline, the same for every front end: open the font, take
// the input, select its characters, draw and look up their glyphs, check what
// cannot be had, and write the chosen format into a sink. Each front end maps
// its own choices to a Request once, and says the Report in its own words.
namespace quorvel::job {

// What to make.
struct Request {
    // The font file, its size and face; halfWidth is the selection's.
    FontRequest font;
    // With selection.withAscii, where the half-width glyphs come from: this
    // file, else the font itself when it is drawn, else ASC<N> (N the font's
    // height) in the first of these folders that has one.
    std::optional<std::filesystem::path> asciiFont;
    std::vector<std::filesystem::path> asciiFontFolders;
    // Fonts tried after the font, in order, for the characters it has no lit glyph for.
    std::vector<std::filesystem::path> fallbackFonts;
    SelectionRules selection;
    FormatOptions format;
    // Characters that cannot be had (not GBK, or blank in the font) leave nothing written.
    bool strict = false;
    // How many of the first glyphs the report keeps, in font-image rows, for a dot picture.
    std::size_t previewGlyphs = 0;
};

// How the run ended.
enum class Outcome {
    Written, // the whole output went into the sink (maybe nothing: the panels of no character)
    FontFailed, // the font could not be opened: Report::font says why
    AsciiFontFailed, // --with-ascii's font could not be opened: Report::asciiFont says why
    InputFailed, // the front end could not give the input (it has said why)
    DrawingFailed, // a drawn font failed to draw glyphs it claims, or drew no dot: Report::failure
    Refused, // strict, and characters cannot be had: nothing written
    WriteFailed, // the sink failed: Report::failure holds the system's reason
    Unwritable, // the format cannot hold the run (Report::failure says why): nothing written
    NoAdvances, // proportional glyphs from a font image, which has no advances: nothing written
    FontChanged, // a font file changed while the run read it (Report::failure names it): not kept
};

struct Report {
    Outcome outcome = Outcome::Written;
    // The font, opened or not: its message and status say why it failed.
    FontOpen font;
    // A mixed run's ASCII font, the request it was opened with and, when it
    // was the default, every place it was looked for.
    FontOpen asciiFont;
    FontRequest asciiRequest;
    std::vector<std::filesystem::path> asciiPlaces;
    // The fallback fonts, opened; with FontFailed for one of them, its path (else empty).
    std::vector<FontOpen> fallbacks;
    std::filesystem::path failedFallback;
    // With fallbacks, how many glyphs each font gave (the font first), and their descriptions.
    std::vector<std::size_t> glyphsByFont;
    std::vector<std::string> fontNames;
    std::string failure; // the drawing failure or the sink's error
    std::size_t count = 0; // characters converted
    std::size_t dropped = 0; // characters past the selection's limit, left out
    std::vector<char32_t> unencodable; // input characters neither ASCII nor GBK double-byte
    std::vector<char16_t> blank; // converted characters whose glyph has no lit dot
    // Converted characters whose drawing lost dots outside the cell, and how many.
    std::vector<std::pair<char16_t, int>> clipped;
    // Printable ASCII characters but the space that a run of double-byte ones left out.
    std::u16string leftAscii;
    GlyphSize glyphSize;
    std::string fontDescription;
    std::string asciiFontDescription; // of a mixed run's ASCII font, else empty
    std::vector<std::uint8_t>
        preview; // the first glyphs (at most previewGlyphs), font-image rows, each its own size
    std::size_t previewCount = 0;
    std::vector<GlyphSize> previewSizes; // each preview glyph's, a mixed run's ASCII ones half-width
    // The glyph table's bytes in the chosen layout (count glyphs, each its own size).
    std::size_t tableBytes = 0;
    // Characters whose bytes in the panels' encoding end in 0x5C ('\'): the
    // half-width '\', and in GBK those with that trail byte; their "//"
    // comments are quoted so that no line ends in a backslash.
    std::size_t backslashTrails = 0;
    // The largest C array the format defined, in bytes (a u8g2 font's); 0 when it says none.
    std::size_t largestArray = 0;

    bool ok() const { return outcome == Outcome::Written; }
    // True when characters cannot be had: --strict refuses such a run.
    bool lacksCharacters() const { return !unencodable.empty() || !blank.empty(); }
    // True when glyphs lost dots: --strict refuses such a run too.
    bool losesDots() const { return !clipped.empty(); }
};

// Opens the font a request names: openGlyphFont, or a front end's own
// (the window's font already in memory, a test's fake).
using FontOpener = std::function<FontOpen(const FontRequest&)>;
// Gives the input's text to the selector, piece by piece as it is read, so
// that a large input is never held whole; false when it cannot, the front
// end having said why.
using InputReader = std::function<bool(Selector& selector)>;

// The font request of a job: the request's font with the selection's width.
FontRequest fontRequest(const Request& request);

// Runs the job: the font first (so that a missing one is said before the
// input is waited for), then the input, then the output into sink. Nothing
// reaches the sink unless the report says Written or WriteFailed.
Report run(
    const Request& request, const FontOpener& openFont, const InputReader& readInput, OutputSink& sink);

} // namespace quorvel::job
