// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/job/decodedpictures.h"
#include "app/job/picturejob.h"

#include "glyph/write/outputsink.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quorvel::job {
namespace {

// A grey Netpbm picture of 2 x 2 dots, its first dot of grey value first.
std::string grey2x2(char first)
{
    return std::string("P5 2 2 255\n", 11) + first + std::string("\x80\xF0\x00", 3);
}

// The job's output of files as they now stand, with or without kept pictures.
std::string made(const std::map<std::string, std::string>& files, const std::string& file, int threshold,
    DecodedPictures* decoded)
{
    PictureRequest request;
    request.files = { file };
    request.format.format = Format::C;
    request.picture.threshold.automatic = false;
    request.picture.threshold.value = threshold;
    OutputSink sink;
    const PictureReport report = runPictures(
        request,
        [&files](const std::string& name, std::string& bytes) {
            bytes = files.at(name);
            return true;
        },
        sink, decoded);
    return report.ok() ? sink.collected() : "failed: " + report.failure;
}

// Choices changed over one picture give what a fresh decode gives, and the
// file is decoded once; a file changed under the same name is decoded again.
TEST(DecodedPictures, RedrawsWithoutDecodingAgainUntilTheBytesChange)
{
    std::map<std::string, std::string> files { { "logo.pgm", grey2x2('\x10') } };
    DecodedPictures decoded;
    for (const int threshold : { 128, 8, 250, 128 })
        EXPECT_EQ(made(files, "logo.pgm", threshold, &decoded), made(files, "logo.pgm", threshold, nullptr))
            << threshold;
    const auto first = decoded.decode("logo.pgm", files["logo.pgm"]);
    EXPECT_EQ(decoded.decode("logo.pgm", files["logo.pgm"]), first);

    files["logo.pgm"] = grey2x2('\xFF');
    EXPECT_EQ(made(files, "logo.pgm", 128, &decoded), made(files, "logo.pgm", 128, nullptr));
    EXPECT_NE(made(files, "logo.pgm", 128, &decoded),
        made({ { "logo.pgm", grey2x2('\x10') } }, "logo.pgm", 128, nullptr));
    const auto changed = decoded.decode("logo.pgm", files["logo.pgm"]);
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->picture.grey.front(), 0xFF);

    // A file that is no picture fails the same way every time.
    files["logo.pgm"] = "hello";
    EXPECT_EQ(made(files, "logo.pgm", 128, &decoded), made(files, "logo.pgm", 128, nullptr));
    EXPECT_EQ(made(files, "logo.pgm", 128, &decoded).rfind("failed: logo.pgm: not a picture", 0), 0u);
}

// The oldest are let go past the count or the bytes; the newest stays
// whatever its size.
TEST(DecodedPictures, KeepsTheNewestWithinItsBounds)
{
    DecodedPictures byCount(2);
    const auto a = byCount.decode("a.pgm", grey2x2('a'));
    const auto b = byCount.decode("b.pgm", grey2x2('b'));
    EXPECT_EQ(byCount.decode("a.pgm", grey2x2('a')), a); // a is now the newer
    byCount.decode("c.pgm", grey2x2('c'));
    EXPECT_EQ(byCount.decode("a.pgm", grey2x2('a')), a);
    EXPECT_NE(byCount.decode("b.pgm", grey2x2('b')), b);

    DecodedPictures bySize(4, 1);
    const auto big = bySize.decode("a.pgm", grey2x2('a'));
    EXPECT_EQ(bySize.decode("a.pgm", grey2x2('a')), big);
    bySize.decode("b.pgm", grey2x2('b'));
    EXPECT_NE(bySize.decode("a.pgm", grey2x2('a')), big);
}

} // namespace
} // namespace quorvel::job
