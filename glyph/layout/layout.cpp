// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/layout/layout.h"

#include "glyph/text/nametable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace quorvel {
namespace {

// The command line's words for the scans and bit orders.
constexpr std::pair<Scan, std::string_view> kScanNames[] = {
    { Scan::Rows, "rows" },
    { Scan::Columns, "columns" },
    { Scan::Pages, "pages" },
    { Scan::Bands, "bands" },
};
constexpr std::pair<BitOrder, std::string_view> kBitOrderNames[] = {
    { BitOrder::Msb, "msb" },
    { BitOrder::Lsb, "lsb" },
};

// Each byte with its bits in the opposite order.
constexpr std::array<std::uint8_t, 256> kReversed = [] {
    std::array<std::uint8_t, 256> t {};
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned b = 0; b < 8; ++b)
            if (v & (1u << b))
                t[v] = static_cast<std::uint8_t>(t[v] | 0x80u >> b);
    return t;
}();

// For a row byte v (leftmost dot in bit 7): a word whose byte b is 1 when the
// dot of column b is lit. Shifted left by j it puts that dot at bit j of
// column b's byte, so eight rows of a page are the OR of eight shifted words.
constexpr std::array<std::uint64_t, 256> kSpread = [] {
    std::array<std::uint64_t, 256> t {};
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned b = 0; b < 8; ++b)
            if (v & (0x80u >> b))
                t[v] |= std::uint64_t(1) << (8 * b);
    return t;
}();

// The bits of the first n dots of a byte, when the first dot is bit 7 / bit 0.
constexpr std::uint8_t firstDotsHigh(int n)
{
    return static_cast<std::uint8_t>(0xFF00u >> n);
}
constexpr std::uint8_t firstDotsLow(int n)
{
    return static_cast<std::uint8_t>((1u << n) - 1);
}

int bands(int dots)
{
    return (dots + 7) / 8;
}

void checkSize(GlyphSize size)
{
    if (size.width < 1 || size.width > kMaxBitmapSide || size.height < 1 || size.height > kMaxBitmapSide)
        throw std::invalid_argument("bitmap size must be 1..4096 dots each way");
}

// The page word of eight rows of column bytes stride apart: byte b holds
// column b's dots, the top row in bit 0. Spelt out, as no compiler unrolls
// the loop by itself at every level of optimisation.
inline std::uint64_t pageWord(const std::uint8_t* src, int stride)
{
    return kSpread[src[0]] | kSpread[src[stride]] << 1 | kSpread[src[2 * stride]] << 2
        | kSpread[src[3 * stride]] << 3 | kSpread[src[4 * stride]] << 4 | kSpread[src[5 * stride]] << 5
        | kSpread[src[6 * stride]] << 6 | kSpread[src[7 * stride]] << 7;
}

// Pages of a glyph whose sides are whole bytes, top row in bit 0: the
// vertical panel's layout, the most used, without the edge and order checks.
void wholePages(const std::uint8_t* in, std::uint8_t* out, int width, int height)
{
    const int rowBytes = width / 8;
    for (int p = 0; p < height / 8; ++p) {
        for (int k = 0; k < rowBytes; ++k) {
            const std::uint64_t word = pageWord(in + 8 * p * rowBytes + k, rowBytes);
            std::uint8_t* dst = out + p * width + 8 * k;
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(dst, &word, 8);
            } else {
                for (int b = 0; b < 8; ++b)
                    dst[b] = static_cast<std::uint8_t>(word >> (8 * b));
            }
        }
    }
}

} // namespace

BitOrder defaultBitOrder(Scan scan)
{
    // Vertical bytes have their first dot at the top, in bit 0, on the
    // controllers that use them; horizontal ones their leftmost in bit 7.
    return scan == Scan::Columns || scan == Scan::Pages ? BitOrder::Lsb : BitOrder::Msb;
}

std::size_t encodedBytes(GlyphSize size, Scan scan)
{
    switch (scan) {
    case Scan::Rows:
    case Scan::Bands:
        return static_cast<std::size_t>(size.height) * static_cast<std::size_t>(bands(size.width));
    case Scan::Columns:
    case Scan::Pages:
        return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(bands(size.height));
    }
    return 0;
}

void encodeGlyph(
    std::span<const std::uint8_t> image, GlyphSize size, const Layout& layout, std::span<std::uint8_t> out)
{
    checkSize(size);
    if (image.size() < size.imageBytes() || out.size() < encodedBytes(size, layout.scan))
        throw std::invalid_argument("encodeGlyph: buffer smaller than the glyph");
    const int width = size.width;
    const int height = size.height;
    const int rowBytes = size.rowBytes();
    const std::uint8_t* in = image.data();
    std::uint8_t* o = out.data();
    const bool vertical = layout.scan == Scan::Columns || layout.scan == Scan::Pages;
    // Bytes are made with their first dot in the scan's natural bit (bit 7 for
    // rows and bands, bit 0 for columns and pages), then turned if need be.
    const bool reverse = (layout.bitOrder == BitOrder::Lsb) != vertical;
    const bool invert = layout.invert;

    if (layout.scan == Scan::Rows && !invert && width % 8 == 0) {
        // Rows of whole bytes: the image's own bytes, each turned where the
        // bit order asks (X bitmaps, rows lsb first).
        const std::size_t n = size.imageBytes();
        if (reverse)
            std::transform(in, in + n, o, [](std::uint8_t v) { return kReversed[v]; });
        else
            std::memcpy(o, in, n);
        return;
    }
    if (!vertical) {
        // Rows and bands reorder the image's own bytes.
        const std::ptrdiff_t step = layout.scan == Scan::Rows ? 1 : height; // between a row's bytes
        const std::ptrdiff_t next = layout.scan == Scan::Rows ? rowBytes : 1; // between rows
        for (int k = 0; k < rowBytes; ++k) {
            const std::uint8_t inside = firstDotsHigh(std::min(8, width - 8 * k));
            const std::uint8_t flip = invert ? inside : 0;
            const std::uint8_t* src = in + k;
            std::uint8_t* dst = o + k * step;
            for (int y = 0; y < height; ++y, src += rowBytes, dst += next) {
                const auto v = static_cast<std::uint8_t>((*src ^ flip) & inside);
                *dst = reverse ? kReversed[v] : v;
            }
        }
        return;
    }

    if (layout.scan == Scan::Pages && !reverse && !invert && width % 8 == 0 && height % 8 == 0) {
        wholePages(in, o, width, height);
        return;
    }

    // Eight rows at a time: byte b of the word is the byte of column 8k + b.
    const int pages = bands(height);
    for (int p = 0; p < pages; ++p) {
        const int rows = std::min(8, height - 8 * p);
        const std::uint64_t flip = invert ? firstDotsLow(rows) * 0x0101010101010101u : 0;
        for (int k = 0; k < rowBytes; ++k) {
            const std::uint8_t* src = in + 8 * p * rowBytes + k;
            std::uint64_t word = 0;
            if (rows == 8) {
                word = pageWord(src, rowBytes);
            } else {
                for (int j = 0; j < rows; ++j)
                    word |= kSpread[src[j * rowBytes]] << j;
            }
            word ^= flip;
            const int columns = std::min(8, width - 8 * k);
            if (layout.scan == Scan::Pages) {
                std::uint8_t* dst = o + p * width + 8 * k;
                for (int b = 0; b < columns; ++b) {
                    const auto v = static_cast<std::uint8_t>(word >> (8 * b));
                    dst[b] = reverse ? kReversed[v] : v;
                }
            } else {
                std::uint8_t* dst = o + 8 * k * pages + p;
                for (int b = 0; b < columns; ++b) {
                    const auto v = static_cast<std::uint8_t>(word >> (8 * b));
                    dst[b * pages] = reverse ? kReversed[v] : v;
                }
            }
        }
    }
}

bool encodedDot(std::span<const std::uint8_t> encoded, GlyphSize size, const Layout& layout, int x, int y)
{
    if (x < 0 || y < 0 || x >= size.width || y >= size.height)
        return false;
    std::size_t at = 0;
    int place = 0; // of the dot within its byte, 0 for the byte's first dot
    switch (layout.scan) {
    case Scan::Rows:
        at = static_cast<std::size_t>(y * bands(size.width) + x / 8), place = x % 8;
        break;
    case Scan::Columns:
        at = static_cast<std::size_t>(x * bands(size.height) + y / 8), place = y % 8;
        break;
    case Scan::Pages:
        at = static_cast<std::size_t>((y / 8) * size.width + x), place = y % 8;
        break;
    case Scan::Bands:
        at = static_cast<std::size_t>((x / 8) * size.height + y), place = x % 8;
        break;
    }
    if (at >= encoded.size())
        return false;
    const int bit = layout.bitOrder == BitOrder::Msb ? 7 - place : place;
    return ((encoded[at] >> bit & 1) != 0) != layout.invert;
}

void decodeGlyph(std::span<const std::uint8_t> encoded, GlyphSize size, const Layout& layout,
    std::span<std::uint8_t> image)
{
    checkSize(size);
    if (encoded.size() < encodedBytes(size, layout.scan) || image.size() < size.imageBytes())
        throw std::invalid_argument("decodeGlyph: buffer smaller than the glyph");
    const int rowBytes = size.rowBytes();
    std::fill_n(image.begin(), size.imageBytes(), std::uint8_t(0));
    // Font images are read once, when opened: dot by dot is fast enough.
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (encodedDot(encoded, size, layout, x, y))
                image[static_cast<std::size_t>(y * rowBytes + x / 8)]
                    |= static_cast<std::uint8_t>(0x80u >> (x % 8));
}

std::string_view scanName(Scan scan)
{
    return names::nameOf(kScanNames, scan);
}

std::optional<Scan> scanNamed(std::string_view name)
{
    return names::valueOf(kScanNames, name);
}

std::string_view bitOrderName(BitOrder order)
{
    return names::nameOf(kBitOrderNames, order);
}

std::optional<BitOrder> bitOrderNamed(std::string_view name)
{
    return names::valueOf(kBitOrderNames, name);
}

} // namespace quorvel
