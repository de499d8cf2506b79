// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/run/glyphrun.h"
#include "glyph/write/highfirst.h"
#include "glyph/write/lvglparts.h"
#include "glyph/write/writerparts.h"
#include "glyph/write/writers.h"

#include <algorithm>
#include <cstring>

// LVGL's binary font file (what lv_binfont_create loads): four-byte-aligned
// tables, each led by its length and its name: "head" (the font's
// measures and the widths of the glyphs' fields), "cmap" (the character
// maps), "loca" (where each glyph's data begins in "glyf") and "glyf" (each
// glyph's advance, box and bitmap as one stream of bits, most significant
// first). Numbers are little-endian.
namespace quorvel::writers {
namespace {

using namespace lvglparts;
using parts::signedBits;
using parts::unsignedBits;

// Bytes appended to the end of a buffer, counted from where they began.
class Bytes {
public:
    explicit Bytes(std::string& out)
        : m_out(out)
        , m_base(out.size())
    {
    }
    void u8(unsigned v) { m_out.push_back(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v)
    {
        u8(v & 0xFF);
        u8(v >> 8 & 0xFF);
    }
    void u32(std::uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void s16(int v) { u16(static_cast<unsigned>(v) & 0xFFFF); }
    void label(const char (&name)[5]) { m_out.append(name, 4); }
    void alignTo4()
    {
        while (size() % 4)
            u8(0);
    }
    std::size_t size() const { return m_out.size() - m_base; }
    void put32At(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_out[m_base + at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
    }
    // Room for n bytes, cleared, at the end.
    std::uint8_t* grow(std::size_t n)
    {
        m_out.resize(m_out.size() + n, '\0');
        return reinterpret_cast<std::uint8_t*>(m_out.data() + m_out.size() - n);
    }

private:
    std::string& m_out;
    std::size_t m_base;
};

// Starts a table: its length (filled in by endTable) and its name.
std::size_t beginTable(Bytes& out, const char (&name)[5])
{
    const std::size_t start = out.size();
    out.u32(0);
    out.label(name);
    return start;
}

void endTable(Bytes& out, std::size_t start)
{
    out.put32At(start, static_cast<std::uint32_t>(out.size() - start));
}

// Bits written most significant first into cleared room for them.
class BitWriter {
public:
    explicit BitWriter(std::uint8_t* out)
        : m_out(out)
    {
    }
    // As many of the value's bits at a time as the byte has room for.
    void put(std::uint32_t value, int bits)
    {
        while (bits > 0) {
            const int room = 8 - static_cast<int>(m_bit % 8);
            const int take = std::min(room, bits);
            bits -= take;
            const unsigned part = value >> bits & ((1u << take) - 1);
            m_out[m_bit / 8] |= static_cast<std::uint8_t>(part << (room - take));
            m_bit += static_cast<std::size_t>(take);
        }
    }
    void putSigned(int value, int bits) { put(static_cast<std::uint32_t>(value) & ((1u << bits) - 1), bits); }
    // Whole bytes of bits, first bit in bit 7, whose bits past those wanted
    // are clear. Each byte of the room is written once, the bits already in
    // the first kept.
    void putBytes(std::span<const std::uint8_t> bytes, std::size_t bits)
    {
        std::uint8_t* p = m_out + m_bit / 8;
        const unsigned shift = m_bit % 8;
        m_bit += bits;
        if (bytes.empty())
            return;
        if (shift == 0) {
            std::memcpy(p, bytes.data(), bytes.size());
            return;
        }
        unsigned carry = p[0];
        std::size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            const std::uint64_t word = loadHighFirst(bytes.data() + i);
            storeHighFirst(p + i, std::uint64_t { carry } << 56 | word >> shift);
            carry = static_cast<unsigned>(word << (8 - shift) & 0xFF);
        }
        for (; i < bytes.size(); ++i) {
            p[i] = static_cast<std::uint8_t>(carry | static_cast<unsigned>(bytes[i]) >> shift);
            carry = static_cast<unsigned>(bytes[i]) << (8 - shift) & 0xFF;
        }
        if (bytes.size() * 8 - shift < bits)
            p[bytes.size()] = static_cast<std::uint8_t>(carry);
    }

private:
    std::uint8_t* m_out;
    std::size_t m_bit = 0;
};

struct Fields {
    int xy = 1, wh = 1, advance = 1;
};

Fields fieldsOf(const std::vector<TrimmedGlyph>& glyphs)
{
    Fields f;
    for (const TrimmedGlyph& g : glyphs) {
        f.xy = std::max({ f.xy, signedBits(g.left), signedBits(g.bottom) });
        f.wh = std::max({ f.wh, unsignedBits(g.width), unsignedBits(g.height) });
        f.advance = std::max(f.advance, unsignedBits(g.advance));
    }
    return f;
}

void writeHead(Bytes& out, const TrimmedFont& font, const Fields& f, bool longOffsets)
{
    int lowest = 0, highest = 0;
    for (const TrimmedGlyph& g : font.glyphs)
        if (g.width > 0) {
            lowest = std::min(lowest, g.bottom);
            highest = std::max(highest, g.top());
        }
    const std::size_t start = beginTable(out, "head");
    out.u32(1); // version
    out.u16(3); // tables after this one: cmap, loca, glyf (no kern)
    out.u16(static_cast<unsigned>(font.lineHeight));
    out.u16(static_cast<unsigned>(font.ascent));
    out.s16(-font.descent);
    out.u16(static_cast<unsigned>(font.ascent)); // typographic ascent, descent and line gap
    out.s16(-font.descent);
    out.u16(0);
    out.s16(lowest);
    out.s16(highest);
    out.u16(0); // default advance: every glyph has its own
    out.u16(0); // kerning scale
    out.u8(longOffsets ? 1 : 0);
    out.u8(font.glyphs.size() + 1 > 256 ? 1 : 0); // glyph ids of two bytes
    out.u8(0); // advances in whole dots
    out.u8(1); // bits a dot
    out.u8(static_cast<unsigned>(f.xy));
    out.u8(static_cast<unsigned>(f.wh));
    out.u8(static_cast<unsigned>(f.advance));
    out.u8(0); // no compression
    out.u8(0); // no subpixels
    out.u8(0);
    out.s16(-1); // underline: the row under the baseline, one dot thick
    out.u16(1);
    out.alignTo4();
    endTable(out, start);
}

void writeCmaps(Bytes& out, const std::vector<Cmap>& maps)
{
    const std::size_t start = beginTable(out, "cmap");
    out.u32(static_cast<std::uint32_t>(maps.size()));
    std::size_t data = out.size() - start + 16 * maps.size();
    for (const Cmap& m : maps) {
        const bool sparse = m.type == CmapType::SparseTiny;
        out.u32(sparse ? static_cast<std::uint32_t>(data) : 0);
        out.u32(static_cast<std::uint32_t>(m.rangeStart));
        out.u16(m.rangeLength);
        out.u16(m.glyphIdStart);
        out.u16(static_cast<unsigned>(m.offsets.size()));
        out.u8(static_cast<unsigned>(m.type));
        out.u8(0);
        if (sparse)
            data += (2 * m.offsets.size() + 3) / 4 * 4;
    }
    for (const Cmap& m : maps) {
        for (std::uint16_t o : m.offsets)
            out.u16(o);
        out.alignTo4();
    }
    endTable(out, start);
}

} // namespace

bool lvglBinary(const GlyphRun& run, const FormatOptions& options, OutputSink& sink)
{
    const TrimmedFont font = trimmedFont(run, options.proportional);
    checkGlyphCount(font.glyphs.size(), "lvgl-bin");
    const Fields f = fieldsOf(font.glyphs);

    // Where each glyph's data begins, counted from the glyf table's start:
    // glyph 0 (LVGL's "no glyph") first with every field 0, then the font's.
    const auto fieldBits = static_cast<std::size_t>(f.advance + 2 * f.xy + 2 * f.wh);
    const auto dotsOf = [](const TrimmedGlyph& g) {
        return static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height);
    };
    std::vector<std::uint32_t> starts;
    starts.reserve(font.glyphs.size() + 1);
    std::size_t glyf = 8;
    starts.push_back(static_cast<std::uint32_t>(glyf));
    glyf += (fieldBits + 7) / 8;
    for (const TrimmedGlyph& g : font.glyphs) {
        starts.push_back(static_cast<std::uint32_t>(glyf));
        glyf += (fieldBits + dotsOf(g) + 7) / 8;
    }
    const bool longOffsets = starts.back() > 0xFFFF;

    std::string& buffer = sink.buffer();
    const std::size_t cmapRoom = 16 + 20 * font.glyphs.size(); // at most: a map a glyph
    buffer.reserve(buffer.size() + 64 + cmapRoom + 4 * starts.size() + 12 + glyf);
    Bytes out(buffer);
    writeHead(out, font, f, longOffsets);
    writeCmaps(out, cmapsOf(font.glyphs));
    const std::size_t loca = beginTable(out, "loca");
    out.u32(static_cast<std::uint32_t>(starts.size()));
    for (std::uint32_t s : starts)
        longOffsets ? out.u32(s) : out.u16(s);
    out.alignTo4();
    endTable(out, loca);
    const std::size_t glyfStart = beginTable(out, "glyf");
    std::uint8_t* const data = out.grow(glyf - 8) - 8; // at the table's start
    const auto encode = [&](const TrimmedGlyph& g, std::size_t at) {
        BitWriter bits(data + at);
        bits.put(static_cast<std::uint32_t>(g.advance), f.advance);
        bits.putSigned(g.left, f.xy);
        bits.putSigned(g.bottom, f.xy);
        bits.put(static_cast<std::uint32_t>(g.width), f.wh);
        bits.put(static_cast<std::uint32_t>(g.height), f.wh);
        // The box's dots row after row, as the trimmed glyph holds them.
        bits.putBytes(g.bits, dotsOf(g));
    };
    encode(TrimmedGlyph {}, starts.front());
    for (std::size_t i = 0; i < font.glyphs.size(); ++i)
        encode(font.glyphs[i], starts[i + 1]);
    endTable(out, glyfStart);
    return parts::finish(sink);
}

} // namespace quorvel::writers
