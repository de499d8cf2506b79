// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/run/glyphrun.h"
#include "glyph/write/blocktext.h"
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
//
// Every table's length follows from the glyphs, so each is written in one
// piece into room of its length, and the glyphs' data a slice at a time,
// all into room that is never cleared first and handed on a block at a time.
namespace quorvel::writers {
namespace {

using namespace lvglparts;
using parts::signedBits;
using parts::unsignedBits;

// Little-endian numbers written one after the other from p.
class Numbers {
public:
    explicit Numbers(char* p)
        : m_p(p)
    {
    }
    void u8(unsigned v) { *m_p++ = static_cast<char>(v & 0xFF); }
    void u16(unsigned v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void s16(int v) { u16(static_cast<unsigned>(v) & 0xFFFF); }
    void zeros(std::size_t n)
    {
        std::memset(m_p, 0, n);
        m_p += n;
    }
    // A table's start: its length, then its name.
    void table(std::size_t bytes, const char (&name)[5])
    {
        u32(static_cast<std::uint32_t>(bytes));
        m_p = std::copy_n(name, 4, m_p);
    }
    char* end() const { return m_p; }

private:
    char* m_p;
};

// What write(p) puts from p on, into room for `room` bytes at the text's end.
template <typename Write> void appendWritten(BlockText& text, std::size_t room, Write write)
{
    text.wrote(write(text.room(room)));
}

constexpr std::size_t padded4(std::size_t n)
{
    return (n + 3) / 4 * 4;
}

// The widths of a glyph's fields in glyf: at most 15 bits of advance (a
// box's advance is at most 32,767), 16 each of x and y and 7 each of width
// and height (at most 64), so that they fit one word together.
struct Fields {
    int xy = 1, wh = 1, advance = 1;
    int bits() const { return advance + 2 * xy + 2 * wh; }
};

// A glyph's fields as one word from bit 63 down: advance, x, y, width and
// height, each its value's low bits, with the masks of the fields found once.
class FieldWord {
public:
    explicit FieldWord(const Fields& f)
        : m_xy(f.xy)
        , m_wh(f.wh)
        , m_bits(f.bits())
        , m_advance(maskOf(f.advance))
        , m_place(maskOf(f.xy))
    {
    }
    std::uint64_t of(const GlyphBox& g) const
    {
        std::uint64_t word = low(g.advance, m_advance);
        word = word << m_xy | low(g.left, m_place);
        word = word << m_xy | low(g.bottom, m_place);
        // The field of the widths and heights holds the largest of them.
        word = word << m_wh | g.width;
        word = word << m_wh | g.height;
        return word << (64 - m_bits);
    }
    int bits() const { return m_bits; }

private:
    static std::uint64_t maskOf(int bits) { return (std::uint64_t { 1 } << bits) - 1; }
    static std::uint64_t low(int v, std::uint64_t mask) { return static_cast<std::uint64_t>(v) & mask; }
    int m_xy, m_wh, m_bits;
    std::uint64_t m_advance, m_place;
};

// What the head says of the glyphs, found in one pass: the widths of their
// fields, and the lowest and highest of their dots.
struct Measures {
    Fields fields;
    int lowest = 0, highest = 0;
};

Measures measuresOf(const std::vector<GlyphBox>& glyphs)
{
    int leastXy = 0, mostXy = 0, mostWh = 0, mostAdvance = 0;
    Measures m;
    for (const GlyphBox& g : glyphs) {
        leastXy = std::min({ leastXy, int { g.left }, int { g.bottom } });
        mostXy = std::max({ mostXy, int { g.left }, int { g.bottom } });
        mostWh = std::max({ mostWh, int { g.width }, int { g.height } });
        mostAdvance = std::max(mostAdvance, int { g.advance });
        if (g.width > 0) {
            m.lowest = std::min(m.lowest, int { g.bottom });
            m.highest = std::max(m.highest, g.top());
        }
    }
    // A field's width grows with its values' size, so the extremes decide it.
    m.fields.xy = std::max({ 1, signedBits(leastXy), signedBits(mostXy) });
    m.fields.wh = std::max(1, unsignedBits(mostWh));
    m.fields.advance = std::max(1, unsignedBits(mostAdvance));
    return m;
}

// Bytes of one glyph's data in glyf: its fields and its dots, from a byte's start.
std::size_t glyphBytes(const GlyphBox& g, const Fields& f)
{
    return (static_cast<std::size_t>(f.bits()) + g.dots() + 7) / 8;
}

constexpr std::size_t kHeadBytes = 48;

void writeHead(BlockText& out, const GlyphBoxes& font, const Measures& m, bool longOffsets)
{
    const Fields& f = m.fields;
    appendWritten(out, kHeadBytes, [&](char* p) {
        Numbers n(p);
        n.table(kHeadBytes, "head");
        n.u32(1); // version
        n.u16(3); // tables after this one: cmap, loca, glyf (no kern)
        n.u16(static_cast<unsigned>(font.lineHeight()));
        n.u16(static_cast<unsigned>(font.ascent()));
        n.s16(-font.descent());
        n.u16(static_cast<unsigned>(font.ascent())); // typographic ascent, descent and line gap
        n.s16(-font.descent());
        n.u16(0);
        n.s16(m.lowest);
        n.s16(m.highest);
        n.u16(0); // default advance: every glyph has its own
        n.u16(0); // kerning scale
        n.u8(longOffsets ? 1 : 0);
        n.u8(font.boxes().size() + 1 > 256 ? 1 : 0); // glyph ids of two bytes
        n.u8(0); // advances in whole dots
        n.u8(1); // bits a dot
        n.u8(static_cast<unsigned>(f.xy));
        n.u8(static_cast<unsigned>(f.wh));
        n.u8(static_cast<unsigned>(f.advance));
        n.u8(0); // no compression
        n.u8(0); // no subpixels
        n.u8(0);
        n.s16(-1); // underline: the row under the baseline, one dot thick
        n.u16(1);
        return n.end();
    });
}

// The maps, 16 bytes each, then the sparse maps' lists, each padded to four bytes.
void writeCmaps(BlockText& out, const std::vector<Cmap>& maps)
{
    const std::size_t head = 12 + 16 * maps.size();
    std::size_t bytes = head;
    for (const Cmap& m : maps)
        bytes += padded4(2 * m.offsets.size());
    appendWritten(out, bytes, [&](char* p) {
        Numbers n(p);
        n.table(bytes, "cmap");
        n.u32(static_cast<std::uint32_t>(maps.size()));
        std::size_t data = head;
        for (const Cmap& m : maps) {
            const bool sparse = m.type == CmapType::SparseTiny;
            n.u32(sparse ? static_cast<std::uint32_t>(data) : 0);
            n.u32(static_cast<std::uint32_t>(m.rangeStart));
            n.u16(m.rangeLength);
            n.u16(m.glyphIdStart);
            n.u16(static_cast<unsigned>(m.offsets.size()));
            n.u8(static_cast<unsigned>(m.type));
            n.u8(0);
            data += padded4(2 * m.offsets.size());
        }
        for (const Cmap& m : maps) {
            for (std::uint16_t o : m.offsets)
                n.u16(o);
            n.zeros(padded4(2 * m.offsets.size()) - 2 * m.offsets.size());
        }
        return n.end();
    });
}

// Where each glyph's data begins, counted from the glyf table's start:
// glyph 0 (LVGL's "no glyph") first, then the font's. Returns where the
// font's glyphs of each slice begin, and the table's end.
std::vector<std::size_t> writeLoca(BlockText& out, const GlyphBoxes& font, const Fields& f, bool longOffsets)
{
    std::vector<std::size_t> slices;
    slices.reserve(font.boxes().size() / OutputSink::kSlice + 2);
    const std::size_t ids = font.boxes().size() + 1;
    const std::size_t list = ids * (longOffsets ? 4 : 2);
    const std::size_t bytes = 12 + padded4(list);
    appendWritten(out, bytes, [&](char* p) {
        Numbers n(p);
        n.table(bytes, "loca");
        n.u32(static_cast<std::uint32_t>(ids));
        const auto put = [&](std::size_t at) {
            longOffsets ? n.u32(static_cast<std::uint32_t>(at)) : n.u16(static_cast<unsigned>(at));
        };
        std::size_t at = 8;
        put(at);
        at += glyphBytes(GlyphBox {}, f);
        std::size_t sliceLeft = 0;
        for (const GlyphBox& g : font.boxes()) {
            if (sliceLeft-- == 0) {
                slices.push_back(at);
                sliceLeft = OutputSink::kSlice - 1;
            }
            put(at);
            at += glyphBytes(g, f);
        }
        slices.push_back(at);
        n.zeros(padded4(list) - list);
        return n.end();
    });
    return slices;
}

// Room a glyph's data needs past its end: its last word is stored whole.
constexpr std::size_t kWordSlack = sizeof(std::uint64_t);

// One glyph's data at p: its advance, box and dots as one stream of bits,
// the dots put by putDots(bits) straight after the fields; returns its end.
template <typename PutDots>
char* writeGlyph(char* p, const GlyphBox& g, const FieldWord& fields, PutDots putDots)
{
    HighFirstBits bits(reinterpret_cast<std::uint8_t*>(p));
    bits.put(fields.of(g), fields.bits());
    putDots(bits);
    return reinterpret_cast<char*>(bits.finish());
}

} // namespace

bool lvglBinary(const GlyphRun& run, const FormatOptions& options, OutputSink& sink)
{
    const GlyphBoxes font(run, options.proportional);
    const std::vector<GlyphBox>& glyphs = font.boxes();
    checkGlyphCount(glyphs.size(), "lvgl-bin");
    const Measures measures = measuresOf(glyphs);
    const Fields& f = measures.fields;
    const std::size_t n = glyphs.size();

    // The glyf table's length, and where its last glyph begins.
    std::size_t glyf = 8 + glyphBytes(GlyphBox {}, f), last = 8;
    for (const GlyphBox& g : glyphs) {
        last = glyf;
        glyf += glyphBytes(g, f);
    }
    const bool longOffsets = last > 0xFFFF;

    const FieldWord fields(f);
    BlockText out(sink);
    writeHead(out, font, measures, longOffsets);
    writeCmaps(out, cmapsOf(glyphs));
    const std::vector<std::size_t> slices = writeLoca(out, font, f, longOffsets);
    // The last table, unpadded: its length, its name and glyph 0, then the
    // font's glyphs a slice at a time.
    appendWritten(out, 8 + glyphBytes(GlyphBox {}, f) + kWordSlack, [&](char* p) {
        Numbers head(p);
        head.table(glyf, "glyf");
        return writeGlyph(head.end(), GlyphBox {}, fields, [](HighFirstBits&) {});
    });
    for (std::size_t s = 0, first = 0; first < n && !out.failed(); ++s, first += OutputSink::kSlice) {
        const std::size_t end = std::min(n, first + OutputSink::kSlice);
        appendWritten(out, slices[s + 1] - slices[s] + kWordSlack, [&](char* p) {
            for (std::size_t i = first; i < end; ++i)
                p = writeGlyph(p, glyphs[i], fields, [&](HighFirstBits& bits) { font.putDots(i, bits); });
            return p;
        });
    }
    return out.finish();
}

} // namespace quorvel::writers
