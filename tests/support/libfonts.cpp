// SPDX-License-Identifier: GPL-3.0-or-later
#include "libfonts.h"

#include <cstring>
#include <regex>

namespace quorvel::test {
namespace {

struct Malformed {
    std::string what;
};

void require(bool ok, const std::string& what)
{
    if (!ok)
        throw Malformed { what };
}

std::string hex(char32_t c)
{
    char b[16];
    std::snprintf(b, sizeof b, "U+%04X", static_cast<unsigned>(c));
    return b;
}

// ---- u8g2 ----------------------------------------------------------------

// Bits from least significant first, as u8g2 reads a glyph.
class LowBits {
public:
    LowBits(std::span<const std::uint8_t> bytes, std::size_t at)
        : m_bytes(bytes)
        , m_bit(at * 8)
    {
    }
    unsigned take(int n)
    {
        unsigned v = 0;
        for (int i = 0; i < n; ++i, ++m_bit) {
            require(m_bit / 8 < m_bytes.size(), "glyph bits run past the font");
            v |= static_cast<unsigned>(m_bytes[m_bit / 8] >> (m_bit % 8) & 1) << i;
        }
        return v;
    }
    int takeSigned(int n) { return static_cast<int>(take(n)) - (1 << (n - 1)); }
    std::size_t byte() const { return (m_bit + 7) / 8; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_bit;
};

struct U8g2Header {
    int clear, lit, w, h, x, y, d;
    std::size_t upperA, lowerA, unicode;
};

unsigned word(std::span<const std::uint8_t> f, std::size_t at)
{
    require(at + 1 < f.size(), "a word past the font's end");
    return static_cast<unsigned>(f[at] << 8 | f[at + 1]);
}

// Where a glyph's bits begin, found as u8g2 finds them; 0 when there is none.
std::size_t u8g2Find(std::span<const std::uint8_t> f, const U8g2Header& h, char32_t code)
{
    std::size_t p = 23;
    if (code <= 0xFF) {
        p += code >= 'a' ? h.lowerA : code >= 'A' ? h.upperA : 0;
        for (;;) {
            require(p + 1 < f.size(), "the glyphs up to U+00FF have no end");
            if (f[p + 1] == 0)
                return 0;
            if (f[p] == code)
                return p + 2;
            p += f[p + 1];
        }
    }
    std::size_t table = 23 + h.unicode;
    p = table;
    unsigned last = 0;
    do {
        p += word(f, table);
        last = word(f, table + 2);
        table += 4;
    } while (last < code);
    for (;;) {
        const unsigned e = word(f, p);
        if (e == 0)
            return 0;
        if (e == code)
            return p + 3;
        require(p + 2 < f.size() && f[p + 2] > 0, "a glyph of no length");
        p += f[p + 2];
    }
}

LibGlyph u8g2Glyph(std::span<const std::uint8_t> f, const U8g2Header& h, std::size_t at, std::size_t end)
{
    LowBits bits(f, at);
    LibGlyph g;
    g.width = static_cast<int>(bits.take(h.w));
    g.height = static_cast<int>(bits.take(h.h));
    g.left = bits.takeSigned(h.x);
    g.bottom = bits.takeSigned(h.y);
    g.advance = bits.takeSigned(h.d);
    g.rows.assign(static_cast<std::size_t>(g.height), std::string(static_cast<std::size_t>(g.width), '.'));
    if (g.width == 0)
        return g;
    int x = 0, y = 0;
    const auto run = [&](unsigned n, bool lit) {
        for (unsigned k = 0; k < n; ++k) {
            require(y < g.height, "runs past the glyph's box");
            if (lit)
                g.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
            if (++x == g.width) {
                x = 0;
                ++y;
            }
        }
    };
    while (y < g.height) {
        const unsigned a = bits.take(h.clear), b = bits.take(h.lit);
        do {
            run(a, false);
            run(b, true);
        } while (bits.take(1) == 1);
    }
    require(bits.byte() <= end, "glyph bits run past the glyph's length");
    return g;
}

LibFont u8g2Font(std::span<const std::uint8_t> f)
{
    require(f.size() >= 23 + 4, "shorter than a header");
    const U8g2Header h { f[2], f[3], f[4], f[5], f[6], f[7], f[8], word(f, 17), word(f, 19), word(f, 21) };
    LibFont font;
    font.ascent = static_cast<std::int8_t>(f[13]);
    font.descent = -static_cast<std::int8_t>(f[14]);
    require(f[15] == f[13] && f[16] == f[14], "the extended text heights differ from the text's");
    const auto add = [&](char32_t code, std::size_t record, std::size_t bitsAt, std::size_t length) {
        require(u8g2Find(f, h, code) == bitsAt, hex(code) + " is not found where it is");
        require(font.glyphs.find(code) == font.glyphs.end(), hex(code) + " twice");
        font.glyphs[code] = u8g2Glyph(f, h, bitsAt, record + length);
    };
    std::size_t p = 23;
    char32_t previous = 0;
    for (; f[p + 1] != 0; p += f[p + 1]) {
        require(f[p] > previous || p == 23, "glyphs up to U+00FF out of order");
        previous = f[p];
        add(f[p], p, p + 2, f[p + 1]);
    }
    p += 2;
    require(p == 23 + h.unicode, "the jump table does not follow the glyphs up to U+00FF");
    p += word(f, p); // the first entry leads past the table
    for (unsigned e; (e = word(f, p)) != 0; p += f[p + 2]) {
        require(e > 0xFF && e > previous, "glyphs above U+00FF out of order");
        previous = e;
        add(e, p, p + 3, f[p + 2]);
    }
    require(p + 2 == f.size(), "bytes after the end");
    return font;
}

// ---- LVGL ----------------------------------------------------------------

// Bits from most significant first, as LVGL reads a binary glyph and a bitmap.
class HighBits {
public:
    HighBits(std::span<const std::uint8_t> bytes, std::size_t at)
        : m_bytes(bytes)
        , m_bit(at * 8)
    {
    }
    unsigned take(int n)
    {
        unsigned v = 0;
        for (int i = 0; i < n; ++i, ++m_bit) {
            require(m_bit / 8 < m_bytes.size(), "bits run past the end");
            v = v << 1 | (m_bytes[m_bit / 8] >> (7 - m_bit % 8) & 1);
        }
        return v;
    }
    int takeSigned(int n)
    {
        const unsigned v = take(n);
        return v >> (n - 1) ? static_cast<int>(v) - (1 << n) : static_cast<int>(v);
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_bit;
};

void readDots(LibGlyph& g, HighBits& bits)
{
    g.rows.assign(static_cast<std::size_t>(g.height), std::string(static_cast<std::size_t>(g.width), '.'));
    for (auto& row : g.rows)
        for (char& dot : row)
            dot = bits.take(1) ? '#' : '.';
}

struct LvCmap {
    std::uint32_t start = 0, length = 0, firstId = 0;
    int type = 0;
    std::vector<std::uint16_t> list;
};

// A code point's glyph id as LVGL finds it: the first map whose range holds
// it decides; 0 for none.
std::uint32_t lvglGlyphId(const std::vector<LvCmap>& maps, char32_t code)
{
    for (const LvCmap& m : maps) {
        const std::uint32_t rcp = code - m.start;
        if (code < m.start || rcp >= m.length)
            continue;
        if (m.type == 2)
            return m.firstId + rcp;
        require(m.type == 3, "a map of a kind not written here");
        // The list is searched by halves, so it must be sorted.
        std::size_t low = 0, high = m.list.size();
        while (low < high) {
            const std::size_t mid = (low + high) / 2;
            if (m.list[mid] < rcp)
                low = mid + 1;
            else
                high = mid;
        }
        return low < m.list.size() && m.list[low] == rcp ? m.firstId + static_cast<std::uint32_t>(low) : 0;
    }
    return 0;
}

// Every code point the maps name, with its glyph as LVGL finds it.
template <class GlyphOfId>
void lvglGlyphs(LibFont& font, const std::vector<LvCmap>& maps, GlyphOfId glyphOfId)
{
    for (const LvCmap& m : maps) {
        std::vector<char32_t> codes;
        if (m.type == 2)
            for (std::uint32_t k = 0; k < m.length; ++k)
                codes.push_back(m.start + k);
        else
            for (std::uint16_t o : m.list)
                codes.push_back(m.start + o);
        for (char32_t c : codes) {
            const std::uint32_t id = lvglGlyphId(maps, c);
            require(id != 0, hex(c) + " maps to no glyph");
            require(font.glyphs.find(c) == font.glyphs.end(), hex(c) + " twice");
            font.glyphs[c] = glyphOfId(id);
        }
    }
}

std::uint32_t le(std::span<const std::uint8_t> f, std::size_t at, int bytes)
{
    require(at + static_cast<std::size_t>(bytes) <= f.size(), "a number past the file's end");
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | f[at + static_cast<std::size_t>(i)];
    return v;
}

std::size_t table(std::span<const std::uint8_t> f, std::size_t at, const char* name)
{
    require(at + 8 <= f.size() && std::memcmp(f.data() + at + 4, name, 4) == 0,
        std::string("no ") + name + " table");
    const std::size_t length = le(f, at, 4);
    require(length % 4 == 0 || std::strcmp(name, "glyf") == 0, std::string(name) + " not aligned to 4");
    return length;
}

LibFont lvglBinary(std::span<const std::uint8_t> f)
{
    LibFont font;
    const std::size_t head = table(f, 0, "head");
    const std::size_t h = 8;
    font.ascent = static_cast<int>(le(f, h + 8, 2));
    font.descent = -static_cast<std::int16_t>(le(f, h + 10, 2));
    const bool longOffsets = f[h + 26] == 1;
    require(f[h + 29] == 1, "not 1 bit a dot");
    require(f[h + 28] == 0, "advances with fractions");
    require(f[h + 33] == 0, "compressed");
    const int xy = f[h + 30], wh = f[h + 31], adv = f[h + 32];

    const std::size_t cmap = head;
    const std::size_t cmapLength = table(f, cmap, "cmap");
    std::vector<LvCmap> maps(le(f, cmap + 8, 4));
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const std::size_t s = cmap + 12 + 16 * i;
        LvCmap& m = maps[i];
        m.start = le(f, s + 4, 4);
        m.length = le(f, s + 8, 2);
        m.firstId = le(f, s + 10, 2);
        m.type = f[s + 14];
        const std::size_t entries = le(f, s + 12, 2);
        if (m.type == 3)
            for (std::size_t k = 0; k < entries; ++k)
                m.list.push_back(static_cast<std::uint16_t>(le(f, cmap + le(f, s, 4) + 2 * k, 2)));
    }
    const std::size_t loca = cmap + cmapLength;
    const std::size_t locaLength = table(f, loca, "loca");
    const std::size_t count = le(f, loca + 8, 4);
    const std::size_t glyf = loca + locaLength;
    const std::size_t glyfLength = table(f, glyf, "glyf");
    require(glyf + glyfLength == f.size(), "bytes after glyf");
    lvglGlyphs(font, maps, [&](std::uint32_t id) {
        require(id < count, "a glyph id past loca");
        const std::size_t at = glyf + le(f, loca + 12 + id * (longOffsets ? 4 : 2), longOffsets ? 4 : 2);
        HighBits bits(f.subspan(0, glyf + glyfLength), at);
        LibGlyph g;
        g.advance = static_cast<int>(bits.take(adv));
        g.left = bits.takeSigned(xy);
        g.bottom = bits.takeSigned(xy);
        g.width = static_cast<int>(bits.take(wh));
        g.height = static_cast<int>(bits.take(wh));
        readDots(g, bits);
        return g;
    });
    return font;
}

// The text between "NAME... = {" and the "};" that ends it.
std::string initialiser(const std::string& source, const std::string& name)
{
    const std::size_t at = source.find(" " + name + "[");
    require(at != std::string::npos, "no array " + name);
    const std::size_t open = source.find('{', at);
    const std::size_t close = source.find("\n};", open);
    require(open != std::string::npos && close != std::string::npos, "array " + name + " not closed");
    return source.substr(open + 1, close - open);
}

std::string withoutComments(std::string s)
{
    for (std::size_t at; (at = s.find("/*")) != std::string::npos;)
        s.erase(at, s.find("*/", at) + 2 - at);
    return s;
}

std::vector<std::uint32_t> numbers(const std::string& text)
{
    std::vector<std::uint32_t> out;
    static const std::regex number("0x[0-9A-Fa-f]+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        out.push_back(static_cast<std::uint32_t>(std::stoul(it->str(), nullptr, 16)));
    return out;
}

int field(const std::string& text, const std::string& name)
{
    const std::regex re("\\." + name + " = (-?[0-9]+)");
    std::smatch m;
    require(std::regex_search(text, m, re), "no ." + name);
    return std::stoi(m[1]);
}

LibFont lvglSource(const std::string& source, const std::string& name)
{
    LibFont font;
    const std::vector<std::uint8_t> bitmaps = cArrayBytes(source, name + "_bitmaps");
    const std::string fontPart = source.substr(source.find("const lv_font_t " + name));
    const int lineHeight = field(fontPart, "line_height");
    font.descent = field(fontPart, "base_line");
    font.ascent = lineHeight - font.descent;
    require(source.find(".bpp = 1,") != std::string::npos, "not 1 bit a dot");

    std::vector<LibGlyph> descriptions;
    std::vector<std::size_t> starts;
    const std::string glyphs = initialiser(source, name + "_glyphs");
    for (std::size_t at = glyphs.find("{."); at != std::string::npos; at = glyphs.find("{.", at + 1)) {
        const std::string d = glyphs.substr(at, glyphs.find('}', at) - at);
        LibGlyph g;
        starts.push_back(static_cast<std::size_t>(field(d, "bitmap_index")));
        g.advance = (field(d, "adv_w") + 8) >> 4; // 1/16 dot, rounded as LVGL does
        g.width = field(d, "box_w");
        g.height = field(d, "box_h");
        g.left = field(d, "ofs_x");
        g.bottom = field(d, "ofs_y");
        descriptions.push_back(g);
    }
    std::vector<LvCmap> maps;
    if (source.find("_cmaps[]") != std::string::npos) {
        const std::string list = initialiser(source, name + "_cmaps");
        for (std::size_t at = list.find("{."); at != std::string::npos; at = list.find("{.", at + 1)) {
            const std::string c = list.substr(at, list.find('}', at) - at);
            LvCmap m;
            m.start = static_cast<std::uint32_t>(field(c, "range_start"));
            m.length = static_cast<std::uint32_t>(field(c, "range_length"));
            m.firstId = static_cast<std::uint32_t>(field(c, "glyph_id_start"));
            m.type = c.find("SPARSE_TINY") != std::string::npos ? 3
                : c.find("FORMAT0_TINY") != std::string::npos   ? 2
                                                                : -1;
            std::smatch listName;
            if (std::regex_search(c, listName, std::regex("\\.unicode_list = ([A-Za-z_0-9]+)"))
                && listName[1] != "NULL")
                for (std::uint32_t v : numbers(initialiser(source, listName[1])))
                    m.list.push_back(static_cast<std::uint16_t>(v));
            require(m.list.size() == static_cast<std::size_t>(field(c, "list_length")), "list_length");
            maps.push_back(m);
        }
    }
    lvglGlyphs(font, maps, [&](std::uint32_t id) {
        require(id < descriptions.size(), "a glyph id past the descriptions");
        LibGlyph g = descriptions[id];
        HighBits bits(bitmaps, starts[id]);
        readDots(g, bits);
        return g;
    });
    return font;
}

template <class Decode> LibFont guarded(Decode decode)
{
    try {
        return decode();
    } catch (const Malformed& m) {
        LibFont f;
        f.error = m.what;
        return f;
    }
}

} // namespace

LibFont decodeU8g2(std::span<const std::uint8_t> font)
{
    return guarded([&] { return u8g2Font(font); });
}

LibFont decodeLvglBinary(std::span<const std::uint8_t> file)
{
    return guarded([&] { return lvglBinary(file); });
}

LibFont decodeLvglSource(const std::string& source, const std::string& name)
{
    return guarded([&] { return lvglSource(source, name); });
}

std::vector<std::uint8_t> cArrayBytes(const std::string& source, const std::string& name)
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t v : numbers(withoutComments(initialiser(source, name))))
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

std::vector<std::string> drawString(const LibFont& font, std::u32string_view text, std::string& error)
{
    std::size_t width = 0;
    for (char32_t c : text) {
        const auto it = font.glyphs.find(c);
        if (it == font.glyphs.end()) {
            error += "no glyph for " + hex(c) + "; ";
            return {};
        }
        width += static_cast<std::size_t>(it->second.advance);
    }
    std::vector<std::string> canvas(
        static_cast<std::size_t>(font.ascent + font.descent), std::string(width, '.'));
    int pen = 0;
    for (char32_t c : text) {
        const LibGlyph& g = font.glyphs.at(c);
        const int top = font.ascent - (g.bottom + g.height);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                if (g.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '#')
                    continue;
                const int cx = pen + g.left + x, cy = top + y;
                if (cx < 0 || cy < 0 || cx >= static_cast<int>(width)
                    || cy >= static_cast<int>(canvas.size())) {
                    error += "a dot of " + hex(c) + " outside the line; ";
                    continue;
                }
                canvas[static_cast<std::size_t>(cy)][static_cast<std::size_t>(cx)] = '#';
            }
        pen += g.advance;
    }
    return canvas;
}

} // namespace quorvel::test
