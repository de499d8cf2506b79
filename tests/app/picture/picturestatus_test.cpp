// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/picturechoices.h"

#include "glyph/text/textunits.h"
#include "glyph/write/outputsink.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel {
namespace {

// The status line of a picture that cannot be used: in Chinese, naming the
// file, and saying what is wrong for each kind of problem the job reports.
TEST(PictureStatus, SaysWhatIsWrongInChineseNamingTheFile)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<int> width;
        std::u16string status;
    };
    const std::string grey2x2 = std::string("P5 2 2 255\n\x10\x80\xF0\x00", 15);
    const Case cases[] = {
        { "text", "hello", {}, u"无法使用图片 logo.png: 不是 PNG、BMP、GIF、JPEG、PBM、PGM 或 PPM 图片" },
        { "a PNG signature and no more", "\x89PNG\r\n\x1a\n", {},
            u"无法使用图片 logo.png: 这个 PNG 图片已损坏或不完整" },
        { "a Netpbm picture cut short", grey2x2.substr(0, grey2x2.size() - 2), {},
            u"无法使用图片 logo.png: 这个 Netpbm 图片已损坏或不完整" },
        { "a header of 10000 x 10000 dots", "P5 10000 10000 255\n", {},
            u"无法使用图片 logo.png: 它有 10000×10000 点, 太大, 无法读取" },
        { "scaled beyond the largest table", grey2x2, 5000,
            u"无法使用图片 logo.png: 取模结果会有 5000×5000 点, 超过上限 4096×4096 点; 请设定宽和高" },
    };
    for (const Case& c : cases) {
        PictureChoices choices;
        choices.file = "logo.png";
        choices.picture.width = c.width;
        OutputSink sink;
        const job::PictureReport report = job::runPictures(
            pictureRequest(choices),
            [&c](const std::string&, std::string& out) {
                out = c.bytes;
                return true;
            },
            sink);
        EXPECT_EQ(text::toUtf8(pictureStatus(report, choices)), text::toUtf8(c.status)) << c.what;
    }
}

} // namespace
} // namespace quorvel
