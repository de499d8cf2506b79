// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyph/write/trimmedglyph.h"
#include "glyph/write/u8g2runs.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

// A u8g2 glyph's record: its code (one byte up to U+00FF, else two), its
// length, its bits, least significant bit of each byte first: its box's width
// and height, x and y offsets and advance, in the widths the font's header
// gives, then its dots as run lengths (u8g2runs).
namespace quorvel::writers::u8g2records {

/// The field widths of a font's header.
struct Fields {
    int clear = 2, lit = 2; ///< run lengths
    int width = 1, height = 1, x = 1, y = 1, advance = 1;
};

/// Glyphs are encoded kChunk at a time, and their records kept so.
inline constexpr std::size_t kChunk = 256;

/// The glyphs' records, a chunk of kChunk glyphs' one after the other, and
/// where each ends in its chunk.
struct Records {
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    struct Chunk {
        std::string bytes;
        std::vector<std::uint32_t> ends; ///< one per glyph
        std::size_t oversize = kNone; ///< the first glyph too long for its length byte
        std::size_t oversizeLength = 0;
    };
    std::vector<Chunk> chunks;

    /// Glyph i's record.
    std::span<const std::uint8_t> of(std::size_t i) const
    {
        const Chunk& c = chunks[i / kChunk];
        const std::size_t k = i % kChunk, begin = k == 0 ? 0 : c.ends[k - 1];
        return std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()) + begin, c.ends[k] - begin);
    }
    /// The bytes of every record.
    std::size_t bytes() const;
};

/// A font's glyph records at the run-length widths that make it smallest,
/// made in stages by a crew of workers (parallel::together) that meet after
/// each: encoded at a guess from a sample while every glyph's runs are
/// counted, then, where the count leaves several widths, the bytes at each
/// summed glyph by glyph, and encoded again where the widths chosen are not
/// the guess. The records are the same on any number of workers.
class RecordMaker {
public:
    /// For a crew of at most `workers`.
    RecordMaker(const GlyphBoxes& font, unsigned workers);
    ~RecordMaker();

    /// True once the records are made.
    bool done() const;
    /// Worker w's part of the stage: the chunks not yet taken, one after
    /// another until none is left.
    void work(unsigned w);
    /// Ends the stage, once every worker is done with it, on one of them.
    /// Throws FormatError when the records are made and a glyph's is too long.
    void next();

    /// The records, once done.
    const Records& records() const { return m_records; }
    /// The widths of the font's header, once done.
    const Fields& fields() const { return m_fields; }

private:
    struct Worker;
    enum class Stage { Guessed, Count, Chosen, Done };

    const GlyphBoxes& m_font;
    Stage m_stage = Stage::Guessed;
    std::size_t m_glyphBytes = 0; // about how many a glyph takes, for the room of a chunk (set with m_guess)
    Fields m_placed, m_guess, m_fields;
    Records m_records;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::vector<u8g2runs::DotBitTable> m_chunkBytes; // the Count stage's, a table a chunk
    std::atomic<std::size_t> m_next { 0 }; // the next chunk to take
};

/// The header's bits of a glyph's box and place.
std::size_t headerBits(const Fields& f);

} // namespace quorvel::writers::u8g2records
