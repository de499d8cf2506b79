// SPDX-License-Identifier: GPL-3.0-or-later
#include "proofs.h"

#include "glyph/run/glyphrun.h"
#include "glyph/write/outputsink.h"
#include "glyph/write/writers.h"
#include "platform/cp936.h"

#include <gtest/gtest.h>

#include <ostream>

// The writers on glyphs of other sizes, half-width characters, awkward font
// names and no characters at all: what the command line cannot reach yet.
namespace quorvel::test {
namespace {

// Glyphs of any size, each a pattern of its character; nothing past the edge.
class PatternFont : public GlyphFont {
public:
    PatternFont(GlyphSize size, std::string description)
        : m_size(size)
        , m_description(std::move(description))
    {
    }
    GlyphSize glyphSize() const override { return m_size; }
    bool glyph(char16_t c, std::span<std::uint8_t> out) const override
    {
        const auto rowBytes = static_cast<std::size_t>(m_size.rowBytes());
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::uint8_t b = static_cast<std::uint8_t>(c * 131u + i * 29u);
            if (i % rowBytes == rowBytes - 1 && m_size.width % 8)
                b &= static_cast<std::uint8_t>(0xFF << (8 - m_size.width % 8));
            out[i] = b;
        }
        return true;
    }
    std::string description() const override { return m_description; }

private:
    GlyphSize m_size;
    std::string m_description;
};

std::string written(const GlyphRun& run, const FormatOptions& options)
{
    OutputSink sink;
    EXPECT_TRUE(writeFormat(run, options, sink));
    return sink.collected();
}

Expected expectedOf(const PatternFont& font, std::u16string chars, const FormatOptions& options)
{
    Expected e { std::move(chars), {}, font.glyphSize(), options };
    std::vector<std::uint8_t> image(font.glyphSize().imageBytes());
    for (char16_t c : e.chars) {
        font.glyph(c, image);
        e.images.insert(e.images.end(), image.begin(), image.end());
    }
    return e;
}

struct SizeCase {
    const char* name;
    GlyphSize size;
    std::u16string chars;
    Layout layout;
    TextEncoding encoding = TextEncoding::Utf8;
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Half-width characters, among them those that could end or open a comment or
// a trigraph if they stood next to the wrong neighbour.
const std::u16string kAscii = u"A*/?\\;#.0*?/*?";

// An awkward font name: a comment's end, a trigraph and a line break in it.
const std::string kOddFontName = "odd*/name?"
                                 "?/\n/*x\\ 字.ttf";

class OtherSizes : public ::testing::TestWithParam<SizeCase> { };

TEST_P(OtherSizes, EveryProofReadsBackTheDots)
{
    const SizeCase& c = GetParam();
    const PatternFont font(c.size, kOddFontName);
    FormatOptions options;
    options.layout = c.layout;
    options.encoding = c.encoding;
    const GlyphRun run(font, c.chars);
    const Expected e = expectedOf(font, c.chars, options);
    for (Proof proof :
        { Proof::Gcc, Proof::Sdcc, Proof::AvrGcc, Proof::Binary, Proof::Text, Proof::A51, Proof::Sdas }) {
        SCOPED_TRACE(static_cast<int>(proof));
        const Readback r = prove(proof, e, [&](Format format, Target target) {
            FormatOptions o = options;
            o.format = format;
            o.target = target;
            return written(run, o);
        });
        if (r.skipped.empty())
            expectFontDots(r, e);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, OtherSizes,
    ::testing::Values(SizeCase { "HalfWidth8x16Rows", { 8, 16 }, kAscii, {} },
        SizeCase { "Odd12x12PagesLsbInverted", { 12, 12 }, u"汉字丂", { Scan::Pages, BitOrder::Lsb, true } },
        SizeCase { "Odd6x12ColumnsMsb", { 6, 12 }, kAscii, { Scan::Columns, BitOrder::Msb, false } },
        SizeCase { "Big24x24BandsLsbGbk", { 24, 24 }, u"汉字丂狜", { Scan::Bands, BitOrder::Lsb, false },
            TextEncoding::Gbk }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Writers, NoCharactersStillCompilesAndAssembles)
{
    const PatternFont font({ 16, 16 }, "empty.gbk");
    const GlyphRun run(font, u"");
    const Expected e = expectedOf(font, u"", {});
    for (Proof proof : { Proof::Gcc, Proof::GccKeil, Proof::Sdcc, Proof::AvrGcc, Proof::Binary, Proof::Text,
             Proof::A51, Proof::Sdas }) {
        SCOPED_TRACE(static_cast<int>(proof));
        const Readback r = prove(proof, e, [&](Format format, Target target) {
            FormatOptions o;
            o.format = format;
            o.target = target;
            return written(run, o);
        });
        if (r.skipped.empty())
            expectFontDots(r, e);
    }
}

TEST(Writers, GenericAssemblerIsKeils)
{
    const PatternFont font({ 16, 16 }, "a.gbk");
    const GlyphRun run(font, u"汉字");
    FormatOptions generic;
    generic.format = Format::Assembler;
    FormatOptions keil = generic;
    keil.target = Target::Keil;
    EXPECT_EQ(written(run, generic), written(run, keil));
}

TEST(Writers, StopAtTheFirstFailedWrite)
{
    const PatternFont font({ 16, 16 }, "a.gbk");
    const GlyphRun run(font, std::u16string(5 * OutputSink::kSlice, u'汉'));
    for (Format format : { Format::C, Format::Header, Format::Binary, Format::Assembler, Format::Text }) {
        SCOPED_TRACE(formatInfo(format).name);
        int writes = 0;
        OutputSink sink([&](std::string_view, std::string& error) {
            ++writes;
            error = "No space left on device";
            return false;
        });
        FormatOptions options;
        options.format = format;
        EXPECT_FALSE(writeFormat(run, options, sink));
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(sink.error(), "No space left on device");
    }
}

} // namespace
} // namespace quorvel::test
