// SPDX-License-Identifier: GPL-3.0-or-later
#include "renderedfont.h"

#include "cell.h"
#include "freetypefont.h"
#include "glyphsource.h"
#include "hexfont.h"
#include "sourcefile.h"

#include "platform/process.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace quorvel::render {
namespace {

// Enough for the longest .hex line (6 digits, colon, 64 digits, CR LF) after a few blank lines.
constexpr std::size_t kSniffBytes = 512;

std::string codePointName(char32_t c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

class DrawnFont : public RenderedFont {
public:
    DrawnFont(std::unique_ptr<GlyphSource> source, std::string description)
        : m_source(std::move(source))
        , m_description(std::move(description))
    {
    }

    GlyphSize glyphSize() const override { return m_source->cell(); }
    bool glyph(char16_t character, std::span<std::uint8_t> out) const override;
    std::string description() const override { return m_description; }
    RenderCounts counts() const override { return m_counts; }

private:
    struct Entry {
        Drawn drawn = Drawn::Missing;
        std::vector<std::uint8_t> bytes;
    };
    // Drawing changes the FreeType face's slot, and the cache spares drawing
    // a character twice; neither is part of the font's visible state.
    std::unique_ptr<GlyphSource> m_source;
    std::string m_description;
    mutable std::unordered_map<char16_t, Entry> m_cache;
    mutable RenderCounts m_counts;
};

bool DrawnFont::glyph(char16_t character, std::span<std::uint8_t> out) const
{
    auto it = m_cache.find(character);
    if (it == m_cache.end()) {
        Entry e;
        e.bytes.assign(m_source->cell().imageBytes(), 0);
        e.drawn = m_source->draw(character, e.bytes);
        switch (e.drawn) {
        case Drawn::Glyph:
            ++m_counts.drawn;
            m_counts.lit += isBlank(e.bytes) ? 0 : 1;
            break;
        case Drawn::Missing:
            ++m_counts.missing;
            break;
        case Drawn::Failed:
            if (m_counts.failed++ == 0)
                m_counts.firstFailure = codePointName(character) + ": " + m_source->failure();
            std::fill(e.bytes.begin(), e.bytes.end(), std::uint8_t { 0 });
            break;
        }
        it = m_cache.emplace(character, std::move(e)).first;
    }
    const Entry& e = it->second;
    const std::size_t n = std::min(out.size(), e.bytes.size());
    std::copy_n(e.bytes.begin(), n, out.begin());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), std::uint8_t { 0 });
    return e.drawn == Drawn::Glyph;
}

} // namespace

GlyphSize cellOf(const RenderRequest& request)
{
    return request.halfWidth ? halfWidth(request.size) : fullWidth(request.size);
}

RenderableKind renderableKind(const std::filesystem::path& path)
{
    const std::string start = readFileStart(path, kSniffBytes);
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
    if (looksLikeHex(readFileStart(request.path, kSniffBytes)))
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
