// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/picture/picturefile.h"

#include "testpictures.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorvel::picture {
namespace {

using test::Pixels;

std::span<const std::uint8_t> bytesOf(const std::string& s)
{
    return { reinterpret_cast<const std::uint8_t*>(s.data()), s.size() };
}

const std::vector<std::string>& kRows = test::kLogoRows;

// The pattern's pixels in other channel counts: lit dark, clear light; with
// alpha, clear fully transparent over a dark colour, which white must hide.
Pixels inChannels(int channels)
{
    const Pixels grey = test::greyFromRows(kRows);
    Pixels p { grey.width, grey.height, channels, {} };
    for (std::uint8_t v : grey.data) {
        const bool lit = v == 0;
        switch (channels) {
        case 1:
            p.data.push_back(v);
            break;
        case 2:
            p.data.insert(p.data.end(), { std::uint8_t(lit ? 10 : 0), std::uint8_t(lit ? 255 : 0) });
            break;
        case 3:
            p.data.insert(p.data.end(),
                { std::uint8_t(lit ? 30 : 250), std::uint8_t(lit ? 20 : 240), std::uint8_t(lit ? 90 : 255) });
            break;
        case 4:
            p.data.insert(p.data.end(),
                { std::uint8_t(lit ? 200 : 0), 0, std::uint8_t(lit ? 0 : 0), std::uint8_t(lit ? 255 : 0) });
            break;
        }
    }
    return p;
}

std::vector<std::string> rowsOf(const Picture& p)
{
    std::vector<std::string> rows;
    for (int y = 0; y < p.height; ++y) {
        std::string row;
        for (int x = 0; x < p.width; ++x)
            row.push_back(p.at(x, y) < 128 ? '#' : '.');
        rows.push_back(row);
    }
    return rows;
}

struct KindCase {
    const char* name;
    std::function<std::string()> file;
    FileKind kind;
};

std::vector<KindCase> kindCases()
{
    return {
        { "PNG grey", [] { return test::pngFile(inChannels(1)); }, FileKind::Png },
        { "PNG grey and alpha", [] { return test::pngFile(inChannels(2)); }, FileKind::Png },
        { "PNG RGB", [] { return test::pngFile(inChannels(3)); }, FileKind::Png },
        { "PNG RGBA", [] { return test::pngFile(inChannels(4)); }, FileKind::Png },
        { "BMP RGB", [] { return test::bmpFile(inChannels(3)); }, FileKind::Bmp },
        { "BMP RGBA", [] { return test::bmpFile(inChannels(4)); }, FileKind::Bmp },
        { "GIF", [] { return test::gifFile(inChannels(1)); }, FileKind::Gif },
        { "JPEG grey", [] { return test::jpegFile(inChannels(1)); }, FileKind::Jpeg },
        { "JPEG RGB", [] { return test::jpegFile(inChannels(3)); }, FileKind::Jpeg },
        { "PGM", [] { return test::netpbmFile(inChannels(1)); }, FileKind::Netpbm },
        { "PGM of 16-bit samples", [] { return test::netpbmFile(inChannels(1), 1000); }, FileKind::Netpbm },
        { "PPM", [] { return test::netpbmFile(inChannels(3), 15); }, FileKind::Netpbm },
        { "PBM", [] { return test::pbmFile(inChannels(1)); }, FileKind::Netpbm },
        { "plain PBM",
            [] {
                return std::string("P1\n# plain\n13 6\n")
                    + "1000000000001 0100000000011 0011111110101\n0010000010001 0011111110001 "
                      "1111111111111\n";
            },
            FileKind::Netpbm },
    };
}

TEST(PictureFile, EachKindGivesItsDots)
{
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.name);
        const std::string file = c.file();
        EXPECT_EQ(fileKind(bytesOf(file)), c.kind);
        const FileRead read = readPicture(bytesOf(file));
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.picture.width, 13);
        EXPECT_EQ(read.picture.height, 6);
        EXPECT_EQ(rowsOf(read.picture), kRows);
    }
}

TEST(PictureFile, GreyValuesFollowTheRules)
{
    // Alpha over white, then luminance, in integers.
    const std::uint8_t rgba[] = { 200, 100, 50, 128, 0, 0, 0, 0, 255, 255, 255, 255, 10, 20, 30, 255 };
    const Picture p = fromPixels(rgba, 4, 1, 4);
    const auto over = [](int c, int a) { return (c * a + 255 * (255 - a) + 127) / 255; };
    const auto y = [](int r, int g, int b) { return (299 * r + 587 * g + 114 * b + 500) / 1000; };
    EXPECT_EQ(p.grey[0], y(over(200, 128), over(100, 128), over(50, 128)));
    EXPECT_EQ(p.grey[1], 255);
    EXPECT_EQ(p.grey[2], 255);
    EXPECT_EQ(p.grey[3], y(10, 20, 30));
    const std::uint8_t greyAlpha[] = { 0, 64, 100, 255 };
    const Picture g = fromPixels(greyAlpha, 2, 1, 2);
    EXPECT_EQ(g.grey[0], over(0, 64));
    EXPECT_EQ(g.grey[1], 100);
    // A PGM's samples are scaled from its own largest value.
    const FileRead pgm = readPicture(bytesOf(std::string("P2\n3 1\n10\n0 5 10\n")));
    ASSERT_TRUE(pgm.ok()) << pgm.error;
    EXPECT_EQ(pgm.picture.grey, (std::vector<std::uint8_t> { 0, 128, 255 }));
}

// A BMP header of 2 x 0 dots, 24 bits a dot, and no pixel bytes.
std::string bmpOfNoRows()
{
    std::string b = "BM";
    const auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<char>(v >> (8 * i)));
    };
    const auto put16 = [&](std::uint16_t v) {
        b.push_back(static_cast<char>(v));
        b.push_back(static_cast<char>(v >> 8));
    };
    put32(54);
    put32(0);
    put32(54);
    put32(40);
    put32(2);
    put32(0);
    put16(1);
    put16(24);
    for (int i = 0; i < 6; ++i)
        put32(0);
    return b;
}

TEST(PictureFile, DamagedFilesAreRefusedWithTheReason)
{
    struct Damage {
        const char* name;
        std::string file;
        const char* says;
    };
    const std::string png = test::pngFile(inChannels(4));
    std::string flipped = png;
    flipped[png.size() / 2] = static_cast<char>(flipped[png.size() / 2] ^ 0x10);
    const std::string bmp = test::bmpFile(inChannels(3));
    const std::string gif = test::gifFile(inChannels(1));
    const std::string jpeg = test::jpegFile(inChannels(3));
    const std::string pgm = test::netpbmFile(inChannels(1));
    const std::string pbm = test::pbmFile(inChannels(1));
    const std::vector<Damage> cases = {
        { "PNG cut short", png.substr(0, png.size() - 20), "damaged PNG picture: cut short" },
        { "PNG with a changed byte", flipped, "damaged PNG picture: the checksum of a" },
        { "PNG header alone", png.substr(0, 8), "damaged PNG picture" },
        { "BMP cut short", bmp.substr(0, bmp.size() - 7), "damaged BMP picture: cut short" },
        { "GIF cut short", gif.substr(0, gif.size() - 30), "damaged GIF picture: cut short" },
        { "JPEG cut short", jpeg.substr(0, jpeg.size() - 40), "damaged JPEG picture: cut short" },
        { "JPEG signature alone", jpeg.substr(0, 4) + "\xFF\xD9", "damaged JPEG picture" },
        { "PGM cut short", pgm.substr(0, pgm.size() - 3), "damaged Netpbm picture: cut short" },
        { "PBM cut short", pbm.substr(0, pbm.size() - 1), "damaged Netpbm picture: cut short" },
        { "PGM without a size", "P5\n# nothing\n", "damaged Netpbm picture: no width and height" },
        // Found by fuzzing: a Huffman table of more codes than it may hold,
        // which the decoder would write past its arrays with, and a BMP of no rows.
        { "JPEG with an overfull Huffman table",
            std::string("\xFF\xD8\xFF\xC4\x00\x14\x00", 7) + std::string(14, '\0') + "\xC8\xC8\xFF\xD9",
            "damaged JPEG picture: a Huffman table" },
        { "BMP of no rows", bmpOfNoRows(), "damaged BMP picture: it has no dots (2x0)" },
        { "text", "hello, world\n", "not a picture (PNG, BMP, GIF, JPEG, PBM, PGM or PPM)" },
        { "nothing", "", "not a picture" },
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        const FileRead read = readPicture(bytesOf(d.file));
        EXPECT_FALSE(read.ok());
        EXPECT_NE(read.error.find(d.says), std::string::npos) << read.error;
    }
}

TEST(PictureFile, HugePicturesAreRefusedBeforeTheyAreDecoded)
{
    const FileRead read = readPicture(bytesOf(std::string("P5\n60000 60000\n255\n")));
    EXPECT_FALSE(read.ok());
    EXPECT_NE(read.error.find("60000x60000 dots is more than can be read"), std::string::npos) << read.error;
}

} // namespace
} // namespace quorvel::picture
