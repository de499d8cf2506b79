// SPDX-License-Identifier: GPL-3.0-or-later
#include "testfont.h"

#include "glyph/font/imagefont.h"
#include "glyph/run/glyphrun.h"
#include "glyph/write/format.h"
#include "glyph/write/outputsink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every format's output as a sink that hands it on gets it: what a sink that
// collects it holds, in whole blocks but the last, and nothing after a write
// that failed, whose reason the sink keeps.
namespace quorvel::test {
namespace {

GlyphRun runOf(const ImageFont& font, std::size_t characters)
{
    std::u16string chars;
    for (char16_t c = u'\u4E00'; chars.size() < characters; ++c)
        chars += c;
    return GlyphRun(font, chars);
}

FormatOptions optionsOf(Format format)
{
    FormatOptions options;
    options.format = format;
    return options;
}

// For fonts of less than a block, of about one and of several, so that a
// block's end falls in each part of a file made of parts (lvgl-bin's tables).
TEST(StreamedOutput, EveryFormatIsHandedOnInWholeBlocksThatMakeItWhole)
{
    const ImageFont font(ImageShape { ImageKind::Gbk, 16 }, testFontBytes(), "test image");
    for (const FormatInfo& format : formatTable())
        for (std::size_t characters : { 1, 300, 3600, 9000 }) {
            SCOPED_TRACE(std::string(format.name) + ", " + std::to_string(characters) + " characters");
            const GlyphRun run = runOf(font, characters);
            OutputSink collecting;
            ASSERT_TRUE(writeFormat(run, optionsOf(format.format), collecting));
            std::vector<std::size_t> blocks;
            std::string handedOn;
            OutputSink sink([&](std::string_view bytes, std::string&) {
                blocks.push_back(bytes.size());
                handedOn += bytes;
                return true;
            });
            ASSERT_TRUE(writeFormat(run, optionsOf(format.format), sink));
            EXPECT_EQ(handedOn, collecting.collected());
            ASSERT_FALSE(blocks.empty());
            for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
                EXPECT_EQ(blocks[i], OutputSink::kBlock) << "block " << i;
            EXPECT_LE(blocks.back(), OutputSink::kBlock);
        }
}

TEST(StreamedOutput, EveryFormatStopsAtAFailedWriteAndSaysWhy)
{
    const ImageFont font(ImageShape { ImageKind::Gbk, 16 }, testFontBytes(), "test image");
    const GlyphRun run = runOf(font, 12000);
    for (const FormatInfo& format : formatTable()) {
        SCOPED_TRACE(format.name);
        OutputSink collecting;
        ASSERT_TRUE(writeFormat(run, optionsOf(format.format), collecting));
        if (collecting.collected().size() <= OutputSink::kBlock)
            continue; // one write, the last: nothing follows a failure
        int writes = 0;
        OutputSink sink([&](std::string_view, std::string& error) {
            if (++writes == 1)
                return true;
            error = "no space left on the device";
            return false;
        });
        EXPECT_FALSE(writeFormat(run, optionsOf(format.format), sink));
        EXPECT_EQ(writes, 2);
        EXPECT_EQ(sink.error(), "no space left on the device");
    }
}

} // namespace
} // namespace quorvel::test
