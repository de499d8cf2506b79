// SPDX-License-Identifier: GPL-3.0-or-later
#include "renderedfont.h"

#include "glyph/font/glyph.h"
#include "glyph/text/textunits.h"

#include "cell.h"
#include "freetypefont.h"
#include "glyphsource.h"
#include "hexfont.h"
#include "sourcefile.h"

#include "platform/parallelfor.h"
#include "platform/process.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorvel::render {
namespace {

// Drawing on several threads pays off from this many characters, each thread
// with a share of at least kShare; at most kThreads, since each thread opens
// the font once more (its tables in memory again).
constexpr std::size_t kAheadFrom = 512;
constexpr std::size_t kShare = 256;
constexpr unsigned kThreads = 4;

class DrawnFont : public RenderedFont {
public:
    DrawnFont(std::unique_ptr<GlyphSource> source, std::string description)
        : m_source(std::move(source))
        , m_description(std::move(description))
    {
    }

    GlyphSize glyphSize() const override { return m_source->cell(); }
    int baseline() const override { return m_source->baseline(); }
    std::optional<GlyphMetrics> metrics(char16_t character) const override
    {
        return entry(character).metrics;
    }
    bool hasAdvances() const override { return true; }
    bool glyph(char16_t character, std::span<std::uint8_t> out) const override;
    const std::uint8_t* keptGlyph(char16_t character) const override { return entry(character).bytes.data(); }
    int lostDots(char16_t character) const override { return entry(character).lost; }
    std::string description() const override { return m_description; }
    RenderCounts counts() const override { return m_counts; }
    void drawAhead(std::u16string_view chars) const override;

private:
    struct Entry {
        Drawn drawn = Drawn::Missing;
        std::vector<std::uint8_t> bytes;
        GlyphMetrics metrics;
        std::string failure; // for Drawn::Failed
        int lost = 0; // lit dots outside the cell
    };
    static Entry drawWith(GlyphSource& source, char16_t character);
    const Entry& keep(char16_t character, Entry e) const;
    // The character's entry, drawn now if it has not been yet.
    const Entry& entry(char16_t character) const;

    // Drawing changes the FreeType face's slot, and the cache spares drawing
    // a character twice; neither is part of the font's visible state.
    std::unique_ptr<GlyphSource> m_source;
    std::string m_description;
    mutable std::unordered_map<char16_t, Entry> m_cache;
    mutable RenderCounts m_counts;
};

DrawnFont::Entry DrawnFont::drawWith(GlyphSource& source, char16_t character)
{
    Entry e;
    e.bytes.assign(source.cell().imageBytes(), 0);
    e.drawn = source.draw(character, e.bytes);
    if (e.drawn == Drawn::Glyph)
        e.lost = source.lostDots();
    e.metrics = source.metrics();
    if (e.drawn == Drawn::Failed) {
        e.failure = source.failure();
        std::fill(e.bytes.begin(), e.bytes.end(), std::uint8_t { 0 });
    }
    return e;
}

// Counts a newly drawn character and keeps its glyph.
const DrawnFont::Entry& DrawnFont::keep(char16_t character, Entry e) const
{
    switch (e.drawn) {
    case Drawn::Glyph:
        ++m_counts.drawn;
        m_counts.lit += isBlankGlyph(e.bytes) ? 0 : 1;
        break;
    case Drawn::Missing:
        ++m_counts.missing;
        break;
    case Drawn::Failed:
        if (m_counts.failed++ == 0)
            m_counts.firstFailure = text::codePoint(character) + ": " + e.failure;
        break;
    }
    return m_cache.emplace(character, std::move(e)).first->second;
}

const DrawnFont::Entry& DrawnFont::entry(char16_t character) const
{
    // Entries stay where they are as the cache grows, so their bytes can be lent out.
    auto it = m_cache.find(character);
    return it != m_cache.end() ? it->second : keep(character, drawWith(*m_source, character));
}

bool DrawnFont::glyph(char16_t character, std::span<std::uint8_t> out) const
{
    const Entry& e = entry(character);
    const std::size_t n = std::min(out.size(), e.bytes.size());
    std::copy_n(e.bytes.begin(), n, out.begin());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), std::uint8_t { 0 });
    return e.drawn == Drawn::Glyph;
}

void DrawnFont::drawAhead(std::u16string_view chars) const
{
    std::vector<char16_t> todo;
    std::unordered_set<char16_t> queued;
    for (char16_t c : chars)
        if (!m_cache.contains(c) && queued.insert(c).second)
            todo.push_back(c);
    const unsigned threads = parallel::threadsFor(todo.size(), kAheadFrom, kShare, kThreads);

    // Each thread draws one run of the characters with a font of its own; the
    // runs are then kept in order, so that the counts and the first failure
    // are those of drawing one after the other. A run whose thread could not
    // open the font again is drawn here.
    struct Run {
        std::vector<Entry> entries;
        bool done = false;
    };
    std::vector<Run> runs(threads);
    parallel::forEachShare(todo.size(), threads, [&](unsigned k, std::size_t begin, std::size_t end) {
        std::unique_ptr<GlyphSource> other = k > 0 ? m_source->another() : nullptr;
        if (k > 0 && !other)
            return;
        GlyphSource& source = k > 0 ? *other : *m_source;
        try {
            for (std::size_t i = begin; i < end; ++i)
                runs[k].entries.push_back(drawWith(source, todo[i]));
            runs[k].done = true;
        } catch (...) {
            runs[k].entries.clear();
        }
    });
    for (unsigned k = 0; k < threads; ++k) {
        const parallel::Share s = parallel::shareOf(todo.size(), threads, k);
        for (std::size_t i = s.begin, j = 0; i < s.end; ++i, ++j)
            keep(todo[i], runs[k].done ? std::move(runs[k].entries[j]) : drawWith(*m_source, todo[i]));
    }
}

} // namespace

GlyphSize cellOf(const RenderRequest& request)
{
    return request.halfWidth ? halfWidth(request.size) : fullWidth(request.size);
}

const char* claimedFontKind(const std::filesystem::path& path)
{
    return fontSignature(readFileStart(path, kFontStartBytes));
}

bool startsLikeAFont(const std::filesystem::path& path)
{
    return startsAsAFont(readFileStart(path, kFontStartBytes));
}

RenderableKind renderableKind(const std::filesystem::path& path)
{
    return renderableKind(path, readFileStart(path, kFontStartBytes));
}

RenderableKind renderableKind(const std::filesystem::path& path, std::string_view start)
{
    if (start.empty())
        return RenderableKind::None;
    if (looksLikeHex(start))
        return RenderableKind::UnifontHex;
    return freeTypeOpens(path) ? RenderableKind::FreeType : RenderableKind::None;
}

std::unique_ptr<GlyphSource> openGlyphSource(const RenderRequest& request)
{
    if (request.size < kMinGlyphHeight || request.size > kMaxGlyphHeight)
        throw RenderError("the glyph size must be from " + std::to_string(kMinGlyphHeight) + " to "
            + std::to_string(kMaxGlyphHeight) + " dots, not " + std::to_string(request.size));
    if (request.face < 0)
        throw RenderError("the face number must be 0 or more, not " + std::to_string(request.face));
    checkSourceFile(request.path);
    const GlyphSize cell = cellOf(request);
    if (looksLikeHex(readFileStart(request.path, kFontStartBytes)))
        return std::make_unique<HexFont>(HexFont::load(request.path, cell));
    return std::make_unique<FreeTypeFont>(request.path, cell, request.face);
}

std::unique_ptr<RenderedFont> openRenderedFont(const RenderRequest& request)
{
    std::unique_ptr<GlyphSource> source = openGlyphSource(request);
    std::string what = process::utf8Path(request.path.filename());
    if (request.face > 0)
        what += " face " + std::to_string(request.face);
    what += " at " + std::to_string(request.size) + " px";
    return std::make_unique<DrawnFont>(std::move(source), std::move(what));
}

} // namespace quorvel::render
