// SPDX-License-Identifier: GPL-3.0-or-later
// A font image that quorvel-mkfont wrote in another layout, read back by
// quorvel-cli when --font-layout names that layout.
#include "childprocess.h"
#include "tempfiles.h"
#include "testbdf.h"

#include "glyph/font/glyphsize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

const std::string kCli = QUORVEL_CLI;
const std::string kMkfont = QUORVEL_MKFONT_PROGRAM;

// An image of the BDF font written by quorvel-mkfont with the options.
fs::path madeImage(const fs::path& bdf, const fs::path& out, std::vector<std::string> options)
{
    options.insert(options.end(), { "--force", bdf.string(), out.string() });
    const ChildResult r = runChild(kMkfont, options);
    EXPECT_EQ(r.status, 0) << r.err;
    return out;
}

TEST(CliFontLayout, ImagesOfEveryLayoutGiveTheRowsImagesOutput)
{
    TempDir dir;
    const std::vector<char32_t> wide { U'温', U'度', U'汉' };
    const fs::path wideBdf = dir / "wide.bdf";
    writeFile(wideBdf, cellFillingBdf(fullWidth(12), wide));
    // At 20 dots a half-width glyph (10 x 20) is 40 bytes in rows and 30 in
    // pages: the image's length alone tells another shape.
    const fs::path narrowBdf = dir / "narrow.bdf";
    writeFile(narrowBdf, cellFillingBdf(halfWidth(20), { U'2', U'5', U'A' }));

    // The output names the font file: the images of each layout have the rows images' names.
    const fs::path laidOut = dir / "laid-out";
    fs::create_directories(laidOut);
    const fs::path rows = madeImage(wideBdf, dir / "f.gbk", { "--size", "12" });
    const fs::path narrowRows = madeImage(narrowBdf, dir / "f.asc", { "--size", "20", "--half-width" });
    const std::vector<std::string> text { "--format", "c", "--lookup", "温度汉" };
    std::vector<std::string> fromRows { "--font", rows.string() };
    fromRows.insert(fromRows.end(), text.begin(), text.end());
    const ChildResult expected = runChild(kCli, fromRows);
    ASSERT_EQ(expected.status, 0) << expected.err;
    const ChildResult narrowExpected
        = runChild(kCli, { "--font", narrowRows.string(), "--half-width", "--format", "c", "25A" });
    ASSERT_EQ(narrowExpected.status, 0) << narrowExpected.err;

    struct Case {
        std::vector<std::string> mkfont; // the layout quorvel-mkfont is told
        std::string layout; // --font-layout's words for it
    } cases[] = {
        { { "--scan", "pages", "--bit-order", "lsb" }, "pages,lsb" },
        { { "--scan", "pages" }, "pages" }, // each scan's own bit order
        { { "--scan", "columns", "--bit-order", "msb" }, "columns,msb" },
        { { "--scan", "bands" }, "BANDS,MSB" },
        { { "--bit-order", "lsb" }, "rows,lsb" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        std::vector<std::string> options = c.mkfont;
        options.insert(options.end(), { "--size", "12" });
        const fs::path image = madeImage(wideBdf, laidOut / "f.gbk", options);
        std::vector<std::string> args { "--font", image.string(), "--font-layout", c.layout };
        args.insert(args.end(), text.begin(), text.end());
        const ChildResult r = runChild(kCli, args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected.out);

        options = c.mkfont;
        options.insert(options.end(), { "--size", "20", "--half-width" });
        const fs::path narrow = madeImage(narrowBdf, laidOut / "f.asc", options);
        const ChildResult n = runChild(kCli,
            { "--font", narrow.string(), "--font-layout", c.layout, "--size", "20", "--half-width",
                "--format", "c", "25A" });
        EXPECT_EQ(n.status, 0) << n.err;
        EXPECT_EQ(n.out, narrowExpected.out);
    }
}

TEST(CliFontLayout, WrongLengthsAndMisuseWriteNothing)
{
    TempDir dir;
    const fs::path odd = dir / "odd.gbk";
    writeFile(odd, std::string(1000, '\x55'));
    const ChildResult wrong = runChild(kCli, { "--font", odd.string(), "--font-layout", "pages", "汉" });
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.out, "");
    EXPECT_NE(
        wrong.err.find("odd.gbk: its 1,000 bytes fit no GBK or GB2312 image written in pages, lsb first"),
        std::string::npos)
        << wrong.err;

    // At 19 and 20 dots a half-width glyph is 30 bytes in pages: --size says which.
    const fs::path narrow = dir / "narrow.asc";
    writeFile(narrow, std::string(256 * 30, '\x55'));
    const ChildResult twoSizes
        = runChild(kCli, { "--font", narrow.string(), "--font-layout", "pages", "--half-width", "A" });
    EXPECT_EQ(twoSizes.status, 1);
    EXPECT_EQ(twoSizes.out, "");
    EXPECT_NE(twoSizes.err.find("narrow.asc: its 7,680 bytes make an image of 19 or 20 dots written in "
                                "pages, lsb first; --size N says which"),
        std::string::npos)
        << twoSizes.err;
    // Each page byte 0x55 lights the even rows, the top one bit 0.
    std::string evenRows;
    for (int y = 0; y < 20; ++y)
        evenRows += y % 2 ? std::string(2, '\0') : std::string("\xFF\xC0");
    const ChildResult sized = runChild(kCli,
        { "--font", narrow.string(), "--font-layout", "pages", "--size", "20", "--half-width", "--format",
            "bin", "A" });
    EXPECT_EQ(sized.status, 0) << sized.err;
    EXPECT_EQ(sized.out, evenRows);

    const struct {
        std::vector<std::string> args;
        std::string message;
    } misuse[] = {
        { { "--font-layout", "pages", "汉" }, "'--font-layout' needs '--font FILE'" },
        { { "--font", odd.string(), "--font-layout", "pages,up", "汉" }, "unknown font layout 'pages,up'" },
        { { "--font", odd.string(), "--font-layout", "diagonal", "汉" }, "(rows,msb, rows,lsb, columns,msb" },
    };
    for (const auto& m : misuse) {
        const ChildResult r = runChild(kCli, m.args);
        EXPECT_EQ(r.status, 2) << m.message;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(m.message), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace quorvel::test
