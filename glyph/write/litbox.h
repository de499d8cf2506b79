// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphsize.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The box of a cell's lit dots, found and cut from the cell's font-image
// rows a word of rows at a time.
namespace quorvel::writers {

class HighFirstBits;

/// The box of a cell's lit dots: its rows top to lowest and its columns
/// leftmost on, width of them; top < 0 (width 0) for a cell without a lit dot.
struct LitBox {
    int top = -1;
    int lowest = -1;
    int leftmost = 0;
    int width = 0;

    int height() const { return lowest - top + 1; }
    friend bool operator==(const LitBox&, const LitBox&) = default;
};

/// How the rows' bits are gathered: by shifts and masks, which every
/// processor runs, or by BMI2's PEXT, one instruction for a word of rows.
enum class BitWay { Portable, Extract };

/// The quicker way on this processor: Extract where it has a quick PEXT.
BitWay fastestBitWay();

/// Finds and cuts the lit boxes of cells of one size (at most 64 dots wide
/// and kMaxGlyphHeight high; the bits past a row's last dot are no dots).
class CellCutter {
public:
    /// Throws std::invalid_argument for a cell wider or higher than that.
    explicit CellCutter(GlyphSize cell, BitWay way = fastestBitWay());

    /// The box of the lit dots of cell (its imageBytes() bytes).
    LitBox find(std::span<const std::uint8_t> cell) const { return m_find(cell, m_height, m_mask); }
    /// Appends the dots of the cell's box (as find gave it, not blank) to
    /// bits, row after row, box.width bits each.
    void cut(std::span<const std::uint8_t> cell, const LitBox& box, HighFirstBits& bits) const
    {
        m_cut(cell, m_mask, box, bits);
    }

private:
    using Find = LitBox (*)(std::span<const std::uint8_t>, int, std::uint64_t);
    using Cut = void (*)(std::span<const std::uint8_t>, std::uint64_t, const LitBox&, HighFirstBits&);
    Find m_find;
    Cut m_cut;
    std::uint64_t m_mask; // a row's dots from bit 63, in each lane of a word of rows
    int m_height;
};

} // namespace quorvel::writers
