// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/u8g2records.h"

#include "glyph/font/glyphsize.h"
#include "glyph/write/format.h"
#include "glyph/write/highfirst.h"
#include "glyph/write/writerparts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace quorvel::writers::u8g2records {
namespace {

using namespace parts;
using namespace u8g2runs;

// A glyph's length is one byte.
constexpr std::size_t kLargestGlyph = 255;

// A glyph's bits, least significant first as u8g2 reads them, stored from
// p on into room the caller has made, with four bytes to spare: they gather
// in a word whose low four bytes each put stores, moving on past them once
// they are whole.
class BitWriter {
public:
    explicit BitWriter(std::uint8_t* p)
        : m_start(p)
        , m_p(p)
    {
    }
    // At most 32 bits at a time, value below 2 to the power of bits.
    // Without a branch: whether the word fills up is as good as random.
    void put(unsigned value, int bits)
    {
        m_word |= std::uint64_t { value } << m_filled;
        m_filled += bits;
        store(static_cast<std::uint32_t>(m_word));
        const int whole = m_filled & 32; // below 64: 32 when the four bytes are whole
        m_p += whole / 8;
        m_word >>= whole;
        m_filled -= whole;
    }
    // Stores the bits left; the bytes written, the last partly filled.
    std::size_t finish()
    {
        store(static_cast<std::uint32_t>(m_word));
        return static_cast<std::size_t>(m_p - m_start) + static_cast<std::size_t>(m_filled + 7) / 8;
    }

private:
    void store(std::uint32_t bytes)
    {
        if constexpr (std::endian::native == std::endian::big)
            bytes = __builtin_bswap32(bytes);
        std::memcpy(m_p, &bytes, sizeof bytes);
    }

    std::uint8_t* m_start;
    std::uint8_t* m_p;
    std::uint64_t m_word = 0; // the bits not yet stored, the first in bit 0
    int m_filled = 0; // below 32 between puts
};

void putDots(BitWriter& out, const Runs& runs, const Fields& f)
{
    // Each pair after the first: a repeat's 1 bit, or a new pair's 0 bit
    // and fields as one value, chosen without a branch, as whether a pair
    // repeats is as good as random. The first has no bit before it.
    const int fields = f.clear + f.lit;
    unsigned last = 0;
    bool first = true;
    splitRuns(runs, f.clear, f.lit, [&](int clear, int lit) {
        const unsigned pair = static_cast<unsigned>(clear) | static_cast<unsigned>(lit) << f.clear;
        if (first) {
            out.put(pair, fields);
            first = false;
        } else {
            // All ones for a repeat (a compiler makes a branch of a choice
            // between two pairs of values).
            const unsigned repeat = 0u - static_cast<unsigned>(pair == last);
            const unsigned fresh = pair << 1, freshBits = static_cast<unsigned>(fields) + 1;
            out.put(
                fresh ^ ((fresh ^ 1u) & repeat), static_cast<int>(freshBits ^ ((freshBits ^ 1u) & repeat)));
        }
        last = pair;
    });
    out.put(0, 1);
}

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
    // least one dot; and for the four bytes BitWriter stores at a time.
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

// What each thread keeps while it encodes chunks: the census of their runs,
// and the room of a glyph's dots and runs, on cache lines of its own.
struct alignas(64) WorkerRoom {
    RunCensus census;
    Runs runs;
    DotRoom dots;
};

// Encodes glyphs [begin, end) into a chunk, in place of what it held, in
// room made once for about glyphBytes bytes a glyph, and counts their runs.
// The chunk is made apart and moved in whole: chunks side by side are made
// on different threads, and their fields share cache lines.
void encodeChunk(Records::Chunk& chunk, const GlyphBoxes& font, std::size_t begin, std::size_t end,
    const Fields& f, std::size_t glyphBytes, WorkerRoom& worker)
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

} // namespace

std::size_t headerBits(const Fields& f)
{
    return static_cast<std::size_t>(f.width + f.height + f.x + f.y + f.advance);
}

std::size_t Records::bytes() const
{
    std::size_t n = 0;
    for (const Chunk& c : chunks)
        n += c.bytes.size();
    return n;
}

struct RecordMaker::Worker : WorkerRoom { };

RecordMaker::RecordMaker(const GlyphBoxes& font, unsigned workers)
    : m_font(font)
    , m_placed(placeFields(font.boxes()))
    , m_guess(guessedWidths(font, m_placed, m_glyphBytes))
    , m_fields(m_guess)
    , m_workers(std::max(workers, 1u))
{
    m_records.chunks.resize((font.boxes().size() + kChunk - 1) / kChunk);
}

RecordMaker::~RecordMaker() = default;

bool RecordMaker::done() const
{
    return m_stage == Stage::Done;
}

void RecordMaker::work(unsigned w)
{
    // Each worker's room made by its own thread, which clears and first touches its pages.
    if (!m_workers[w])
        m_workers[w] = std::make_unique<Worker>();
    const std::size_t count = m_font.boxes().size();
    for (std::size_t j; (j = m_next.fetch_add(1, std::memory_order_relaxed)) < m_records.chunks.size();) {
        const std::size_t begin = j * kChunk, end = std::min(count, begin + kChunk);
        if (m_stage == Stage::Count) {
            m_chunkBytes[j] = glyphBytes(m_font, begin, end, m_fields);
            continue;
        }
        encodeChunk(m_records.chunks[j], m_font, begin, end, m_fields, m_glyphBytes, *m_workers[w]);
    }
}

void RecordMaker::next()
{
    m_next = 0;
    if (m_stage == Stage::Guessed) {
        RunCensus census;
        for (const std::unique_ptr<Worker>& w : m_workers)
            if (w)
                census.add(w->census);
        // The census is enough where its bounds leave one pair of widths
        // fewest; else the glyphs' bytes are summed at each.
        m_fields = m_placed;
        if (!onlyFewest(boundsOf(census, m_fields), m_fields)) {
            m_chunkBytes.assign(m_records.chunks.size(), DotBitTable {});
            m_stage = Stage::Count;
            return;
        }
    } else if (m_stage == Stage::Count) {
        DotBitTable bytes {};
        for (const DotBitTable& chunk : m_chunkBytes)
            for (std::size_t c = 0; c < kClearWidths; ++c)
                for (std::size_t l = 0; l < kLitWidths; ++l)
                    bytes[c][l] += chunk[c][l];
        leastOf(bytes, m_fields);
    }
    if (m_stage != Stage::Chosen && (m_fields.clear != m_guess.clear || m_fields.lit != m_guess.lit)) {
        m_stage = Stage::Chosen;
        return;
    }
    m_stage = Stage::Done;
    for (const Records::Chunk& c : m_records.chunks)
        if (c.oversize != Records::kNone)
            throw oversizeGlyph(m_font.boxes()[c.oversize], c.oversizeLength, m_font.lineHeight());
}

} // namespace quorvel::writers::u8g2records
