// SPDX-License-Identifier: GPL-3.0-or-later
#include "testttf.h"

#include <cstdint>
#include <map>

namespace quorvel::test {
namespace {

class Bytes {
public:
    void u16(unsigned v)
    {
        m_s += static_cast<char>(v >> 8 & 0xFF);
        m_s += static_cast<char>(v & 0xFF);
    }
    void u32(std::uint32_t v)
    {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    void i16(int v) { u16(static_cast<unsigned>(v) & 0xFFFF); }
    void raw(const std::string& s) { m_s += s; }
    void pad4()
    {
        while (m_s.size() % 4)
            m_s += '\0';
    }
    std::size_t size() const { return m_s.size(); }
    const std::string& str() const { return m_s; }

private:
    std::string m_s;
};

constexpr int kEm = 1024, kAscent = 896, kDescent = 128;

} // namespace

std::string syntheticTtf(const std::vector<TtfGlyph>& glyphs)
{
    const unsigned count = static_cast<unsigned>(glyphs.size()) + 1; // glyph 0 is .notdef, empty
    std::map<std::string, std::string> tables;

    Bytes glyf, loca;
    loca.u32(0), loca.u32(0); // .notdef has no outline
    for (const TtfGlyph& g : glyphs) {
        if (g.broken) {
            // Claims 200 contours whose end points run past the record.
            glyf.i16(200);
            glyf.i16(0), glyf.i16(0), glyf.i16(kEm), glyf.i16(kAscent);
            glyf.u16(0xFFFF);
        } else {
            glyf.i16(1); // one contour
            glyf.i16(g.xMin), glyf.i16(g.yMin), glyf.i16(g.xMax), glyf.i16(g.yMax);
            glyf.u16(3); // its last point
            glyf.u16(0); // no instructions
            for (int p = 0; p < 4; ++p)
                glyf.raw(std::string(1, '\x01')); // on the curve, 16-bit deltas
            // Clockwise: (xMin,yMin) (xMin,yMax) (xMax,yMax) (xMax,yMin).
            const int xs[4] = { g.xMin, g.xMin, g.xMax, g.xMax }, ys[4] = { g.yMin, g.yMax, g.yMax, g.yMin };
            for (int p = 0, last = 0; p < 4; last = xs[p++])
                glyf.i16(xs[p] - last);
            for (int p = 0, last = 0; p < 4; last = ys[p++])
                glyf.i16(ys[p] - last);
        }
        glyf.pad4();
        loca.u32(static_cast<std::uint32_t>(glyf.size()));
    }
    tables["glyf"] = glyf.str();
    tables["loca"] = loca.str();

    Bytes head;
    head.u32(0x00010000), head.u32(0x00010000), head.u32(0), head.u32(0x5F0F3CF5);
    head.u16(0x000B), head.u16(kEm);
    for (int i = 0; i < 4; ++i)
        head.u32(0); // created, modified
    head.i16(0), head.i16(-kDescent), head.i16(kEm), head.i16(kAscent);
    head.u16(0), head.u16(8), head.i16(2), head.i16(1), head.i16(0);
    tables["head"] = head.str();

    Bytes hhea;
    hhea.u32(0x00010000), hhea.i16(kAscent), hhea.i16(-kDescent), hhea.i16(0);
    hhea.u16(kEm), hhea.i16(0), hhea.i16(0), hhea.i16(kEm);
    hhea.i16(1), hhea.i16(0), hhea.i16(0);
    for (int i = 0; i < 4; ++i)
        hhea.i16(0);
    hhea.i16(0), hhea.u16(count);
    tables["hhea"] = hhea.str();

    Bytes maxp;
    maxp.u32(0x00010000), maxp.u16(count), maxp.u16(64), maxp.u16(4);
    maxp.u16(0), maxp.u16(0), maxp.u16(2);
    for (int i = 0; i < 8; ++i)
        maxp.u16(0);
    tables["maxp"] = maxp.str();

    Bytes hmtx;
    for (unsigned i = 0; i < count; ++i) {
        hmtx.u16(kEm);
        hmtx.i16(i == 0 ? 0 : glyphs[i - 1].xMin);
    }
    tables["hmtx"] = hmtx.str();

    Bytes cmap;
    cmap.u16(0), cmap.u16(1), cmap.u16(3), cmap.u16(10), cmap.u32(12);
    std::map<char32_t, unsigned> order;
    for (unsigned i = 0; i < glyphs.size(); ++i)
        order[glyphs[i].character] = i + 1;
    cmap.u16(12), cmap.u16(0), cmap.u32(16 + 12 * static_cast<std::uint32_t>(order.size())), cmap.u32(0);
    cmap.u32(static_cast<std::uint32_t>(order.size()));
    for (const auto& [c, id] : order)
        cmap.u32(c), cmap.u32(c), cmap.u32(id);
    tables["cmap"] = cmap.str();

    Bytes font;
    const unsigned n = static_cast<unsigned>(tables.size());
    unsigned power = 1, log = 0;
    while (power * 2 <= n)
        power *= 2, ++log;
    font.u32(0x00010000), font.u16(n), font.u16(power * 16), font.u16(log), font.u16(n * 16 - power * 16);
    // The glyph outlines go last, as in most fonts, so that a file cut short
    // loses them while its other tables are whole.
    std::vector<std::string> fileOrder;
    for (const auto& entry : tables)
        if (entry.first != "glyf")
            fileOrder.push_back(entry.first);
    fileOrder.push_back("glyf");
    std::map<std::string, std::uint32_t> offsets;
    std::uint32_t offset = 12 + 16 * n;
    for (const std::string& tag : fileOrder) {
        offsets[tag] = offset;
        offset += static_cast<std::uint32_t>((tables[tag].size() + 3) / 4 * 4);
    }
    for (const auto& [tag, data] : tables) { // std::map keeps the tags sorted, as the directory must be
        font.raw(tag);
        font.u32(0); // checksums are not checked by FreeType
        font.u32(offsets[tag]), font.u32(static_cast<std::uint32_t>(data.size()));
    }
    for (const std::string& tag : fileOrder) {
        font.raw(tables[tag]);
        font.pad4();
    }
    return font.str();
}

} // namespace quorvel::test
