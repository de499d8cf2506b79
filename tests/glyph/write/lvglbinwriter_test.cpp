// SPDX-License-Identifier: GPL-3.0-or-later
#include "testfont.h"

#include "glyph/font/imagefont.h"
#include "glyph/run/glyphrun.h"
#include "glyph/write/format.h"
#include "glyph/write/outputsink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// How LVGL's binary font reaches the sink; what the file holds is read back
// by the library fonts' decoders.
namespace quorvel::test {
namespace {

GlyphRun runOf(const ImageFont& font, std::size_t characters)
{
    std::u16string chars;
    for (char16_t c = u'\u4E00'; chars.size() < characters; ++c)
        chars += c;
    return GlyphRun(font, chars);
}

FormatOptions lvglBinary()
{
    FormatOptions options;
    options.format = Format::LvglBinary;
    return options;
}

// The file is handed on in whole blocks but the last, whichever table a
// block's end falls in, and they make the file a sink that collects it
// holds: for fonts of less than a block, of about one and of several.
TEST(LvglBinaryFont, HandsOnWholeBlocksThatMakeTheFileWhole)
{
    const ImageFont font(ImageShape { ImageKind::Gbk, 16 }, testFontBytes(), "test image");
    for (std::size_t characters : { 1, 300, 3600, 9000 }) {
        SCOPED_TRACE(characters);
        const GlyphRun run = runOf(font, characters);
        OutputSink collecting;
        ASSERT_TRUE(writeFormat(run, lvglBinary(), collecting));
        std::vector<std::size_t> blocks;
        std::string handedOn;
        OutputSink sink([&](std::string_view bytes, std::string&) {
            blocks.push_back(bytes.size());
            handedOn += bytes;
            return true;
        });
        ASSERT_TRUE(writeFormat(run, lvglBinary(), sink));
        EXPECT_EQ(handedOn, collecting.collected());
        ASSERT_FALSE(blocks.empty());
        for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
            EXPECT_EQ(blocks[i], OutputSink::kBlock) << "block " << i;
        EXPECT_LE(blocks.back(), OutputSink::kBlock);
    }
}

TEST(LvglBinaryFont, StopsAtAFailedWriteAndSaysWhy)
{
    const ImageFont font(ImageShape { ImageKind::Gbk, 16 }, testFontBytes(), "test image");
    const GlyphRun run = runOf(font, 12000);
    int writes = 0;
    OutputSink sink([&](std::string_view, std::string& error) {
        if (++writes == 1)
            return true;
        error = "no space left on the device";
        return false;
    });
    EXPECT_FALSE(writeFormat(run, lvglBinary(), sink));
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(sink.error(), "no space left on the device");
}

} // namespace
} // namespace quorvel::test
