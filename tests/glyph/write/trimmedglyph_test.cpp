// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/write/trimmedglyph.h"
#include "trimmedfont.h"

#include "glyph/font/glyphfont.h"
#include "glyph/run/glyphrun.h"
#include "glyph/write/format.h"
#include "glyph/write/highfirst.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <vector>

namespace quorvel {
namespace {

// The box and its dots as a dot-by-dot scan of the cell finds them.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<bool> dots;
};

Box scanned(const std::vector<std::uint8_t>& rows, GlyphSize cell)
{
    const auto lit = [&](int x, int y) {
        return rows[static_cast<std::size_t>(y * cell.rowBytes() + x / 8)] >> (7 - x % 8) & 1;
    };
    int top = cell.height, bottom = -1, left = cell.width, right = -1;
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x)
            if (lit(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    Box b;
    if (bottom < 0)
        return b;
    b = { left, top, right - left + 1, bottom - top + 1, {} };
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            b.dots.push_back(lit(x, y));
    return b;
}

// Cells of every width up to eight bytes a row, sparse and dense, with the
// unused low bits of each row's last byte set: those are no dots of the glyph.
TEST(TrimGlyph, CutsTheBoxOfTheLitDotsAsAScanOfEachDotDoes)
{
    std::mt19937 random(7);
    for (int width = 1; width <= 64; ++width)
        for (int height : { 1, 3, 16, 64 })
            for (int density : { 1, 8, 50, 100 }) {
                const GlyphSize cell { width, height };
                std::vector<std::uint8_t> rows(cell.imageBytes());
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        if (static_cast<int>(random() % 100) < density)
                            rows[static_cast<std::size_t>(y * cell.rowBytes() + x / 8)] |= 0x80 >> (x % 8);
                const Box expected = scanned(rows, cell);
                if (width % 8)
                    for (int y = 0; y < height; ++y)
                        rows[static_cast<std::size_t>((y + 1) * cell.rowBytes() - 1)] |= 0xFF >> (width % 8);
                SCOPED_TRACE(testing::Message() << width << "x" << height << " at " << density << "%");
                std::vector<std::uint8_t> storage;
                storage.reserve(cell.imageBytes());
                const TrimmedGlyph t = trimGlyph({ U'x', cell, rows, width, 1 }, height - 1, storage);
                ASSERT_EQ(t.width, expected.width);
                ASSERT_EQ(t.height, expected.height);
                if (!t.width)
                    continue;
                EXPECT_EQ(t.left, expected.left - 1);
                EXPECT_EQ(t.bottom, height - 1 - (expected.top + expected.height));
                ASSERT_EQ(t.bits.size(), (expected.dots.size() + 7) / 8);
                std::vector<bool> dots;
                for (int y = 0; y < t.height; ++y)
                    for (int x = 0; x < t.width; ++x)
                        dots.push_back(t.dot(x, y));
                EXPECT_EQ(dots, expected.dots);
                const std::size_t spare = t.bits.size() * 8 - expected.dots.size();
                EXPECT_EQ(t.bits.back() & ((1u << spare) - 1), 0u) << "bits past the box are clear";
            }
}

// The bits of each glyph are appended to the storage given, which must not
// move under the glyphs cut before.
TEST(TrimGlyph, AppendsItsBitsWhereTheyStay)
{
    const GlyphSize cell { 8, 2 };
    const std::vector<std::uint8_t> rows { 0x18, 0x3C };
    std::vector<std::uint8_t> storage;
    storage.reserve(2 * cell.imageBytes());
    const TrimmedGlyph first = trimGlyph({ U'a', cell, rows, 8, 0 }, 2, storage);
    const TrimmedGlyph second = trimGlyph({ U'b', cell, rows, 8, 0 }, 2, storage);
    EXPECT_EQ(std::vector<std::uint8_t>(first.bits.begin(), first.bits.end()),
        (std::vector<std::uint8_t> { 0x6F }));
    EXPECT_EQ(second.bits.data(), first.bits.data() + 1);
    std::vector<std::uint8_t> none;
    EXPECT_THROW(trimGlyph({ U'c', cell, rows, 8, 0 }, 2, none), std::logic_error)
        << "no room: it would move";
}

// A drawn font of random dots whose glyphs advance and stand apart by their
// characters; those below U+4E10 it lacks, and a space is blank.
class DrawnGlyphs : public GlyphFont {
public:
    explicit DrawnGlyphs(GlyphSize size, int farther = 0, std::optional<int> baseline = {})
        : m_size(size)
        , m_farther(farther)
        , m_baseline(baseline)
    {
    }
    int baseline() const override { return m_baseline.value_or(GlyphFont::baseline()); }
    GlyphSize glyphSize() const override { return m_size; }
    bool glyph(char16_t c, std::span<std::uint8_t> out) const override
    {
        std::fill(out.begin(), out.end(), std::uint8_t { 0 });
        if (c < u'\u4E10')
            return false;
        if (c == u'\u3000' || c == u' ')
            return true;
        std::mt19937 random(c);
        const int density = static_cast<int>(c % 5) * 20 + 5;
        for (int y = static_cast<int>(c % 3); y < m_size.height; ++y)
            for (int x = 0; x < m_size.width - static_cast<int>(c % 4); ++x)
                if (static_cast<int>(random() % 100) < density)
                    out[static_cast<std::size_t>(y * m_size.rowBytes() + x / 8)] |= 0x80 >> (x % 8);
        return true;
    }
    std::optional<GlyphMetrics> metrics(char16_t c) const override
    {
        return GlyphMetrics { static_cast<int>(c % 23) + m_farther, static_cast<int>(c % 7) };
    }
    bool hasAdvances() const override { return true; }
    std::string description() const override { return "drawn glyphs"; }

private:
    GlyphSize m_size;
    int m_farther; // added to every advance
    std::optional<int> m_baseline;
};

// The dots of box k put after `offset` clear bits, read back from there;
// the box named by its place or by itself.
std::vector<bool> dotsPutAt(const GlyphBoxes& boxes, std::size_t k, int offset, bool byPlace)
{
    const GlyphBox& box = boxes.boxes()[k];
    std::vector<std::uint8_t> room(box.bytes() + 2 * sizeof(std::uint64_t));
    writers::HighFirstBits bits(room.data());
    if (offset)
        bits.put(0, offset);
    if (byPlace)
        boxes.putDots(k, bits);
    else
        boxes.putDots(box, bits);
    bits.finish();
    std::vector<bool> dots;
    for (std::size_t i = 0; i < box.dots(); ++i) {
        const std::size_t at = i + static_cast<std::size_t>(offset);
        dots.push_back(room[at / 8] >> (7 - at % 8) & 1);
    }
    return dots;
}

// The boxes are trimmedFont's glyphs, in its order, and their dots put
// anywhere in a stream of bits are the trimmed glyphs' bits: for cells of
// one to eight bytes a row, in cells or by the font's own advances, with
// characters repeated, out of order, lacking from the font or blank.
TEST(GlyphBoxes, AreTheTrimmedFontsGlyphsAndCutTheSameDotsAtAnyBitOffset)
{
    std::u16string chars = u" \u3000\u4E00\u4E05";
    std::mt19937 random(3);
    for (int i = 0; i < 400; ++i)
        chars += static_cast<char16_t>(u'\u4E00' + random() % 300);
    for (int width : { 1, 7, 16, 24, 41, 64 })
        for (bool proportional : { false, true }) {
            SCOPED_TRACE(testing::Message() << width << (proportional ? " proportional" : ""));
            const DrawnGlyphs font({ width, 16 });
            const GlyphRun run(font, chars);
            const test::TrimmedFont trimmed = test::trimmedFont(run, proportional);
            const GlyphBoxes boxes(run, proportional);
            EXPECT_EQ(boxes.lineHeight(), trimmed.lineHeight);
            EXPECT_EQ(boxes.ascent(), trimmed.ascent);
            EXPECT_EQ(boxes.descent(), trimmed.descent);
            ASSERT_EQ(boxes.boxes().size(), trimmed.glyphs.size());
            // Each character of the run once, in code point order, but those
            // blank for want of a glyph (the space and U+3000 stay).
            std::set<char16_t> kept(chars.begin(), chars.end());
            for (char16_t c : run.blankGlyphs())
                kept.erase(c);
            const std::vector<char16_t> expected(kept.begin(), kept.end());
            ASSERT_TRUE(kept.count(u' ') && kept.count(u'\u3000') && !kept.count(u'\u4E05'));
            std::vector<char16_t> codes;
            for (const GlyphBox& b : boxes.boxes())
                codes.push_back(b.code);
            ASSERT_EQ(codes, expected);
            for (std::size_t k = 0; k < trimmed.glyphs.size(); ++k) {
                const TrimmedGlyph& t = trimmed.glyphs[k];
                const GlyphBox& b = boxes.boxes()[k];
                SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(t.code));
                ASSERT_EQ(b.code, t.code);
                ASSERT_EQ(b.width, t.width);
                ASSERT_EQ(b.height, t.height);
                EXPECT_EQ(b.left, t.left);
                EXPECT_EQ(b.bottom, t.bottom);
                EXPECT_EQ(b.top(), t.top());
                EXPECT_EQ(b.advance, t.advance);
                ASSERT_EQ(b.bytes(), t.bits.size());
                std::vector<bool> expected;
                for (int y = 0; y < t.height; ++y)
                    for (int x = 0; x < t.width; ++x)
                        expected.push_back(t.dot(x, y));
                for (int offset : { 0, 3, 8, 63 })
                    for (bool byPlace : { false, true })
                        EXPECT_EQ(dotsPutAt(boxes, k, offset, byPlace), expected)
                            << "after " << offset << " bits, " << (byPlace ? "by place" : "by box");
            }
        }
}

// An advance past what a box's field holds, from a font whose metrics say
// so, is an error of the format, not a crash or a number cut short; a glyph
// trimmed on its own keeps it.
TEST(GlyphBoxes, RefuseAnAdvancePastTheirFields)
{
    const DrawnGlyphs font({ 16, 16 }, 40000);
    const GlyphRun run(font, u"\u4E20\u4E21");
    EXPECT_THROW(GlyphBoxes(run, true), FormatError);
    EXPECT_NO_THROW(GlyphBoxes(run, false));
    std::vector<std::uint8_t> storage;
    storage.reserve(run.glyphSize().imageBytes());
    EXPECT_GE(trimGlyph(cellGlyph(run, 0, true), 14, storage).advance, 40000);
}

// A baseline whose boxes' lower edges lie past the field, in cells as well
// as by advances; one at the field's edge whose boxes still fit is kept.
TEST(GlyphBoxes, RefuseABaselinePastTheirFields)
{
    for (bool proportional : { false, true }) {
        const DrawnGlyphs far({ 16, 16 }, 0, 40000), under({ 16, 16 }, 0, -40000), edge({ 16, 16 }, 0, 32768);
        EXPECT_THROW(GlyphBoxes(GlyphRun(far, u"\u4E20"), proportional), FormatError) << proportional;
        EXPECT_THROW(GlyphBoxes(GlyphRun(under, u"\u4E20"), proportional), FormatError) << proportional;
        const GlyphRun run(edge, u"\u4E20");
        const GlyphBoxes boxes(run, proportional);
        EXPECT_EQ(boxes.boxes()[0].top(), 32768 - static_cast<int>(u'\u4E20' % 3)) << proportional;
    }
}

} // namespace
} // namespace quorvel
