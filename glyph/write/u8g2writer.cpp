// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/run/glyphrun.h"
#include "glyph/text/textunits.h"
#include "glyph/write/trimmedglyph.h"
#include "glyph/write/u8g2records.h"
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"

#include "platform/parallelfor.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

// A u8g2 font: one byte array, a 23-byte header, then the glyphs' records
// (u8g2records) up to U+00FF, two zero bytes, a jump table into the glyphs
// above U+00FF, two zero bytes; in C, a line of items for each. The font's
// start (its byte total, the header's offsets, the jump table) needs every
// record's length, so the text is written once all are made.
namespace quorvel::writers {
namespace {

using namespace parts;
using u8g2records::Fields;
using u8g2records::Records;

constexpr std::size_t kHeaderBytes = 23;
// Glyphs above U+00FF a jump table entry leads to; u8g2 then searches them in turn.
constexpr std::size_t kJumpBlock = 100;

// Glyphs are encoded on several threads from this many on, each thread with
// a share of at least kShare glyphs.
constexpr std::size_t kThreadsFrom = 1024;
constexpr std::size_t kShare = 512;
constexpr unsigned kMostThreads = 8;

void putWord(std::vector<std::uint8_t>& out, std::size_t at, std::size_t v)
{
    out[at] = static_cast<std::uint8_t>(v >> 8);
    out[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

// The header: counts, field widths, the font's box, the cells' ascent and
// descent (u8g2's reference heights), and where 'A', 'a' and the glyphs
// above U+00FF begin (filled in later).
std::vector<std::uint8_t> header(const GlyphBoxes& font, const Fields& f)
{
    int left = 0, bottom = 0, right = 0, top = 0;
    bool any = false;
    for (const GlyphBox& g : font.boxes()) {
        if (g.width == 0)
            continue;
        left = any ? std::min<int>(left, g.left) : g.left;
        bottom = any ? std::min<int>(bottom, g.bottom) : g.bottom;
        right = any ? std::max(right, g.left + g.width) : g.left + g.width;
        top = any ? std::max(top, g.top()) : g.top();
        any = true;
    }
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    std::vector<std::uint8_t> h = { byte(static_cast<int>(font.boxes().size())), 0, byte(f.clear),
        byte(f.lit), byte(f.width), byte(f.height), byte(f.x), byte(f.y), byte(f.advance), byte(right - left),
        byte(top - bottom), byte(left), byte(bottom), byte(font.ascent()), byte(-font.descent()),
        byte(font.ascent()), byte(-font.descent()) };
    h.resize(kHeaderBytes, 0);
    return h;
}

// The font's bytes in its parts, as the comments name them.
struct U8g2Font {
    std::vector<std::uint8_t> header;
    std::size_t low = 0; // the glyphs up to U+00FF, which come first
    std::vector<std::uint8_t> jumpTable;
    std::size_t bytes = 0; // the whole font's
};

// Both lists of glyphs end in two zero bytes.
constexpr std::array<std::uint8_t, 2> kEndOfGlyphs = { 0, 0 };

U8g2Font partsOf(const GlyphBoxes& font, const Records& records, const Fields& f)
{
    U8g2Font u;
    u.header = header(font, f);
    const std::vector<GlyphBox>& glyphs = font.boxes();

    // Where 'A', 'a' and the end of the glyphs up to U+00FF lie after the
    // header; searching from the end marker finds nothing, as it should.
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::size_t at = 0, upperA = kNone, lowerA = kNone;
    for (; u.low < glyphs.size() && glyphs[u.low].code <= 0xFF; ++u.low) {
        if (upperA == kNone && glyphs[u.low].code >= U'A')
            upperA = at;
        if (lowerA == kNone && glyphs[u.low].code >= U'a')
            lowerA = at;
        at += records.of(u.low).size();
    }
    putWord(u.header, 17, upperA == kNone ? at : upperA);
    putWord(u.header, 19, lowerA == kNone ? at : lowerA);
    putWord(u.header, 21, at + kEndOfGlyphs.size());

    // The jump table: for each block of glyphs, the distance from the block
    // before (the first: from the table) and the block's last code; the last
    // entry's code is 0xFFFF, so that every search stops at one.
    const std::size_t high = glyphs.size() - u.low;
    const std::size_t entries = std::max<std::size_t>(1, (high + kJumpBlock - 1) / kJumpBlock);
    u.jumpTable.resize(4 * entries, 0);
    std::size_t distance = u.jumpTable.size();
    for (std::size_t e = 0; e < entries; ++e) {
        putWord(u.jumpTable, 4 * e, distance);
        const std::size_t begin = u.low + e * kJumpBlock, end = std::min(glyphs.size(), begin + kJumpBlock);
        distance = 0;
        for (std::size_t i = begin; i < end; ++i)
            distance += records.of(i).size();
        putWord(u.jumpTable, 4 * e + 2, e + 1 == entries ? 0xFFFF : glyphs[end - 1].code);
    }
    u.bytes = kHeaderBytes + records.bytes() + 2 * kEndOfGlyphs.size() + u.jumpTable.size();
    return u;
}

// Room for a glyph's line beside its items: the lead, the last item's
// copy past its end, the comment with a label of at most 16 bytes.
constexpr std::size_t kLineRoom = 4 + 8 + 4 + 16 + 4;

// Appends the lines of glyphs [begin, end) at once, "    0xHH,...,0xHH, /*
// 汉 U+6C49 */": as appendByteLine would one by one, without making room
// for each.
void appendGlyphLines(std::string& out, const Records& records, const std::vector<GlyphBox>& glyphs,
    std::size_t begin, std::size_t end, TextEncoding encoding)
{
    std::size_t room = 0;
    for (std::size_t i = begin; i < end; ++i)
        room += records.of(i).size() * kItemWidth + kLineRoom;
    appendWritten(out, room, [&](char* p) {
        for (std::size_t i = begin; i < end; ++i) {
            p = put(p, "    ");
            p = writeItems(p, records.of(i), kHexItems);
            p = put(p, " /* ");
            p = writeCodePointLabel(p, glyphs[i].code, encoding);
            p = put(p, " */\n");
        }
        return p;
    });
}

} // namespace

bool u8g2(const GlyphRun& run, const FormatOptions& options, OutputSink& sink)
{
    // The crew is started before the glyphs' boxes are made, here, so that
    // its threads are running when the work comes.
    const unsigned threads = parallel::threadsFor(run.size(), kThreadsFrom, kShare, kMostThreads);
    std::optional<GlyphBoxes> font;
    std::optional<u8g2records::RecordMaker> maker;
    parallel::together(threads, [&](unsigned w, parallel::Meeting& meeting) {
        if (w == 0)
            maker.emplace(font.emplace(run, options.proportional), threads);
        if (!meeting.meet())
            return;
        while (!maker->done()) {
            maker->work(w);
            if (!meeting.meet([&] { maker->next(); }))
                return;
        }
    });
    const Records& records = maker->records();
    const U8g2Font u = partsOf(*font, records, maker->fields());
    const std::vector<GlyphBox>& glyphs = font->boxes();

    sink.definedArray(u.bytes);
    std::string& out = sink.buffer();
    out += "/* " + madeBy(run, options.encoding) + ": a u8g2 font of " + text::grouped(glyphs.size())
        + " glyphs, " + std::to_string(font->lineHeight()) + " dots high (ascent "
        + std::to_string(font->ascent()) + ", descent " + std::to_string(font->descent()) + "), "
        + text::grouped(u.bytes) + " bytes */\n\n";
    out += "#ifndef U8G2_FONT_SECTION\n#include \"u8g2.h\"\n#endif\n\n";
    out += "const uint8_t " + options.name + "[] U8G2_FONT_SECTION(\"" + options.name + "\") = {\n";
    appendByteLine(out, u.header, "header");
    std::size_t k = 0;
    const auto glyphLines = [&](std::size_t until) {
        return eachSlice(until - k, sink, [&](std::size_t, std::size_t count) {
            appendGlyphLines(sink.buffer(), records, glyphs, k, k + count, options.encoding);
            k += count;
        });
    };
    if (!glyphLines(u.low))
        return false;
    appendByteLine(sink.buffer(), kEndOfGlyphs, "end of the glyphs up to U+00FF");
    appendByteLine(sink.buffer(), u.jumpTable, "jump table: offset and last code of each block");
    if (!glyphLines(glyphs.size()))
        return false;
    std::string& tail = sink.buffer();
    appendByteLine(tail, kEndOfGlyphs, "end of the glyphs");
    tail.erase(tail.rfind(','), 1); // the last item's ','
    tail += "};\n";
    return finish(sink);
}

} // namespace quorvel::writers
