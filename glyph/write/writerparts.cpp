// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/writerparts.h"

#include "glyph/run/glyphrun.h"

#include "glyph/layout/layout.h"
#include "glyph/text/textunits.h"
#include "platform/cp936.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "quorvel/version.h"

namespace quorvel::writers::parts {
namespace {

// A data line's number, kItemWidth chars, its upper-case digits as the
// tables have always had them.
constexpr NumberItems dataItems(std::string_view prefix, std::string_view suffix)
{
    if (prefix.size() + 2 + suffix.size() != kItemWidth)
        throw "an item is kItemWidth chars"; // at compile time
    return numberItems(prefix, suffix, text::kHexDigits);
}

// "HH" for every byte value.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
    std::array<std::array<char, 2>, 256> t {};
    for (std::size_t v = 0; v < 256; ++v)
        t[v] = { text::kHexDigits[v >> 4], text::kHexDigits[v & 0xF] };
    return t;
}();

bool isControl(char32_t c)
{
    return c < 0x20 || c == 0x7F;
}

} // namespace

constexpr NumberItems kHexItems = dataItems("0x", ",");
constexpr NumberItems kA51Items = dataItems("0", "H,");

Slices::Slices(const BitmapRun& run, const Layout& layout)
    : m_run(run)
    , m_layout(layout)
    , m_glyphBytes(encodedBytes(run.glyphSize(), layout.scan))
    , m_halfBytes(encodedBytes(run.halfSize(), layout.scan))
{
}

std::span<const std::uint8_t> Slices::images(std::size_t first, std::size_t count)
{
    const std::size_t bytes = m_run.imageBytes(first, count);
    if (m_images.size() < bytes)
        m_images.resize(bytes);
    m_run.lookup(first, count, std::span(m_images.data(), bytes));
    return { m_images.data(), bytes };
}

std::size_t Slices::sliceBytes(std::size_t first, std::size_t count) const
{
    if (first > m_run.size() || count > m_run.size() - first)
        throw std::out_of_range("Slices: range beyond the characters");
    if (!m_run.mixed())
        return count * m_glyphBytes;
    std::size_t bytes = 0;
    for (std::size_t i = first; i < first + count; ++i)
        bytes += bytesOf(i);
    return bytes;
}

bool Slices::imageRowsAreEncoded() const
{
    // The font's own layout with no bits past the edge: the image rows are the bytes.
    return m_layout == kImageLayout && m_run.glyphSize().width % 8 == 0 && m_run.halfSize().width % 8 == 0;
}

void Slices::encodeInto(std::size_t first, std::size_t count, std::uint8_t* p) const
{
    // Encoded straight from where the run found each glyph.
    for (std::size_t i = first; i < first + count; ++i) {
        const std::size_t n = bytesOf(i);
        encodeGlyph(m_run.glyph(i), m_run.glyphSize(i), m_layout, std::span(p, n));
        p += n;
    }
}

std::span<const std::uint8_t> Slices::encoded(std::size_t first, std::size_t count)
{
    if (imageRowsAreEncoded())
        return images(first, count);
    const std::size_t bytes = sliceBytes(first, count);
    if (m_encoded.size() < bytes)
        m_encoded.resize(bytes);
    encodeInto(first, count, m_encoded.data());
    return { m_encoded.data(), bytes };
}

void Slices::appendEncoded(std::size_t first, std::size_t count, std::string& out) const
{
    const std::size_t bytes = sliceBytes(first, count);
    appendWritten(out, bytes, [&](char* p) {
        const auto at = reinterpret_cast<std::uint8_t*>(p);
        if (imageRowsAreEncoded())
            m_run.lookup(first, count, std::span(at, bytes));
        else
            encodeInto(first, count, at);
        return p + bytes;
    });
}

bool eachSlice(std::size_t n, OutputSink& sink, const std::function<void(std::size_t, std::size_t)>& write,
    std::size_t slice)
{
    for (std::size_t first = 0; first < n && !sink.failed(); first += slice) {
        write(first, std::min(slice, n - first));
        sink.flush();
    }
    return !sink.failed();
}

std::string pictureLabel(const BitmapRun& run, std::size_t i, TextEncoding encoding)
{
    return std::to_string(i) + ": " + commentSafe(run.label(i), encoding);
}

std::size_t sliceOf(const BitmapRun& run)
{
    return run.kind() == RunKind::Glyphs ? OutputSink::kSlice : 1;
}

bool finish(OutputSink& sink)
{
    return sink.flush(true) && !sink.failed();
}

std::uint16_t codeOf(char16_t c)
{
    return static_cast<std::uint16_t>(cp936::code(c));
}

char* writeCharacter(char* p, char16_t c, TextEncoding encoding)
{
    if (isControl(c) || text::isSurrogate(c))
        return p;
    return encoding == TextEncoding::Gbk ? cp936::writeUnit(p, c) : text::writeUnit(p, c);
}

char* writeHex(char* p, std::uint32_t v, int digits)
{
    // Two digits a step: every glyph's code goes through here twice.
    for (; digits >= 2; digits -= 2, p += 2)
        std::memcpy(p, kHexPairs[v >> (4 * (digits - 2)) & 0xFF].data(), 2);
    if (digits == 1)
        *p++ = text::kHexDigits[v & 0xF];
    return p;
}

std::string commentSafe(std::string_view utf8, TextEncoding encoding)
{
    // Decode what is UTF-8; a byte that is not (a file name on a system that
    // allows any bytes) becomes '_' and decoding goes on after it.
    std::u16string units;
    while (!utf8.empty()) {
        const text::Utf16Result r = text::fromUtf8(utf8);
        if (r.errorOffset < 0) {
            units += r.text;
            break;
        }
        const auto bad = static_cast<std::size_t>(r.errorOffset);
        units += text::fromUtf8(utf8.substr(0, bad)).text;
        units.push_back(u'_');
        utf8.remove_prefix(bad + 1);
    }

    std::string out;
    char bytes[3];
    for (char16_t c : units) {
        if (isControl(c))
            c = u' ';
        char* end = encoding == TextEncoding::Gbk ? cp936::writeUnit(bytes, c) : text::writeUnit(bytes, c);
        // Every byte of a multi-byte character is 0x40 or above, so only ASCII can pair up.
        const char last = out.empty() ? '\0' : out.back();
        const char next = bytes[0];
        if ((last == '*' && next == '/') || (last == '/' && next == '*') || (last == '?' && next == '?'))
            out.push_back(' ');
        out.append(bytes, end);
    }
    return out;
}

std::string madeBy(const GlyphRun& run, TextEncoding encoding)
{
    return commentSafe("Made by Quorvel " QUORVEL_VERSION " from " + run.font().description(), encoding);
}

std::string provenance(const BitmapRun& run, const FormatOptions& options)
{
    const GlyphSize size = run.glyphSize();
    std::string line = "Made by Quorvel " QUORVEL_VERSION " from " + run.description();
    line += ": " + std::to_string(size.width) + "x" + std::to_string(size.height) + " dots";
    if (run.mixed())
        line += " (ASCII " + std::to_string(run.halfSize().width) + "x" + std::to_string(size.height) + ")";
    line += ", scan " + std::string(scanName(options.layout.scan)) + ", bit order "
        + std::string(bitOrderName(options.layout.bitOrder));
    if (options.layout.invert)
        line += ", inverted";
    return commentSafe(line, options.encoding);
}

char* writeCodePointLabel(char* p, char32_t c, TextEncoding encoding)
{
    const char* label = p;
    if (c <= 0xFFFF)
        p = writeCharacter(p, static_cast<char16_t>(c), encoding);
    if (p != label)
        *p++ = ' ';
    p = put(p, "U+");
    return writeHex(p, static_cast<std::uint32_t>(c), c > 0xFFFF ? 6 : 4);
}

void appendByteLine(std::string& out, std::span<const std::uint8_t> bytes, std::string_view comment)
{
    appendWritten(out, 4 + bytes.size() * kItemWidth + 8 + comment.size() + 7, [&](char* p) {
        p = put(p, "    ");
        p = writeItems(p, bytes, kHexItems);
        if (!comment.empty()) {
            p = put(p, " /* ");
            p = put(p, comment);
            p = put(p, " */");
        }
        *p++ = '\n';
        return p;
    });
}

int unsignedBits(int v)
{
    return v > 0 ? std::bit_width(static_cast<unsigned>(v)) : 0;
}

int signedBits(int v)
{
    return (v < 0 ? unsignedBits(-v - 1) : unsignedBits(v)) + 1;
}

std::string upperName(std::string_view name)
{
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

char* writeItems(char* p, std::span<const std::uint8_t> bytes, const NumberItems& items)
{
    // Eight at a time spelt out, as compilers leave this inner loop rolled.
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8)
        p = writeItemsSpeltOut<8>(p, bytes.data() + i, items);
    for (; i < bytes.size(); ++i, p += kItemWidth)
        std::memcpy(p, items.items[bytes[i]].data(), sizeof(items.items[0]));
    return p;
}

void appendDataLines(std::string& out, std::span<const std::uint8_t> bytes, std::string_view lead,
    const NumberItems& items, std::size_t perLine, bool endComma)
{
    const std::size_t lines = (bytes.size() + perLine - 1) / perLine;
    appendWritten(out, lines * (lead.size() + 1) + bytes.size() * kItemWidth + 8, [&](char* p) {
        for (std::size_t k = 0; k < bytes.size(); k += perLine) {
            p = put(p, lead);
            p = writeItems(p, bytes.subspan(k, std::min(perLine, bytes.size() - k)), items);
            if (!endComma)
                --p;
            *p++ = '\n';
        }
        return p;
    });
}

} // namespace quorvel::writers::parts
