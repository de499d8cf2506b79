// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/job/job.h"

#include "glyph/font/fontfile.h"
#include "glyph/font/glyphfont.h"
#include "glyph/font/imagefont.h"
#include "glyph/write/outputsink.h"
#include "tempfiles.h"
#include "testfont.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvel::job {
namespace {

// 16 x 16 glyphs: every character lit in its first byte, but for 字, which is blank.
class FakeFont : public GlyphFont {
public:
    GlyphSize glyphSize() const override { return fullWidth(16); }
    bool glyph(char16_t c, std::span<std::uint8_t> out) const override
    {
        std::fill(out.begin(), out.end(), std::uint8_t(0));
        if (c != u'字')
            out[0] = 0x80;
        return true;
    }
    std::string description() const override { return "fake"; }
};

struct Fixture {
    bool inputAsked = false;
    bool fontOpens = true;
    std::u16string input = u"汉字汉";

    Report run(Request request, OutputSink& sink)
    {
        return job::run(
            request,
            [this](const FontRequest&) {
                FontOpen f;
                if (fontOpens)
                    f.font = std::make_unique<FakeFont>();
                else
                    f.message = "no such font";
                return f;
            },
            [this](Selector& selector) {
                inputAsked = true;
                selector.take(input);
                return true;
            },
            sink);
    }
};

Request cRequest()
{
    Request r;
    r.format.format = Format::C;
    return r;
}

TEST(Job, AFontThatFailsIsSaidBeforeTheInputIsAsked)
{
    Fixture f;
    f.fontOpens = false;
    OutputSink sink;
    const Report r = f.run(cRequest(), sink);
    EXPECT_EQ(r.outcome, Outcome::FontFailed);
    EXPECT_EQ(r.font.message, "no such font");
    EXPECT_FALSE(f.inputAsked);
    EXPECT_TRUE(sink.collected().empty());
}

TEST(Job, ReportCountsWhatCannotBeHadAndStrictWritesNothing)
{
    Fixture f;
    f.input = u"汉字😀汉";
    Request request = cRequest();
    request.previewGlyphs = 2;
    OutputSink lenient;
    const Report r = f.run(request, lenient);
    EXPECT_EQ(r.outcome, Outcome::Written);
    EXPECT_EQ(r.count, 3u);
    EXPECT_EQ(r.blank, std::vector<char16_t> { u'字' });
    EXPECT_EQ(r.unencodable, std::vector<char32_t> { U'😀' });
    EXPECT_EQ(r.previewCount, 2u);
    EXPECT_EQ(r.preview.size(), 64u);
    EXPECT_EQ(r.tableBytes, 3u * 32u);
    EXPECT_EQ(r.fontDescription, "fake");
    EXPECT_FALSE(lenient.collected().empty());

    request.strict = true;
    OutputSink strict;
    EXPECT_EQ(f.run(request, strict).outcome, Outcome::Refused);
    EXPECT_TRUE(strict.collected().empty());
}

// A mixed table's preview keeps each glyph at its own size, the ASCII ones half as wide.
TEST(Job, APreviewOfAMixedTableGivesEachGlyphsSize)
{
    class HalfFont : public FakeFont {
    public:
        GlyphSize glyphSize() const override { return { 8, 16 }; }
    };
    Request request = cRequest();
    request.selection.withAscii = true;
    request.asciiFont = "ascii";
    request.previewGlyphs = 3;
    OutputSink sink;
    const Report r = job::run(
        request,
        [](const FontRequest& font) {
            FontOpen f;
            if (font.path == "ascii")
                f.font = std::make_unique<HalfFont>();
            else
                f.font = std::make_unique<FakeFont>();
            return f;
        },
        [](Selector& selector) {
            selector.take(u"A汉B");
            return true;
        },
        sink);
    ASSERT_EQ(r.outcome, Outcome::Written);
    const std::vector<GlyphSize> sizes { { 8, 16 }, { 16, 16 }, { 8, 16 } };
    EXPECT_EQ(r.previewSizes, sizes);
    EXPECT_EQ(r.preview.size(), 16u + 32u + 16u);
}

TEST(Job, PanelsOfNothingAreNothingButTablesOfNothingAreWritten)
{
    Fixture f;
    f.input = u"abc";
    Request panels;
    OutputSink none;
    const Report r = f.run(panels, none);
    EXPECT_EQ(r.outcome, Outcome::Written);
    EXPECT_EQ(r.count, 0u);
    EXPECT_TRUE(none.collected().empty());

    OutputSink tables;
    EXPECT_EQ(f.run(cRequest(), tables).outcome, Outcome::Written);
    EXPECT_NE(tables.collected().find("HZ_COUNT 0"), std::string::npos);
}

TEST(Job, AFailedSinkIsAWriteFailureWithItsReason)
{
    Fixture f;
    OutputSink sink([](std::string_view, std::string& error) {
        error = "No space left on device";
        return false;
    });
    const Report r = f.run(cRequest(), sink);
    EXPECT_EQ(r.outcome, Outcome::WriteFailed);
    EXPECT_EQ(r.failure, "No space left on device");
}

// A mapped font image cut short while the run reads it: before the glyphs
// are looked up (nothing reaches the sink), or once the first block of output
// is out. The glyphs read since are not the font's, so the run is a failure
// that names the file, and the sink's owner keeps nothing.
TEST(Job, AMappedFontFileCutWhileItIsReadFailsTheRun)
{
    test::TempDir dir;
    const auto path = dir / "HZK16.GBK";
    std::u16string input;
    for (char16_t c = u'\u4E00'; c < u'\u4E00' + 20000; ++c)
        input.push_back(c);
    enum class Cut { Never, BeforeLookUp, WhileWriting };
    for (const Cut cut : { Cut::Never, Cut::BeforeLookUp, Cut::WhileWriting }) {
        SCOPED_TRACE(static_cast<int>(cut));
        test::writeFile(path, test::testFontBytes());
        std::size_t blocks = 0;
        OutputSink sink([&](std::string_view, std::string&) {
            if (cut == Cut::WhileWriting && blocks == 0)
                std::filesystem::resize_file(path, 4096);
            ++blocks;
            return true;
        });
        const Report r = job::run(
            cRequest(),
            [&](const FontRequest&) {
                FontFile file(path);
                file.mapWhenRead();
                FontOpen f;
                f.font = loadImageFont(file).font;
                if (cut == Cut::BeforeLookUp)
                    std::filesystem::resize_file(path, 4096);
                return f;
            },
            [&](Selector& selector) {
                selector.take(input);
                return true;
            },
            sink);
        EXPECT_EQ(r.outcome, cut == Cut::Never ? Outcome::Written : Outcome::FontChanged);
        EXPECT_EQ(r.failure, cut == Cut::Never ? "" : "HZK16.GBK changed while it was read");
        EXPECT_EQ(blocks == 0, cut == Cut::BeforeLookUp);
    }
}

} // namespace
} // namespace quorvel::job
