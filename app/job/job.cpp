// SPDX-License-Identifier: GPL-3.0-or-later
#include "job.h"

#include "glyph/font/fallbackfont.h"
#include "glyph/layout/layout.h"
#include "glyph/run/glyphrun.h"
#include "glyph/write/outputsink.h"
#include "platform/cp936.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace quorvel::job {
namespace {

// Characters whose bytes end in a backslash in the panels' encoding (the
// half-width '\\'; in GBK also every character with the trail byte 0x5C):
// their "//" comments are quoted, since the backslash would join the next
// line to the comment in C.
std::size_t countBackslashTrails(std::u16string_view chars, TextEncoding encoding)
{
    return static_cast<std::size_t>(std::count_if(chars.begin(), chars.end(), [&](char16_t c) {
        return c == u'\\'
            || (encoding == TextEncoding::Gbk && (static_cast<std::uint16_t>(cp936::code(c)) & 0xFF) == '\\');
    }));
}

bool writesGlyphPanels(const FormatOptions& f)
{
    return f.format == Format::Panels && f.panel != Panel::Codes;
}

// The ASCII font of a mixed run, of the main font's height: the request's
// file, else the drawn font itself, else ASC<N> where the request says.
void openAsciiFont(const Request& request, const FontOpener& openFont, Report& r)
{
    const FontRequest& main = request.font;
    r.asciiRequest = { {}, r.glyphSize.height, 0, true };
    if (request.asciiFont) {
        r.asciiRequest.path = *request.asciiFont;
    } else if (r.font.rendered) {
        r.asciiRequest.path = main.path;
        r.asciiRequest.face = main.face;
    } else {
        const std::string name = "ASC" + std::to_string(r.glyphSize.height);
        for (const std::filesystem::path& folder : request.asciiFontFolders)
            r.asciiPlaces.push_back(folder / name);
        r.asciiRequest.path = r.asciiPlaces.empty() ? std::filesystem::path(name) : r.asciiPlaces.front();
        for (const std::filesystem::path& place : r.asciiPlaces) {
            std::error_code ec;
            if (std::filesystem::exists(place, ec)) {
                r.asciiRequest.path = place;
                break;
            }
        }
    }
    r.asciiFont = openFont(r.asciiRequest);
}

// A font file that was cut or written while the run read it has given
// glyphs of no one version of it: the run fails, naming it.
bool fontChanged(Report& r)
{
    std::vector<const FontOpen*> opened { &r.font, &r.asciiFont };
    for (const FontOpen& f : r.fallbacks)
        opened.push_back(&f);
    for (const FontOpen* f : opened)
        if (f->ok() && f->font->fileChanged()) {
            r.outcome = Outcome::FontChanged;
            r.failure = f->font->description() + " changed while it was read";
            return true;
        }
    return false;
}

} // namespace

FontRequest fontRequest(const Request& request)
{
    FontRequest font = request.font;
    font.halfWidth = request.selection.halfWidth;
    return font;
}

Report run(const Request& asked, const FontOpener& openFont, const InputReader& readInput, OutputSink& sink)
{
    Request request = asked;
    // A display library's font takes the ASCII characters too; when no ASCII
    // font is to be had for them and none was asked for, it goes without.
    const bool impliedAscii = formatInfo(request.format.format).bothWidths && !request.selection.halfWidth
        && !request.selection.withAscii;
    if (impliedAscii)
        request.selection.withAscii = true;
    Report r;
    r.font = openFont(fontRequest(request));
    if (!r.font.ok()) {
        r.outcome = Outcome::FontFailed;
        return r;
    }
    r.glyphSize = r.font.font->glyphSize();
    // Fallback fonts of the font's glyph size, tried in order.
    std::unique_ptr<FallbackFont> fallback;
    if (!request.fallbackFonts.empty()) {
        std::vector<const GlyphFont*> fonts { r.font.font.get() };
        for (const std::filesystem::path& path : request.fallbackFonts) {
            FontOpen f = openFont(
                { path, r.glyphSize.height, 0, request.selection.halfWidth, request.font.imageLayout });
            if (!f.ok()) {
                r.failedFallback = path;
                r.font = std::move(f);
                r.outcome = Outcome::FontFailed;
                return r;
            }
            if (f.font->glyphSize() != r.glyphSize) {
                r.failedFallback = path;
                f.message = "its glyphs are " + std::to_string(f.font->glyphSize().width) + "x"
                    + std::to_string(f.font->glyphSize().height) + ", the first font's "
                    + std::to_string(r.glyphSize.width) + "x" + std::to_string(r.glyphSize.height);
                f.font.reset();
                r.font = std::move(f);
                r.outcome = Outcome::FontFailed;
                return r;
            }
            fonts.push_back(f.font.get());
            r.fallbacks.push_back(std::move(f));
        }
        fallback = std::make_unique<FallbackFont>(std::move(fonts));
    }
    const GlyphFont& font = fallback ? *fallback : *r.font.font;
    r.fontDescription = font.description();
    if (request.format.proportional && !font.hasAdvances()) {
        r.outcome = Outcome::NoAdvances;
        r.failure = "proportional glyphs need a font that is drawn; a font image has no advances";
        return r;
    }
    if (request.selection.withAscii) {
        openAsciiFont(request, openFont, r);
        if (!r.asciiFont.ok() && impliedAscii) {
            r.asciiFont = FontOpen();
            request.selection.withAscii = false;
        } else if (!r.asciiFont.ok()) {
            r.outcome = Outcome::AsciiFontFailed;
            return r;
        } else {
            r.asciiFontDescription = r.asciiFont.font->description();
        }
    }

    Selection selection;
    {
        Selector selector(request.selection);
        if (!readInput(selector)) {
            r.outcome = Outcome::InputFailed;
            return r;
        }
        selection = selector.finish();
    }
    r.count = selection.chars.size();
    r.dropped = selection.dropped;
    r.unencodable = std::move(selection.unencodable);
    r.leftAscii = std::move(selection.leftAscii);

    // A drawn font draws its characters ahead, on several threads, before the
    // run looks each glyph up; one that fails to draw glyphs it claims, or
    // draws no dot at all, is damaged, and nothing is made from it. A mixed
    // run's two fonts each draw their own; images draw nothing, so a run of
    // two of them splits nothing.
    if (r.asciiFont.ok() && (r.font.rendered || r.asciiFont.rendered)) {
        std::u16string full, ascii;
        full.reserve(selection.chars.size());
        for (char16_t c : selection.chars)
            (GlyphRun::isAsciiGlyph(c) ? ascii : full).push_back(c);
        r.failure = drawingFailure(r.font, full);
        if (r.failure.empty())
            r.failure = drawingFailure(r.asciiFont, ascii);
    } else {
        r.failure = drawingFailure(r.font, selection.chars);
    }
    for (const FontOpen& f : r.fallbacks)
        if (r.failure.empty())
            r.failure = drawingFailure(f, selection.chars);
    if (!r.failure.empty()) {
        r.outcome = Outcome::DrawingFailed;
        return r;
    }
    const GlyphRun glyphs = r.asciiFont.ok() ? GlyphRun(font, *r.asciiFont.font, std::move(selection.chars))
                                             : GlyphRun(font, std::move(selection.chars));
    // Every glyph has been looked at once: a file changed by now fails the
    // run before anything is written.
    if (fontChanged(r))
        return r;
    r.blank = glyphs.blankGlyphs();
    if (fallback) {
        r.glyphsByFont = fallback->given();
        r.fontNames.push_back(r.font.font->description());
        for (const FontOpen& f : r.fallbacks)
            r.fontNames.push_back(f.font->description());
    }
    for (const GlyphRun::Clipped& c : glyphs.clippedGlyphs())
        r.clipped.emplace_back(c.character, c.dots);
    r.previewCount = std::min(request.previewGlyphs, glyphs.size());
    r.preview.resize(glyphs.imageBytes(0, r.previewCount));
    glyphs.lookup(0, r.previewCount, r.preview);
    for (std::size_t i = 0; i < r.previewCount; ++i)
        r.previewSizes.push_back(glyphs.glyphSize(i));
    const std::size_t half = glyphs.asciiCount();
    r.tableBytes = (glyphs.size() - half) * encodedBytes(r.glyphSize, request.format.layout.scan)
        + half * encodedBytes(glyphs.halfSize(), request.format.layout.scan);
    if (writesGlyphPanels(request.format))
        r.backslashTrails = countBackslashTrails(glyphs.chars(), request.format.encoding);

    if (request.strict && (r.lacksCharacters() || r.losesDots())) {
        r.outcome = Outcome::Refused;
        return r;
    }
    // The panels of nothing are nothing, as in the window; the other formats
    // still write their (empty) tables, so that a build that compiles them goes on.
    if (glyphs.size() == 0 && request.format.format == Format::Panels)
        return r;
    try {
        if (!writeFormat(glyphs, request.format, sink)) {
            r.outcome = Outcome::WriteFailed;
            r.failure = sink.error();
        }
        r.largestArray = sink.largestArray();
    } catch (const FormatError& e) {
        r.outcome = Outcome::Unwritable;
        r.failure = e.what();
    }
    // The writer reads the glyphs again.
    if (r.outcome == Outcome::Written)
        fontChanged(r);
    return r;
}

} // namespace quorvel::job
