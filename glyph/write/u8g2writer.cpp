// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/glyphsize.h"
#include "glyph/run/glyphrun.h"
#include "glyph/write/highfirst.h"
#include "glyph/write/trimmedglyph.h"
#include "glyph/write/u8g2runs.h"
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"

#include "glyph/text/textunits.h"
#include "platform/parallelfor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

// A u8g2 font: one byte array, a 23-byte header, then the glyphs up to
// U+00FF (each: its code, its length, its bits), two zero bytes, a jump table
// into the glyphs above U+00FF (each: two code bytes, its length, its bits),
// two zero bytes. A glyph's bits, least significant bit of each byte first:
// its box's width and height, x and y offsets and advance, in the widths the
// header gives, then its dots as run lengths of clear and lit dots, row after
// row, each pair followed by one bit that repeats it.
namespace quorvel::writers {
namespace {

using namespace parts;
using namespace u8g2runs;

constexpr std::size_t kHeaderBytes = 23;
// A glyph's length is one byte.
constexpr std::size_t kLargestGlyph = 255;
// Glyphs above U+00FF a jump table entry leads to; u8g2 then searches them in turn.
constexpr std::size_t kJumpBlock = 100;

// A glyph's bits, least significant first as u8g2 reads them, stored from
// p on into room the caller has made, with eight bytes to spare: each put
// stores the eight bytes the bits not yet whole bytes begin, and moves on
// past the whole ones.
class BitWriter {
public:
    explicit BitWriter(std::uint8_t* p)
        : m_start(p)
        , m_p(p)
    {
    }
    // At most 32 bits at a time, value below 2 to the power of bits.
    void put(unsigned value, int bits)
    {
        m_word |= std::uint64_t { value } << m_filled;
        m_filled += bits;
        std::uint64_t bytes = m_word;
        if constexpr (std::endian::native == std::endian::big)
            bytes = __builtin_bswap64(bytes);
        std::memcpy(m_p, &bytes, sizeof bytes);
        m_p += m_filled / 8;
        m_word >>= m_filled & ~7;
        m_filled &= 7;
    }
    // The bytes written, the last partly filled.
    std::size_t finish() const { return static_cast<std::size_t>(m_p - m_start) + (m_filled > 0 ? 1 : 0); }

private:
    std::uint8_t* m_start;
    std::uint8_t* m_p;
    std::uint64_t m_word = 0; // the bits not yet in whole bytes, the first in bit 0
    int m_filled = 0; // at most 7 between puts
};

// The field widths of the font's header.
struct Fields {
    int clear = 2, lit = 2; // run lengths
    int width = 1, height = 1, x = 1, y = 1, advance = 1;
};

void putDots(BitWriter& out, const Runs& runs, const Fields& f)
{
    // A repeat's 1 bit, or a new pair's 0 bit and fields as one value; the
    // first pair has no bit before it. Chosen without a branch, as whether
    // a pair repeats is as good as random.
    int lastClear = -1, lastLit = -1;
    const int fields = f.clear + f.lit;
    splitRuns(runs, f.clear, f.lit, [&](int clear, int lit) {
        const unsigned lead = lastClear < 0 ? 0 : 1;
        const unsigned pair = (static_cast<unsigned>(clear) | static_cast<unsigned>(lit) << f.clear) << lead;
        const unsigned bits = static_cast<unsigned>(fields) + lead;
        const unsigned repeat = 0u - static_cast<unsigned>((clear == lastClear) & (lit == lastLit));
        out.put(pair ^ ((pair ^ 1u) & repeat), static_cast<int>(bits ^ ((bits ^ 1u) & repeat)));
        lastClear = clear;
        lastLit = lit;
    });
    out.put(0, 1);
}

// Glyphs are encoded on several threads from this many on, each thread with
// a share of at least kShare glyphs, taken kChunk at a time.
constexpr std::size_t kThreadsFrom = 1024;
constexpr std::size_t kShare = 512;
constexpr std::size_t kChunk = 256;
constexpr unsigned kMostThreads = 8;

// The field widths of the glyphs' boxes and places: those of the largest
// boxes and of the places furthest either way, as a field's bits grow with
// its value's size on either side of 0.
Fields placeFields(const std::vector<GlyphBox>& glyphs)
{
    int width = 0, height = 0, left = 0, right = 0, bottom = 0, top = 0, back = 0, ahead = 0;
    for (const GlyphBox& g : glyphs) {
        width = std::max<int>(width, g.width);
        height = std::max<int>(height, g.height);
        left = std::min<int>(left, g.left);
        right = std::max<int>(right, g.left);
        bottom = std::min<int>(bottom, g.bottom);
        top = std::max<int>(top, g.bottom);
        back = std::min<int>(back, g.advance);
        ahead = std::max<int>(ahead, g.advance);
    }
    Fields f;
    f.width = std::max(f.width, unsignedBits(width));
    f.height = std::max(f.height, unsignedBits(height));
    f.x = std::max({ f.x, signedBits(left), signedBits(right) });
    f.y = std::max({ f.y, signedBits(bottom), signedBits(top) });
    f.advance = std::max({ f.advance, signedBits(back), signedBits(ahead) });
    return f;
}

// The bits of a glyph's box and place.
std::size_t headerBits(const Fields& f)
{
    return static_cast<std::size_t>(f.width + f.height + f.x + f.y + f.advance);
}

// Room for a glyph's dots cut from its cell in whole words, as runsOfWords
// reads them, and for the word more the cutting stores at their end.
using DotRoom = std::array<std::uint8_t, wordBytesOf(std::size_t { kMaxGlyphHeight } * 64) + 8>;

// The runs of a glyph's dots, cut from its cell into room.
void runsOfBox(const GlyphBoxes& font, const GlyphBox& box, DotRoom& room, Runs& runs)
{
    HighFirstBits bits(room.data());
    font.putDots(box, bits);
    bits.finish();
    runsOfWords(room.data(), box.dots(), runs);
}

// The bytes the glyphs [begin, end) would take with each pair of run-length widths.
DotBitTable glyphBytes(const GlyphBoxes& font, std::size_t begin, std::size_t end, const Fields& f)
{
    const std::size_t header = headerBits(f);
    DotBitTable bytes {};
    Runs runs;
    DotRoom room;
    for (std::size_t i = begin; i < end; ++i) {
        runsOfBox(font, font.boxes()[i], room, runs);
        if (runs.empty()) {
            for (auto& row : bytes)
                for (std::size_t& b : row)
                    b += (header + 7) / 8;
            continue;
        }
        const DotBitTable bits = dotBitsByWidths(runs);
        for (std::size_t c = 0; c < kClearWidths; ++c)
            for (std::size_t l = 0; l < kLitWidths; ++l)
                bytes[c][l] += (header + bits[c][l] + 7) / 8;
    }
    return bytes;
}

// The run-length widths of the least bytes in a table of each pair's bytes,
// the first of those in order where several are least.
void leastOf(const DotBitTable& bytes, Fields& f)
{
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (std::size_t c = 0; c < kClearWidths; ++c)
        for (std::size_t l = 0; l < kLitWidths; ++l)
            if (bytes[c][l] < best) {
                best = bytes[c][l];
                f.clear = kClearWidthFirst + static_cast<int>(c);
                f.lit = kLitWidthFirst + static_cast<int>(l);
            }
}

// A glyph's bits take whole bytes, so the font's bytes for a pair of widths
// are not those of the sum of the glyphs' bits, which a census of their runs
// gives at once, but lie within seven bits a glyph of it.
struct ByteBounds {
    DotBitTable least {}, most {};
    std::size_t glyphs = 0; // with runs, as counted
};

ByteBounds boundsOf(const RunCensus& census, const Fields& f)
{
    ByteBounds b;
    b.glyphs = census.glyphs();
    const DotBitTable bits = census.dotBits();
    for (std::size_t c = 0; c < kClearWidths; ++c)
        for (std::size_t l = 0; l < kLitWidths; ++l) {
            const std::size_t all = b.glyphs * headerBits(f) + bits[c][l];
            b.least[c][l] = (all + 7) / 8;
            b.most[c][l] = (all + 7 * b.glyphs) / 8;
        }
    return b;
}

// True, with f's widths set, where the bounds leave one pair fewest.
bool onlyFewest(const ByteBounds& b, Fields& f)
{
    std::size_t leastMost = std::numeric_limits<std::size_t>::max();
    for (const auto& row : b.most)
        leastMost = std::min(leastMost, *std::min_element(row.begin(), row.end()));
    std::size_t candidates = 0;
    for (const auto& row : b.least)
        candidates += static_cast<std::size_t>(
            std::count_if(row.begin(), row.end(), [&](std::size_t bytes) { return bytes <= leastMost; }));
    if (candidates == 1)
        leastOf(b.least, f);
    return candidates == 1;
}

// The run-length widths that make the font smallest, from the census of
// every glyph's runs where it is enough, else from the glyphs' bytes summed
// glyph by glyph.
Fields fewestBytes(const GlyphBoxes& font, const RunCensus& census, Fields f, unsigned threads)
{
    if (onlyFewest(boundsOf(census, f), f))
        return f;
    const std::size_t count = font.boxes().size();
    std::vector<DotBitTable> chunks(parallel::chunksOf(count, kChunk));
    parallel::forEachChunk(count, kChunk, threads, [&](std::size_t j, std::size_t begin, std::size_t end) {
        chunks[j] = glyphBytes(font, begin, end, f);
    });
    DotBitTable bytes {};
    for (const DotBitTable& chunk : chunks)
        for (std::size_t c = 0; c < kClearWidths; ++c)
            for (std::size_t l = 0; l < kLitWidths; ++l)
                bytes[c][l] += chunk[c][l];
    leastOf(bytes, f);
    return f;
}

// A guess at those widths from a census of a few glyphs spread over the
// font, so that the glyphs can be encoded while all of them are counted,
// and about how many bytes a glyph then takes.
constexpr std::size_t kGuessSample = 256;
Fields guessedWidths(const GlyphBoxes& font, Fields f, std::size_t& glyphBytes)
{
    const std::vector<GlyphBox>& glyphs = font.boxes();
    RunCensus census;
    Runs runs;
    DotRoom room;
    const std::size_t step = std::max<std::size_t>(1, glyphs.size() / kGuessSample);
    for (std::size_t i = 0; i < glyphs.size(); i += step) {
        runsOfBox(font, glyphs[i], room, runs);
        census.add(runs);
    }
    const ByteBounds b = boundsOf(census, f);
    leastOf(b.least, f);
    glyphBytes = b.most[static_cast<std::size_t>(f.clear - kClearWidthFirst)]
                       [static_cast<std::size_t>(f.lit - kLitWidthFirst)]
        / std::max<std::size_t>(b.glyphs, 1);
    return f;
}

unsigned biased(int v, int bits)
{
    return static_cast<unsigned>(v + (1 << (bits - 1)));
}

// Appends a glyph's whole record: code, length, bits; returns its length,
// which may be more than its length byte holds.
std::size_t appendGlyphRecord(std::string& out, const GlyphBox& g, const Runs& runs, const Fields& f)
{
    // Room for the most a glyph's bits can take: each pair stands for at
    // least one dot; and for the eight bytes BitWriter stores at a time.
    const std::size_t dots = g.dots();
    const std::size_t header = headerBits(f);
    const std::size_t room
        = 3 + (header + 1 + dots * static_cast<std::size_t>(1 + f.clear + f.lit) + 7) / 8 + 8;
    const std::size_t start = out.size();
    appendWritten(out, room, [&](char* text) {
        auto* p = reinterpret_cast<std::uint8_t*>(text);
        if (g.code > 0xFF)
            *p++ = static_cast<std::uint8_t>(g.code >> 8);
        *p++ = static_cast<std::uint8_t>(g.code & 0xFF);
        std::uint8_t* length = p++;
        BitWriter bits(p);
        bits.put(static_cast<unsigned>(g.width), f.width);
        bits.put(static_cast<unsigned>(g.height), f.height);
        bits.put(biased(g.left, f.x), f.x);
        bits.put(biased(g.bottom, f.y), f.y);
        bits.put(biased(g.advance, f.advance), f.advance);
        if (g.width > 0)
            putDots(bits, runs, f);
        p += bits.finish();
        *length = static_cast<std::uint8_t>(p - reinterpret_cast<std::uint8_t*>(text));
        return reinterpret_cast<char*>(p);
    });
    return out.size() - start;
}

FormatError oversizeGlyph(const GlyphBox& g, std::size_t length, int height)
{
    char label[16];
    const char* end = writeCodePointLabel(label, g.code, TextEncoding::Utf8);
    return FormatError("--format u8g2: the glyph of " + std::string(static_cast<const char*>(label), end)
        + " at " + std::to_string(height) + " dots takes " + std::to_string(length)
        + " bytes, and a u8g2 glyph holds at most " + std::to_string(kLargestGlyph)
        + "; choose a smaller --size");
}

// The glyphs' records, a chunk of kChunk glyphs' one after the other, and
// where each ends in its chunk.
struct Records {
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    struct Chunk {
        std::string bytes;
        std::vector<std::uint32_t> ends; // one per glyph
        std::size_t oversize = kNone; // the first glyph too long for its length byte
        std::size_t oversizeLength = 0;
    };
    std::vector<Chunk> chunks;

    std::span<const std::uint8_t> of(std::size_t i) const
    {
        const Chunk& c = chunks[i / kChunk];
        const std::size_t k = i % kChunk, begin = k == 0 ? 0 : c.ends[k - 1];
        return std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()) + begin, c.ends[k] - begin);
    }
    std::size_t bytes() const
    {
        std::size_t n = 0;
        for (const Chunk& c : chunks)
            n += c.bytes.size();
        return n;
    }
};

// What each thread keeps while it encodes chunks: the census of their runs,
// and the room of a glyph's dots and runs, on cache lines of its own.
struct alignas(64) Worker {
    RunCensus census;
    Runs runs;
    DotRoom dots;
};

// Encodes glyphs [begin, end) into a chunk, in place of what it held, in
// room made once for about glyphBytes bytes a glyph, and counts their runs.
// The chunk is made apart and moved in whole: chunks side by side are made
// on different threads, and their fields share cache lines.
void encodeChunk(Records::Chunk& chunk, const GlyphBoxes& font, std::size_t begin, std::size_t end,
    const Fields& f, std::size_t glyphBytes, Worker& worker)
{
    const std::vector<GlyphBox>& glyphs = font.boxes();
    Records::Chunk c;
    c.ends.reserve(end - begin);
    c.bytes.reserve((glyphBytes + glyphBytes / 8 + 4) * (end - begin) + 64);
    for (std::size_t i = begin; i < end; ++i) {
        runsOfBox(font, glyphs[i], worker.dots, worker.runs);
        worker.census.add(worker.runs);
        if (const std::size_t length = appendGlyphRecord(c.bytes, glyphs[i], worker.runs, f);
            length > kLargestGlyph && c.oversize == Records::kNone) {
            c.oversize = i;
            c.oversizeLength = length;
        }
        c.ends.push_back(static_cast<std::uint32_t>(c.bytes.size()));
    }
    chunk = std::move(c);
}

// The glyphs' records, encoded in chunks on threads at the widths that make
// the font smallest: at a guess while every glyph's runs are counted, and
// again where the count chooses other widths.
Records recordsOf(const GlyphBoxes& font, unsigned threads, Fields& f)
{
    const std::vector<GlyphBox>& glyphs = font.boxes();
    const Fields placed = placeFields(glyphs);
    std::size_t glyphBytes = 0;
    const Fields guess = guessedWidths(font, placed, glyphBytes);
    Records records;
    records.chunks.resize(parallel::chunksOf(glyphs.size(), kChunk));
    // Each made by its own thread, which clears and first touches its pages.
    std::vector<std::unique_ptr<Worker>> workers(threads);
    const auto encodeAll = [&](const Fields& at) {
        parallel::forEachChunk(glyphs.size(), kChunk, threads,
            [&](unsigned worker, std::size_t j, std::size_t begin, std::size_t end) {
                if (!workers[worker])
                    workers[worker] = std::make_unique<Worker>();
                encodeChunk(records.chunks[j], font, begin, end, at, glyphBytes, *workers[worker]);
            });
    };
    encodeAll(guess);
    RunCensus census;
    for (const std::unique_ptr<Worker>& w : workers)
        if (w)
            census.add(w->census);
    f = fewestBytes(font, census, placed, threads);
    if (f.clear != guess.clear || f.lit != guess.lit)
        encodeAll(f);
    for (const Records::Chunk& c : records.chunks)
        if (c.oversize != Records::kNone)
            throw oversizeGlyph(glyphs[c.oversize], c.oversizeLength, font.lineHeight());
    return records;
}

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
    Records records;
    std::size_t low = 0; // the glyphs up to U+00FF, which come first
    std::vector<std::uint8_t> jumpTable;
    std::size_t bytes = 0; // the whole font's
};

// Both lists of glyphs end in two zero bytes.
constexpr std::array<std::uint8_t, 2> kEndOfGlyphs = { 0, 0 };

U8g2Font encode(const GlyphBoxes& font)
{
    const unsigned threads = parallel::threadsFor(font.boxes().size(), kThreadsFrom, kShare, kMostThreads);
    Fields f;
    U8g2Font u;
    u.records = recordsOf(font, threads, f);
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
        at += u.records.of(u.low).size();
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
            distance += u.records.of(i).size();
        putWord(u.jumpTable, 4 * e + 2, e + 1 == entries ? 0xFFFF : glyphs[end - 1].code);
    }
    u.bytes = kHeaderBytes + u.records.bytes() + 2 * kEndOfGlyphs.size() + u.jumpTable.size();
    return u;
}

} // namespace

bool u8g2(const GlyphRun& run, const FormatOptions& options, OutputSink& sink)
{
    const GlyphBoxes font(run, options.proportional);
    const U8g2Font u = encode(font);
    const std::vector<GlyphBox>& glyphs = font.boxes();

    sink.definedArray(u.bytes);
    std::string& out = sink.buffer();
    out += "/* " + madeBy(run, options.encoding) + ": a u8g2 font of " + text::grouped(glyphs.size())
        + " glyphs, " + std::to_string(font.lineHeight()) + " dots high (ascent "
        + std::to_string(font.ascent()) + ", descent " + std::to_string(font.descent()) + "), "
        + text::grouped(u.bytes) + " bytes */\n\n";
    out += "#ifndef U8G2_FONT_SECTION\n#include \"u8g2.h\"\n#endif\n\n";
    out += "const uint8_t " + options.name + "[] U8G2_FONT_SECTION(\"" + options.name + "\") = {\n";
    appendByteLine(out, u.header, "header");
    std::size_t k = 0;
    const auto glyphLines = [&](std::size_t until) {
        return eachSlice(until - k, sink, [&](std::size_t, std::size_t count) {
            for (std::size_t end = k + count; k < end; ++k)
                appendByteLine(sink.buffer(), u.records.of(k), glyphs[k].code, options.encoding);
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
