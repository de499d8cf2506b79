// SPDX-License-Identifier: GPL-3.0-or-later
#include "libfonts.h"
#include "tempfiles.h"
#include "testbdf.h"
#include "testfont.h"
#include "testttf.h"
#include "trimmedfont.h"
#include "u8g2runsof.h"

#include "glyph/font/imagefont.h"
#include "glyph/render/renderedfont.h"
#include "glyph/run/glyphrun.h"
#include "glyph/text/textunits.h"
#include "glyph/write/format.h"
#include "glyph/write/outputsink.h"
#include "glyph/write/trimmedglyph.h"
#include "glyph/write/u8g2runs.h"
#include "platform/parallelfor.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

// The u8g2 and LVGL fonts read back by decoders of our own, each glyph found
// as its library finds it and a string drawn as the library places it: dot
// for dot the tool's own cells side by side on one baseline.
namespace quorvel::test {
namespace {

constexpr Format kLibraryFormats[] = { Format::U8g2, Format::Lvgl, Format::LvglBinary };

std::string written(
    const GlyphRun& run, Format format, const std::string& name = "font", bool proportional = false)
{
    FormatOptions options;
    options.format = format;
    options.name = name;
    options.proportional = proportional;
    OutputSink sink;
    EXPECT_TRUE(writeFormat(run, options, sink));
    return sink.collected();
}

LibFont decoded(const std::string& out, Format format, const std::string& name = "font")
{
    const auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    switch (format) {
    case Format::U8g2:
        return decodeU8g2(cArrayBytes(out, name));
    case Format::Lvgl:
        return decodeLvglSource(out, name);
    default:
        return decodeLvglBinary(bytes(out));
    }
}

// The run's cells side by side, as '#' and '.' rows.
std::vector<std::string> cellsSideBySide(const GlyphRun& run)
{
    std::vector<std::string> rows(static_cast<std::size_t>(run.glyphSize().height));
    for (std::size_t i = 0; i < run.size(); ++i) {
        const GlyphSize size = run.glyphSize(i);
        const std::span<const std::uint8_t> g = run.glyph(i);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                rows[static_cast<std::size_t>(y)]
                    += g[static_cast<std::size_t>(y * size.rowBytes() + x / 8)] >> (7 - x % 8) & 1 ? '#'
                                                                                                   : '.';
    }
    return rows;
}

std::u32string codePoints(std::u16string_view s)
{
    return { s.begin(), s.end() };
}

struct Source {
    const char* name;
    std::function<std::unique_ptr<GlyphFont>(const TempDir&)> open;
    std::u16string chars;
    // The half-width font of a mixed run, or nothing.
    std::function<std::unique_ptr<GlyphFont>(const TempDir&)> openAscii = {};
};

void PrintTo(const Source& s, std::ostream* os)
{
    *os << s.name;
}

std::unique_ptr<GlyphFont> rendered(const std::filesystem::path& path, int size, bool halfWidth = false)
{
    render::RenderRequest request;
    request.path = path;
    request.size = size;
    request.halfWidth = halfWidth;
    return render::openRenderedFont(request);
}

std::vector<TtfGlyph> ttfGlyphs()
{
    // Boxes of all shapes, some reaching below the baseline, one a space.
    return { { U'汉', 0, -128, 1024, 896 }, { U'字', 256, 0, 768, 512 }, { U'，', 64, -100, 300, 200 },
        { U'度', 100, -128, 960, 860 }, { U'°', 300, 500, 700, 850 }, { U'\u3000', 0, 0, 0, 0 },
        { U'A', 40, 0, 480, 700 }, { U'g', 60, -200, 450, 450 }, { U'a', 60, 0, 450, 450 } };
}

const Source kSources[] = {
    { "image16",
        [](const TempDir&) -> std::unique_ptr<GlyphFont> {
            return std::make_unique<ImageFont>(
                ImageShape { ImageKind::Gbk, 16 }, testFontBytes(), "test image");
        },
        u"汉字，温度°×　汉" },
    { "ttf12", [](const TempDir& d) { return rendered(d.write("t.ttf", syntheticTtf(ttfGlyphs())), 12); },
        u"汉字，度°　汉" },
    { "ttf16", [](const TempDir& d) { return rendered(d.write("t.ttf", syntheticTtf(ttfGlyphs())), 16); },
        u"汉字，度°　汉" },
    { "ttf24", [](const TempDir& d) { return rendered(d.write("t.ttf", syntheticTtf(ttfGlyphs())), 24); },
        u"汉字，度°　汉" },
    { "ttf16HalfWidth",
        [](const TempDir& d) { return rendered(d.write("t.ttf", syntheticTtf(ttfGlyphs())), 16, true); },
        u"gAaA" },
    { "bdf16",
        [](const TempDir& d) {
            return rendered(
                d.write("t.bdf", cellFillingBdf(fullWidth(16), { U'汉', U'字', U'°', U'A' })), 16);
        },
        u"汉°字A" },
};

class LibraryFonts : public ::testing::TestWithParam<Source> { };

TEST_P(LibraryFonts, DrawTheCellsOnOneBaseline)
{
    const Source& s = GetParam();
    TempDir dir;
    const std::unique_ptr<GlyphFont> font = s.open(dir);
    const std::unique_ptr<GlyphFont> ascii = s.openAscii ? s.openAscii(dir) : nullptr;
    const GlyphRun run = ascii ? GlyphRun(*font, *ascii, s.chars) : GlyphRun(*font, s.chars);
    const std::vector<std::string> cells = cellsSideBySide(run);
    for (Format format : kLibraryFormats) {
        SCOPED_TRACE(std::string(formatInfo(format).name));
        const LibFont lib = decoded(written(run, format), format);
        ASSERT_EQ(lib.error, "");
        EXPECT_EQ(lib.ascent, font->baseline());
        EXPECT_EQ(lib.ascent + lib.descent, run.glyphSize().height);
        if (ascii) {
            EXPECT_EQ(lib.glyphs.at(U'A').advance, run.halfSize().width);
        }
        std::string error;
        EXPECT_EQ(drawString(lib, codePoints(s.chars), error), cells);
        EXPECT_EQ(error, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, LibraryFonts, ::testing::ValuesIn(kSources),
    [](const auto& info) { return std::string(info.param.name); });

// Every GBK double-byte character with a glyph in the synthetic image from a
// stretch of rows, out of order and repeated: many jump-table blocks and maps.
std::u16string manyCharacters()
{
    std::u16string chars;
    for (char16_t c = u'\u4E00'; c < u'\u4E00' + 700; c += 3)
        chars.push_back(c);
    for (char16_t c = u'\u3000'; c < u'\u3010'; ++c)
        chars.push_back(c);
    chars += u"°×·ａｂｃ汉汉";
    std::reverse(chars.begin(), chars.end());
    return chars;
}

TEST(LibraryFonts, FindEachOfManyGlyphsOnceInCodePointOrder)
{
    const ImageFont font(ImageShape { ImageKind::Gbk, 16 }, testFontBytes(), "test image");
    std::u16string chars = manyCharacters();
    std::erase_if(chars, [&](char16_t c) { return font.keptGlyph(c) == kClearGlyph.data(); });
    const GlyphRun run(font, chars);
    std::u16string unique(run.chars());
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    for (Format format : kLibraryFormats) {
        SCOPED_TRACE(std::string(formatInfo(format).name));
        const LibFont lib = decoded(written(run, format), format);
        ASSERT_EQ(lib.error, "");
        ASSERT_EQ(lib.glyphs.size(), unique.size());
        std::string error;
        EXPECT_EQ(drawString(lib, codePoints(run.chars()), error), cellsSideBySide(run));
    }
}

// A font that has only some characters: the others are blank.
class SomeGlyphs : public GlyphFont {
public:
    explicit SomeGlyphs(GlyphSize size, std::function<bool(char16_t, int, int)> dot)
        : m_size(size)
        , m_dot(std::move(dot))
    {
    }
    GlyphSize glyphSize() const override { return m_size; }
    bool glyph(char16_t c, std::span<std::uint8_t> out) const override
    {
        std::fill(out.begin(), out.end(), std::uint8_t { 0 });
        for (int y = 0; y < m_size.height; ++y)
            for (int x = 0; x < m_size.width; ++x)
                if (m_dot(c, x, y))
                    out[static_cast<std::size_t>(y * m_size.rowBytes() + x / 8)]
                        |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        return true;
    }
    std::string description() const override { return "some glyphs"; }

private:
    GlyphSize m_size;
    std::function<bool(char16_t, int, int)> m_dot;
};

TEST(LibraryFonts, LeaveOutWhatTheFontLacksAndKeepSpaces)
{
    const SomeGlyphs font(fullWidth(16), [](char16_t c, int x, int y) { return c == u'汉' && x == y; });
    const GlyphRun run(font, u"汉字　");
    for (Format format : kLibraryFormats) {
        SCOPED_TRACE(std::string(formatInfo(format).name));
        const LibFont lib = decoded(written(run, format), format);
        ASSERT_EQ(lib.error, "");
        EXPECT_EQ(lib.glyphs.count(U'字'), 0u);
        ASSERT_EQ(lib.glyphs.count(U'\u3000'), 1u);
        EXPECT_EQ(lib.glyphs.at(U'\u3000').advance, 16);
        EXPECT_EQ(lib.glyphs.at(U'\u3000').width, 0);
        EXPECT_EQ(lib.glyphs.at(U'汉').width, 16);
    }
}

TEST(LibraryFonts, NoCharactersMakeAnEmptyFont)
{
    const SomeGlyphs font(fullWidth(16), [](char16_t, int, int) { return false; });
    const GlyphRun run(font, u"");
    for (Format format : kLibraryFormats) {
        SCOPED_TRACE(std::string(formatInfo(format).name));
        const LibFont lib = decoded(written(run, format), format);
        EXPECT_EQ(lib.error, "");
        EXPECT_TRUE(lib.glyphs.empty());
    }
}

TEST(U8g2Font, AGlyphPastItsLengthByteIsAnErrorNamingItAndWritesNothing)
{
    // A chequerboard of 64 dots: thousands of runs, far over 255 bytes.
    const SomeGlyphs font(fullWidth(64), [](char16_t c, int x, int y) { return c == u'汉' && (x + y) % 2; });
    const GlyphRun run(font, u"字汉");
    FormatOptions options;
    options.format = Format::U8g2;
    OutputSink sink;
    try {
        writeFormat(run, options, sink);
        ADD_FAILURE() << "no error";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("汉 U+6C49 at 64 dots"), std::string::npos) << e.what();
    }
    EXPECT_EQ(sink.collected(), "");
}

// Enough characters that the writers share their glyphs out among threads.
std::u16string thousandsOfCharacters()
{
    std::u16string chars;
    for (char16_t c = u'\u4E00'; c < u'\u4E00' + 3000; ++c)
        chars += c;
    return chars;
}

TEST(LibraryFonts, AreTheSameBytesOnAnyNumberOfThreads)
{
    // Each glyph its own: runs of every length, some glyphs blank or whole.
    const SomeGlyphs font(fullWidth(16), [](char16_t c, int x, int y) {
        return c % 97 == 0 || (c % 89 != 0 && (x * (c % 7 + 1) + y * (c % 13)) % (c % 11 + 2) == 0);
    });
    const GlyphRun run(font, thousandsOfCharacters());
    for (Format format : kLibraryFormats)
        for (bool proportional : { false, true }) {
            SCOPED_TRACE(std::string(formatInfo(format).name) + (proportional ? " proportional" : ""));
            std::string alone;
            {
                const parallel::AssumedCores cores(1);
                alone = written(run, format, "font", proportional);
            }
            for (unsigned cores : { 2u, 3u, 7u, 16u }) {
                const parallel::AssumedCores assumed(cores);
                ASSERT_EQ(written(run, format, "font", proportional), alone) << cores << " cores";
            }
        }
}

// Each glyph's line holds its record (its code, its length, its bits, as
// many as the length says) and names its character in a comment, the glyphs
// up to U+00FF and those above in code order, with the lines between the
// two lists where they belong; on any number of threads.
TEST(U8g2Font, EachGlyphsLineIsItsRecordNamingItsCharacter)
{
    const ImageFont font(ImageShape { ImageKind::Gbk, 16 }, testFontBytes(), "test image");
    std::u16string chars = manyCharacters() + thousandsOfCharacters();
    std::erase_if(chars, [&](char16_t c) { return font.keptGlyph(c) == kClearGlyph.data(); });
    const GlyphRun run(font, chars);
    for (unsigned cores : { 1u, 8u }) {
        const parallel::AssumedCores assumed(cores);
        const std::string out = written(run, Format::U8g2);
        std::size_t at = out.find("/* header */\n");
        ASSERT_NE(at, std::string::npos);
        at += 14;
        std::vector<std::string> between; // the lines that are not a glyph's
        std::size_t glyphs = 0, low = 0;
        char32_t previous = 0;
        for (std::size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = out.substr(at, end - at);
            const std::size_t open = line.find(" /* "), code = line.find(" U+");
            if (open == std::string::npos || code == std::string::npos
                || line.find("end of", open) != std::string::npos
                || line.find("jump table", open) != std::string::npos) {
                between.push_back(line);
                continue;
            }
            std::vector<unsigned> items;
            for (std::size_t x = line.find("0x"); x < open; x = line.find("0x", x + 1))
                items.push_back(static_cast<unsigned>(std::stoul(line.substr(x + 2, 2), nullptr, 16)));
            const auto c = static_cast<char32_t>(std::stoul(line.substr(code + 3), nullptr, 16));
            SCOPED_TRACE(line);
            ASSERT_GT(c, previous);
            previous = c;
            const std::size_t codeBytes = c > 0xFF ? 2 : 1;
            ASSERT_GT(items.size(), codeBytes);
            EXPECT_EQ(codeBytes == 2 ? items[0] << 8 | items[1] : items[0], c);
            EXPECT_EQ(items[codeBytes], items.size());
            EXPECT_EQ(line.substr(open + 4, code - open - 4),
                text::toUtf8(std::u16string(1, static_cast<char16_t>(c))));
            ++glyphs;
            if (c <= 0xFF) {
                ++low;
                EXPECT_TRUE(between.empty());
            } else
                EXPECT_EQ(between.size(), 2u);
        }
        EXPECT_GT(low, 0u);
        EXPECT_EQ(glyphs, decoded(out, Format::U8g2).glyphs.size());
        ASSERT_EQ(between.size(), 4u);
        EXPECT_NE(between[0].find("end of the glyphs up to U+00FF"), std::string::npos);
        EXPECT_NE(between[1].find("jump table"), std::string::npos);
        EXPECT_NE(between[2].find("end of the glyphs */"), std::string::npos);
        EXPECT_EQ(between[3], "};");
    }
}

// The font's bytes for each pair of run-length widths, glyph by glyph: the
// writer takes the pair of the fewest, the first of them in order where
// several are fewest; with many glyphs, few and one.
TEST(U8g2Font, TakesTheRunLengthWidthsOfTheFewestBytes)
{
    const SomeGlyphs patterned(fullWidth(16), [](char16_t c, int x, int y) {
        return c % 97 == 0 || (c % 89 != 0 && (x * (c % 7 + 1) + y * (c % 13)) % (c % 11 + 2) == 0);
    });
    // Long clear runs between short lit ones, each width of field best for some glyphs.
    const SomeGlyphs sparse(fullWidth(24), [](char16_t c, int x, int y) {
        return (x + 24 * y) % (c % 40 + 3) == 0 || (c % 5 == 0 && y == c % 24);
    });
    // Every 11th glyph whole rows of lit dots, the rest single dots far
    // apart: a few glyphs spread over the font, as a first guess may take
    // them, ask for other widths than the whole font.
    const SomeGlyphs unlike(fullWidth(16), [](char16_t c, int x, int y) {
        return (c - u'\u4E00') % 11 == 0 ? y % 4 != 3 : (x + 16 * y) % 37 == c % 37;
    });
    const std::u16string many = thousandsOfCharacters();
    struct Case {
        const GlyphFont& font;
        std::u16string chars;
    };
    std::vector<Case> cases
        = { { patterned, many }, { sparse, many }, { sparse, many.substr(0, 300) }, { unlike, many } };
    // Few glyphs of random dots, where the glyphs' bytes, each rounded up,
    // may make another pair fewest than the sum of their bits would.
    const SomeGlyphs random(fullWidth(12), [](char16_t c, int x, int y) {
        const unsigned h
            = (static_cast<unsigned>(c) * 2654435761u) ^ static_cast<unsigned>(x * 40503 + y * 9973);
        return (h * 2246822519u >> 16) % 100 < static_cast<unsigned>(c % 9) * 10 + 5;
    });
    for (std::size_t at = 0; at < 1200; at += 4)
        cases.push_back({ random, many.substr(at, 2 + at % 3) });
    for (const auto& [font, chars] : cases) {
        const GlyphRun run(font, chars);
        SCOPED_TRACE(std::to_string(run.size()) + " characters, " + std::to_string(font.glyphSize().width));
        const std::string out = written(run, Format::U8g2);
        {
            const parallel::AssumedCores one(1);
            ASSERT_EQ(written(run, Format::U8g2), out) << "on one thread";
        }
        const std::vector<std::uint8_t> bytes = cArrayBytes(out, "font");
        ASSERT_GE(bytes.size(), 23u);
        const TrimmedFont trimmed = trimmedFont(run, false);
        const int header = bytes[4] + bytes[5] + bytes[6] + bytes[7] + bytes[8];
        std::size_t fewest = std::numeric_limits<std::size_t>::max();
        int clear = 0, lit = 0;
        writers::u8g2runs::Runs runs;
        for (int c = writers::u8g2runs::kClearWidthFirst; c <= writers::u8g2runs::kClearWidthLast; ++c)
            for (int l = writers::u8g2runs::kLitWidthFirst; l <= writers::u8g2runs::kLitWidthLast; ++l) {
                std::size_t n = 0;
                for (const TrimmedGlyph& g : trimmed.glyphs) {
                    runsOf(g, runs);
                    const std::size_t bits = header + (runs.empty() ? 0 : dotBits(runs, c, l));
                    n += (g.code > 0xFF ? 2 : 1) + 1 + (bits + 7) / 8;
                }
                if (n < fewest) {
                    fewest = n;
                    clear = c;
                    lit = l;
                }
            }
        EXPECT_EQ(bytes[2], clear);
        EXPECT_EQ(bytes[3], lit);
        // The header, both end markers and the jump table's entries of 100 glyphs.
        const std::size_t entries = std::max<std::size_t>(1, (trimmed.glyphs.size() + 99) / 100);
        EXPECT_EQ(bytes.size(), 23 + 2 + 2 + 4 * entries + fewest);
    }
}

TEST(U8g2Font, OfTheGlyphsPastTheirLengthByteNamesTheFirstOnAnyNumberOfThreads)
{
    // Chequerboards of 64 dots, too long for a glyph, early and late in the font.
    const SomeGlyphs font(fullWidth(64), [](char16_t c, int x, int y) {
        return (c == u'\u4E10' || c == u'\u5500') ? (x + y) % 2 == 1 : x == y;
    });
    const GlyphRun run(font, thousandsOfCharacters());
    for (unsigned cores : { 1u, 2u, 8u }) {
        const parallel::AssumedCores assumed(cores);
        FormatOptions options;
        options.format = Format::U8g2;
        OutputSink sink;
        try {
            writeFormat(run, options, sink);
            ADD_FAILURE() << "no error on " << cores << " cores";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("U+4E10 at 64 dots"), std::string::npos) << e.what();
        }
        EXPECT_EQ(sink.collected(), "");
    }
}

TEST(LvglFont, MarksABitmapPastTheSmallIndexAsNeedingTheLargeFormat)
{
    // 64 x 64 dots, all lit: 512 bytes a glyph, so 2,100 of them pass 1 MB.
    const SomeGlyphs font(fullWidth(64), [](char16_t, int, int) { return true; });
    std::u16string chars;
    for (char16_t c = u'\u4E00'; c < u'\u4E00' + 2100; ++c)
        chars.push_back(c);
    const GlyphRun large(font, chars);
    EXPECT_NE(written(large, Format::Lvgl).find("#if !LV_FONT_FMT_TXT_LARGE\n#error"), std::string::npos);
    const GlyphRun small(font, chars.substr(0, 100));
    EXPECT_EQ(written(small, Format::Lvgl).find("LV_FONT_FMT_TXT_LARGE"), std::string::npos);
}

// A thousand glyphs, each its own box and dots, asked for out of order and
// again: the glyphs are cut in the order of first use and kept in code
// point order, the binary file's glyphs run past 64 KB (four-byte offsets)
// and both fonts are written in several slices.
TEST(LvglFont, ManyGlyphsOfTheirOwnBoxesReadBackDotForDot)
{
    const SomeGlyphs font(fullWidth(32), [](char16_t c, int x, int y) {
        const int left = c % 7, top = c % 5, right = 31 - c % 3, bottom = 31 - c % 11;
        return x >= left && x <= right && y >= top && y <= bottom && (x * 3 + y * 5 + c) % 4 != 0;
    });
    std::u16string chars;
    for (char16_t c = u'\u4E00'; c < u'\u4E00' + 1000; ++c)
        chars.push_back(static_cast<char16_t>(u'\u4E00' + (c - u'\u4E00') * 7 % 1000));
    chars += chars.substr(100, 50);
    const GlyphRun run(font, chars);
    for (Format format : { Format::Lvgl, Format::LvglBinary }) {
        SCOPED_TRACE(std::string(formatInfo(format).name));
        const LibFont lib = decoded(written(run, format), format);
        ASSERT_EQ(lib.error, "");
        EXPECT_EQ(lib.glyphs.size(), 1000u);
        std::string error;
        EXPECT_EQ(drawString(lib, codePoints(run.chars()), error), cellsSideBySide(run));
        EXPECT_EQ(error, "");
    }
}

// A Unifont .hex font: 'A' 8 dots wide and 汉 16, each filling its width.
std::string hexFont()
{
    return "0041:" + std::string(32, 'F') + "\n6C49:" + std::string(32, '0') + std::string(32, 'A') + "\n";
}

TEST(Proportional, EachGlyphAdvancesByItsFontsOwnWidthFromItsPen)
{
    TempDir dir;
    const std::unique_ptr<GlyphFont> font = rendered(dir.write("u.hex", hexFont()), 16);
    const GlyphRun run(*font, u"A汉A");
    // 'A' stands in columns 4 to 11 of its 16-dot cell and advances by 8.
    const std::vector<std::string> cells = cellsSideBySide(run);
    std::vector<std::string> expected(16);
    for (std::size_t y = 0; y < 16; ++y)
        expected[y] = cells[y].substr(4, 8) + cells[y].substr(16, 16) + cells[y].substr(36, 8);
    for (Format format : kLibraryFormats) {
        SCOPED_TRACE(std::string(formatInfo(format).name));
        const LibFont lib = decoded(written(run, format, "font", true), format);
        ASSERT_EQ(lib.error, "");
        EXPECT_EQ(lib.glyphs.at(U'A').advance, 8);
        EXPECT_EQ(lib.glyphs.at(U'A').left, 0);
        std::string error;
        EXPECT_EQ(drawString(lib, U"A汉A", error), expected);
    }
    // The dot pictures are as wide as the advances.
    const std::string text = written(run, Format::Text, "font", true);
    EXPECT_EQ(
        text.substr(0, text.find("\n\n")), "A 0x0041\n" + [] {
            std::string rows;
            for (int y = 0; y < 16; ++y)
                rows += "########\n";
            rows.pop_back();
            return rows;
        }());
}

} // namespace
} // namespace quorvel::test
