// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphsize.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The byte layouts a glyph can be written in, over a glyph of any size.
namespace quorvel {

/// The order in which a glyph's dots are packed into bytes.
enum class Scan {
    Rows, ///< row by row from the top; in a row, bytes left to right, 8 columns each
    Columns, ///< column by column from the left; in a column, bytes top to bottom, 8 rows each
    Pages, ///< 8-row pages from the top; in a page, one byte per column left to right
    Bands, ///< 8-column bands from the left; in a band, one byte per row top to bottom
};

/// Which bit of a byte holds its first dot (leftmost, or topmost).
enum class BitOrder {
    Msb, ///< bit 7
    Lsb, ///< bit 0
};

/// Every scan and every bit order, in the order they are offered.
inline constexpr Scan kScans[] = { Scan::Rows, Scan::Columns, Scan::Pages, Scan::Bands };
inline constexpr BitOrder kBitOrders[] = { BitOrder::Msb, BitOrder::Lsb };

/// A complete byte layout. Bits beyond the glyph's edge are always 0, also when inverted.
struct Layout {
    Scan scan = Scan::Rows;
    BitOrder bitOrder = BitOrder::Msb;
    bool invert = false; ///< lit dots become 0 bits and clear dots 1
    friend constexpr bool operator==(const Layout&, const Layout&) = default;
};

/// Each scan's own convention: msb for rows and bands, lsb for columns and pages.
BitOrder defaultBitOrder(Scan scan);

/// The layout of a font image (rows, msb first, not inverted).
inline constexpr Layout kImageLayout {};
/// The vertical panel's layout (pages, lsb first).
inline constexpr Layout kPageLayout { Scan::Pages, BitOrder::Lsb, false };

/// Bytes of one glyph of the given size in the given scan.
std::size_t encodedBytes(GlyphSize size, Scan scan);

/// Writes a glyph given in font-image rows (size.imageBytes() bytes) in the
/// layout into out (encodedBytes(size, layout.scan) bytes).
void encodeGlyph(
    std::span<const std::uint8_t> image, GlyphSize size, const Layout& layout, std::span<std::uint8_t> out);

/// Reads a glyph encoded in the layout (encodedBytes(size, layout.scan)
/// bytes) back into font-image rows (size.imageBytes() bytes): the inverse
/// of encodeGlyph. Bits beyond the glyph's edge are ignored.
void decodeGlyph(std::span<const std::uint8_t> encoded, GlyphSize size, const Layout& layout,
    std::span<std::uint8_t> image);

/// True when the dot at column x, row y is lit in a glyph encoded in the layout.
bool encodedDot(std::span<const std::uint8_t> encoded, GlyphSize size, const Layout& layout, int x, int y);

/// The scan's name on the command line ("rows", "columns", "pages", "bands").
std::string_view scanName(Scan scan);
/// The scan of a command-line name, or nothing.
std::optional<Scan> scanNamed(std::string_view name);
/// The bit order's name ("msb", "lsb").
std::string_view bitOrderName(BitOrder order);
/// The bit order of a name, or nothing.
std::optional<BitOrder> bitOrderNamed(std::string_view name);

} // namespace quorvel
