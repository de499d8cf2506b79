// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/font/glyphfont.h"
#include "glyph/font/glyphsize.h"
#include "platform/rawvector.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

/// What the bitmaps of a run are.
enum class RunKind {
    Glyphs, ///< the glyphs of characters, one per character
    Pictures, ///< the frames of a picture (or a set of icons), in the order given
};

/// Bitmaps in font-image rows, in order: what every format writer writes.
/// A glyph run is one kind, a picture's frames the other; the writers label
/// the first by their characters and the second by their place.
///
/// Every bitmap has one size, but for a mixed glyph run, whose printable
/// ASCII characters (0x20-0x7E) have half-width glyphs (ceil(N/2) x N) beside
/// the others' N x N. Writers ask each bitmap's size.
class BitmapRun {
public:
    virtual ~BitmapRun() = default;
    BitmapRun(const BitmapRun&) = delete;
    BitmapRun& operator=(const BitmapRun&) = delete;

    /// Glyphs or pictures.
    RunKind kind() const { return m_kind; }
    /// How many bitmaps there are.
    std::size_t size() const { return m_block.empty() ? m_bitmaps.size() : m_indices.size(); }
    /// The characters, one UTF-16 unit per glyph; empty for pictures.
    std::u16string_view chars() const { return m_chars; }
    /// The size of the bitmaps: of every one unless the run is mixed.
    GlyphSize glyphSize() const { return m_size; }

    /// True when the run's glyphs may have two widths.
    bool mixed() const { return m_mixed; }
    /// The size of a mixed run's ASCII glyphs, else glyphSize().
    GlyphSize halfSize() const { return m_halfSize; }
    /// True when bitmap i is a half-width ASCII glyph of a mixed run.
    bool fromAsciiFont(std::size_t i) const { return m_mixed && isAsciiGlyph(m_chars[i]); }
    /// The size of bitmap i.
    GlyphSize glyphSize(std::size_t i) const { return fromAsciiFont(i) ? m_halfSize : m_size; }
    /// How many glyphs are half-width ASCII ones.
    std::size_t asciiCount() const { return m_asciiCount; }
    /// True for the characters a mixed run takes from its ASCII font.
    static constexpr bool isAsciiGlyph(char16_t c) { return c >= 0x20 && c <= 0x7E; }

    /// What the bitmaps are made from, for the output's first line
    /// (e.g. "HZK16.GBK", "logo.png (threshold 128)").
    virtual std::string description() const = 0;
    /// What bitmap i is called in a comment beside it: a picture's file name;
    /// empty for glyphs, which their characters label.
    virtual std::string label(std::size_t /*i*/) const { return {}; }

    /// Font-image bytes of bitmaps [first, first + count), each at its own size.
    std::size_t imageBytes(std::size_t first, std::size_t count) const;
    /// Copies bitmaps [first, first + count) in font-image rows into out, one
    /// after the other, each at its own size (imageBytes(first, count) bytes).
    void lookup(std::size_t first, std::size_t count, std::span<std::uint8_t> out) const;
    /// Bitmap i < size() in font-image rows (glyphSize(i).imageBytes() bytes),
    /// where the run keeps it: no copy.
    std::span<const std::uint8_t> glyph(std::size_t i) const
    {
        if (!m_block.empty()) {
            const std::size_t at = std::size_t(m_indices[i]) * m_bitmapBytes;
            return { at < m_block.size() ? m_block.data() + at : kClearGlyph.data(), m_bitmapBytes };
        }
        return { m_bitmaps[i], fromAsciiFont(i) ? m_halfBytes : m_bitmapBytes };
    }

protected:
    /// Bitmaps of size; a mixed glyph run's ASCII glyphs of halfSize.
    BitmapRun(
        RunKind kind, GlyphSize size, std::u16string chars = {}, std::optional<GlyphSize> halfSize = {});

    std::u16string m_chars;
    // Each bitmap, where the run's maker keeps it; or, when m_block is not
    // empty, by its index in that block of bitmaps of the run's one size
    // (at most kClearGlyph's), an index past its end for a clear one.
    std::vector<const std::uint8_t*> m_bitmaps;
    std::span<const std::uint8_t> m_block;
    RawVector<std::uint16_t> m_indices; // sized, then written whole

private:
    RunKind m_kind;
    GlyphSize m_size;
    GlyphSize m_halfSize;
    bool m_mixed;
    std::size_t m_bitmapBytes;
    std::size_t m_halfBytes;
    std::size_t m_asciiCount = 0;
};

} // namespace quorvel
