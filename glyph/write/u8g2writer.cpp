// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/run/glyphrun.h"
#include "glyph/write/trimmedglyph.h"
#include "glyph/write/u8g2runs.h"
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"

#include "glyph/text/textunits.h"
#include "platform/parallelfor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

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

// A glyph's bits, least significant first as u8g2 reads them, gathered in
// room for the largest glyph; size() counts on past it.
class BitStream {
public:
    // At most 32 bits at a time.
    void put(unsigned value, int bits)
    {
        m_word |= (std::uint64_t { value } & ((std::uint64_t { 1 } << bits) - 1)) << m_filled;
        m_filled += bits;
        if (m_filled >= 32) {
            // Four whole bytes at once, while the room holds them.
            if (m_size + 4 <= m_bytes.size()) {
                const std::array<std::uint8_t, 4> four
                    = { static_cast<std::uint8_t>(m_word), static_cast<std::uint8_t>(m_word >> 8),
                          static_cast<std::uint8_t>(m_word >> 16), static_cast<std::uint8_t>(m_word >> 24) };
                std::memcpy(m_bytes.data() + m_size, four.data(), four.size());
            }
            m_size += 4;
            m_word >>= 32;
            m_filled -= 32;
        }
    }
    // The bytes still held, the last partly filled.
    void finish()
    {
        for (; m_filled > 0; m_filled -= 8, m_word >>= 8) {
            if (m_size < m_bytes.size())
                m_bytes[m_size] = static_cast<std::uint8_t>(m_word);
            ++m_size;
        }
        m_word = 0;
        m_filled = 0;
    }
    std::size_t size() const { return m_size; }
    std::span<const std::uint8_t> bytes() const
    {
        return std::span(m_bytes).first(std::min(m_size, kLargestGlyph));
    }

private:
    std::array<std::uint8_t, kLargestGlyph + 1> m_bytes; // whole words of four up to the largest
    std::size_t m_size = 0;
    std::uint64_t m_word = 0; // the bits not yet in m_bytes, the first in bit 0
    int m_filled = 0;
};

// The field widths of the font's header.
struct Fields {
    int clear = 2, lit = 2; // run lengths
    int width = 1, height = 1, x = 1, y = 1, advance = 1;
};

void putDots(BitStream& out, const Runs& runs, const Fields& f)
{
    // A new pair's 0 bit (none before the first) and its fields, as one value.
    int lastClear = -1, lastLit = -1;
    splitRuns(runs, f.clear, f.lit, [&](int clear, int lit) {
        if (clear == lastClear && lit == lastLit) {
            out.put(1, 1);
            return;
        }
        const unsigned fields = static_cast<unsigned>(clear) | static_cast<unsigned>(lit) << f.clear;
        if (lastClear < 0)
            out.put(fields, f.clear + f.lit);
        else
            out.put(fields << 1, 1 + f.clear + f.lit);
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

// The field widths of the glyphs' boxes and places.
Fields placeFields(const std::vector<TrimmedGlyph>& glyphs)
{
    Fields f;
    for (const TrimmedGlyph& g : glyphs) {
        f.width = std::max(f.width, unsignedBits(g.width));
        f.height = std::max(f.height, unsignedBits(g.height));
        f.x = std::max(f.x, signedBits(g.left));
        f.y = std::max(f.y, signedBits(g.bottom));
        f.advance = std::max(f.advance, signedBits(g.advance));
    }
    return f;
}

// The bytes the glyphs [begin, end) would take with each pair of run-length widths.
DotBitTable glyphBytes(
    const std::vector<TrimmedGlyph>& glyphs, std::size_t begin, std::size_t end, const Fields& f)
{
    const auto header = static_cast<std::size_t>(f.width + f.height + f.x + f.y + f.advance);
    DotBitTable bytes {};
    Runs runs;
    for (std::size_t i = begin; i < end; ++i) {
        runsOf(glyphs[i], runs);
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

// The field widths the glyphs need, with the run-length widths that make the
// font smallest.
Fields fieldsFor(const std::vector<TrimmedGlyph>& glyphs, unsigned threads)
{
    Fields f = placeFields(glyphs);
    std::vector<DotBitTable> chunks(parallel::chunksOf(glyphs.size(), kChunk));
    parallel::forEachChunk(
        glyphs.size(), kChunk, threads, [&](std::size_t j, std::size_t begin, std::size_t end) {
            chunks[j] = glyphBytes(glyphs, begin, end, f);
        });
    DotBitTable bytes {};
    for (const DotBitTable& chunk : chunks)
        for (std::size_t c = 0; c < kClearWidths; ++c)
            for (std::size_t l = 0; l < kLitWidths; ++l)
                bytes[c][l] += chunk[c][l];
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (std::size_t c = 0; c < kClearWidths; ++c)
        for (std::size_t l = 0; l < kLitWidths; ++l)
            if (bytes[c][l] < best) {
                best = bytes[c][l];
                f.clear = kClearWidthFirst + static_cast<int>(c);
                f.lit = kLitWidthFirst + static_cast<int>(l);
            }
    return f;
}

unsigned biased(int v, int bits)
{
    return static_cast<unsigned>(v + (1 << (bits - 1)));
}

// Appends a glyph's whole record: code, length, bits.
void appendGlyphRecord(
    std::vector<std::uint8_t>& out, const TrimmedGlyph& g, const Runs& runs, const Fields& f, int height)
{
    const std::size_t start = out.size();
    if (g.code > 0xFF)
        out.push_back(static_cast<std::uint8_t>(g.code >> 8));
    out.push_back(static_cast<std::uint8_t>(g.code & 0xFF));
    BitStream bits;
    bits.put(static_cast<unsigned>(g.width), f.width);
    bits.put(static_cast<unsigned>(g.height), f.height);
    bits.put(biased(g.left, f.x), f.x);
    bits.put(biased(g.bottom, f.y), f.y);
    bits.put(biased(g.advance, f.advance), f.advance);
    if (g.width > 0)
        putDots(bits, runs, f);
    bits.finish();
    const std::size_t length = out.size() - start + 1 + bits.size();
    if (length > kLargestGlyph) {
        char label[16];
        const char* end = writeCodePointLabel(label, g.code, TextEncoding::Utf8);
        throw FormatError("--format u8g2: the glyph of " + std::string(static_cast<const char*>(label), end)
            + " at " + std::to_string(height) + " dots takes " + std::to_string(length)
            + " bytes, and a u8g2 glyph holds at most " + std::to_string(kLargestGlyph)
            + "; choose a smaller --size");
    }
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), bits.bytes().begin(), bits.bytes().end());
}

// The glyphs' records, a chunk of kChunk glyphs' one after the other, and
// where each ends in its chunk.
struct Records {
    struct Chunk {
        std::vector<std::uint8_t> bytes;
        std::vector<std::size_t> ends; // one per glyph
    };
    std::vector<Chunk> chunks;

    std::span<const std::uint8_t> of(std::size_t i) const
    {
        const Chunk& c = chunks[i / kChunk];
        const std::size_t k = i % kChunk, begin = k == 0 ? 0 : c.ends[k - 1];
        return std::span(c.bytes).subspan(begin, c.ends[k] - begin);
    }
    std::size_t bytes() const
    {
        std::size_t n = 0;
        for (const Chunk& c : chunks)
            n += c.bytes.size();
        return n;
    }
};

// The glyphs' records, encoded in chunks on threads.
Records recordsOf(const TrimmedFont& font, const Fields& f, unsigned threads)
{
    Records records;
    records.chunks.resize(parallel::chunksOf(font.glyphs.size(), kChunk));
    parallel::forEachChunk(
        font.glyphs.size(), kChunk, threads, [&](std::size_t j, std::size_t begin, std::size_t end) {
            Records::Chunk& c = records.chunks[j];
            c.ends.reserve(end - begin);
            Runs runs;
            for (std::size_t i = begin; i < end; ++i) {
                runsOf(font.glyphs[i], runs);
                appendGlyphRecord(c.bytes, font.glyphs[i], runs, f, font.lineHeight);
                c.ends.push_back(c.bytes.size());
            }
        });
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
std::vector<std::uint8_t> header(const TrimmedFont& font, const Fields& f)
{
    int left = 0, bottom = 0, right = 0, top = 0;
    bool any = false;
    for (const TrimmedGlyph& g : font.glyphs) {
        if (g.width == 0)
            continue;
        left = any ? std::min(left, g.left) : g.left;
        bottom = any ? std::min(bottom, g.bottom) : g.bottom;
        right = any ? std::max(right, g.left + g.width) : g.left + g.width;
        top = any ? std::max(top, g.top()) : g.top();
        any = true;
    }
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    std::vector<std::uint8_t> h = { byte(static_cast<int>(font.glyphs.size())), 0, byte(f.clear), byte(f.lit),
        byte(f.width), byte(f.height), byte(f.x), byte(f.y), byte(f.advance), byte(right - left),
        byte(top - bottom), byte(left), byte(bottom), byte(font.ascent), byte(-font.descent),
        byte(font.ascent), byte(-font.descent) };
    h.resize(kHeaderBytes, 0);
    return h;
}

// The font's bytes, and where each part begins, for the comments.
struct U8g2Font {
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> glyphStarts; // one per glyph, in order
    std::size_t lowEnd = 0; // the two zero bytes after the glyphs up to U+00FF
    std::size_t jumpTable = 0;
    std::size_t highEnd = 0;
};

U8g2Font encode(const TrimmedFont& font)
{
    const unsigned threads = parallel::threadsFor(font.glyphs.size(), kThreadsFrom, kShare, kMostThreads);
    const Fields f = fieldsFor(font.glyphs, threads);
    const Records records = recordsOf(font, f, threads);
    const auto put = [&](std::vector<std::uint8_t>& out, std::size_t i) {
        const std::span<const std::uint8_t> r = records.of(i);
        out.insert(out.end(), r.begin(), r.end());
    };

    U8g2Font u;
    std::vector<std::uint8_t>& out = u.bytes;
    out = header(font, f);
    out.reserve(kHeaderBytes + records.bytes() + 4 * (font.glyphs.size() / kJumpBlock + 1) + 4);
    const std::size_t glyphsStart = kHeaderBytes;
    std::size_t i = 0;
    std::size_t upperA = 0, lowerA = 0;
    bool seenUpperA = false, seenLowerA = false;
    const auto from = [&](std::size_t at) { return at - glyphsStart; };
    for (; i < font.glyphs.size() && font.glyphs[i].code <= 0xFF; ++i) {
        const char32_t c = font.glyphs[i].code;
        if (!seenUpperA && c >= U'A') {
            upperA = from(out.size());
            seenUpperA = true;
        }
        if (!seenLowerA && c >= U'a') {
            lowerA = from(out.size());
            seenLowerA = true;
        }
        u.glyphStarts.push_back(out.size());
        put(out, i);
    }
    // Searching from the end marker finds nothing, as it should.
    u.lowEnd = out.size();
    putWord(out, 17, seenUpperA ? upperA : from(u.lowEnd));
    putWord(out, 19, seenLowerA ? lowerA : from(u.lowEnd));
    out.insert(out.end(), { 0, 0 });

    // The jump table: for each block of glyphs, the distance from the block
    // before (the first: from the table) and the block's last code; the last
    // entry's code is 0xFFFF, so that every search stops at one.
    u.jumpTable = out.size();
    putWord(out, 21, from(u.jumpTable));
    const std::size_t high = font.glyphs.size() - i;
    const std::size_t entries = std::max<std::size_t>(1, (high + kJumpBlock - 1) / kJumpBlock);
    out.resize(out.size() + 4 * entries, 0);
    std::size_t blockFrom = u.jumpTable;
    for (std::size_t e = 0; e < entries; ++e) {
        const std::size_t at = u.jumpTable + 4 * e;
        putWord(out, at, out.size() - blockFrom);
        blockFrom = out.size();
        const std::size_t end = std::min(font.glyphs.size(), i + kJumpBlock);
        for (; i < end; ++i) {
            u.glyphStarts.push_back(out.size());
            put(out, i);
        }
        putWord(out, at + 2, e + 1 == entries ? 0xFFFF : font.glyphs[i - 1].code);
    }
    u.highEnd = out.size();
    out.insert(out.end(), { 0, 0 });
    return u;
}

} // namespace

bool u8g2(const GlyphRun& run, const FormatOptions& options, OutputSink& sink)
{
    const TrimmedFont font = trimmedFont(run, options.proportional);
    const U8g2Font u = encode(font);
    const std::span<const std::uint8_t> bytes = u.bytes;
    const auto part = [&](std::size_t from, std::size_t to) { return bytes.subspan(from, to - from); };

    sink.definedArray(bytes.size());
    std::string& out = sink.buffer();
    out += "/* " + madeBy(run, options.encoding) + ": a u8g2 font of " + text::grouped(font.glyphs.size())
        + " glyphs, " + std::to_string(font.lineHeight) + " dots high (ascent " + std::to_string(font.ascent)
        + ", descent " + std::to_string(font.descent) + "), " + text::grouped(bytes.size()) + " bytes */\n\n";
    out += "#ifndef U8G2_FONT_SECTION\n#include \"u8g2.h\"\n#endif\n\n";
    out += "const uint8_t " + options.name + "[] U8G2_FONT_SECTION(\"" + options.name + "\") = {\n";
    appendByteLine(out, part(0, kHeaderBytes), "header");
    const std::size_t low = std::count_if(
        font.glyphs.begin(), font.glyphs.end(), [](const TrimmedGlyph& g) { return g.code <= 0xFF; });
    const auto glyphEnd = [&](std::size_t k) {
        return k + 1 < u.glyphStarts.size() && k + 1 != low ? u.glyphStarts[k + 1]
            : k < low                                       ? u.lowEnd
                                                            : u.highEnd;
    };
    std::size_t k = 0;
    const auto glyphLines = [&](std::size_t until) {
        return eachSlice(until - k, sink, [&](std::size_t, std::size_t count) {
            for (std::size_t end = k + count; k < end; ++k)
                appendByteLine(sink.buffer(), part(u.glyphStarts[k], glyphEnd(k)), font.glyphs[k].code,
                    options.encoding);
        });
    };
    if (!glyphLines(low))
        return false;
    appendByteLine(sink.buffer(), part(u.lowEnd, u.lowEnd + 2), "end of the glyphs up to U+00FF");
    appendByteLine(sink.buffer(),
        part(u.jumpTable, u.glyphStarts.size() > low ? u.glyphStarts[low] : u.highEnd),
        "jump table: offset and last code of each block");
    if (!glyphLines(font.glyphs.size()))
        return false;
    std::string& tail = sink.buffer();
    appendByteLine(tail, part(u.highEnd, u.highEnd + 2), "end of the glyphs");
    tail.erase(tail.rfind(','), 1); // the last item's ','
    tail += "};\n";
    return finish(sink);
}

} // namespace quorvel::writers
