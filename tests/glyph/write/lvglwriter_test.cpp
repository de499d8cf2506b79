// SPDX-License-Identifier: GPL-3.0-or-later
#include "testfont.h"

#include "glyph/font/imagefont.h"
#include "glyph/run/glyphrun.h"
#include "glyph/write/format.h"
#include "glyph/write/outputsink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The LVGL text font's comments; what the font holds is read back by the
// library fonts' decoders.
namespace quorvel::test {
namespace {

std::string written(const GlyphRun& run, TextEncoding encoding)
{
    FormatOptions options;
    options.format = Format::Lvgl;
    options.encoding = encoding;
    OutputSink sink;
    EXPECT_TRUE(writeFormat(run, options, sink));
    return sink.collected();
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(LvglFont, LabelsEachGlyphsBitmapAndDescriptionWithItsCharacterAndCodePoint)
{
    const ImageFont font(ImageShape { ImageKind::Gbk, 16 }, testFontBytes(), "test image");
    const ImageFont ascii(
        ImageShape { ImageKind::Ascii, 16 }, std::vector<std::uint8_t>(256 * 16, 0x5A), "ascii");
    // A hanzi, a Greek letter (two UTF-8 bytes), a sign below U+0100 and
    // an ASCII letter (one byte in either encoding).
    const GlyphRun run(font, ascii, u"汉α°A");
    const struct {
        TextEncoding encoding;
        const char* labels[4];
    } cases[] = {
        { TextEncoding::Utf8, { "汉 U+6C49", "α U+03B1", "° U+00B0", "A U+0041" } },
        { TextEncoding::Gbk, { "\xBA\xBA U+6C49", "\xA6\xC1 U+03B1", "\xA1\xE3 U+00B0", "A U+0041" } },
    };
    for (const auto& c : cases) {
        const std::string text = written(run, c.encoding);
        for (const char* label : c.labels) {
            SCOPED_TRACE(label);
            EXPECT_EQ(occurrences(text, ", /* " + std::string(label) + " */\n"), 2u);
        }
    }
}

} // namespace
} // namespace quorvel::test
