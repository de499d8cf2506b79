// SPDX-License-Identifier: GPL-3.0-or-later
// quorvel-cli --image end to end: pictures the test writes, through every
// format and layout, compiled by the system's C compiler and decoded back
// to their dots.
#include "childprocess.h"
#include "tempfiles.h"
#include "testpictures.h"

#include "glyph/layout/layout.h"

#include <gtest/gtest.h>

#include <cctype>

namespace quorvel::test {
namespace {

const std::string kCli = QUORVEL_CLI;

const std::vector<std::string>& kLogo = kLogoRows;

// The logo as RGBA: lit dots opaque dark red, the rest transparent black,
// which only the alpha rule makes white.
Pixels transparentLogo(const std::vector<std::string>& rows)
{
    Pixels p { static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), 4, {} };
    for (const std::string& row : rows)
        for (char c : row)
            p.data.insert(
                p.data.end(), { std::uint8_t(c == '#' ? 120 : 0), 0, 0, std::uint8_t(c == '#' ? 255 : 0) });
    return p;
}

// Every number of the output's data, in order: "0x.." items, or "0..H" in Keil's syntax.
std::vector<std::uint8_t> numbersIn(const std::string& text, bool keil = false)
{
    std::vector<std::uint8_t> bytes;
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
        const bool item = keil ? text[i] == '0' && hex(text[i + 1]) && hex(text[i + 2]) && text[i + 3] == 'H'
                               : text[i] == '0' && text[i + 1] == 'x' && hex(text[i + 2]) && hex(text[i + 3]);
        if (item && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
            bytes.push_back(
                static_cast<std::uint8_t>(std::stoul(text.substr(i + (keil ? 1 : 2), 2), nullptr, 16)));
            i += 3;
        }
    }
    return bytes;
}

std::vector<std::string> dotsOf(std::span<const std::uint8_t> bytes, GlyphSize size, const Layout& layout)
{
    std::vector<std::string> rows;
    for (int y = 0; y < size.height; ++y) {
        std::string row;
        for (int x = 0; x < size.width; ++x)
            row.push_back(encodedDot(bytes, size, layout, x, y) ? '#' : '.');
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> turned(const std::vector<std::string>& rows)
{
    std::vector<std::string> out(rows.front().size(), std::string(rows.size(), '.'));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            out[x][rows.size() - 1 - y] = rows[y][x];
    return out;
}

std::vector<std::string> mirrored(std::vector<std::string> rows)
{
    for (std::string& r : rows)
        std::reverse(r.begin(), r.end());
    return rows;
}

class CliPictures : public ::testing::Test {
protected:
    TempDir dir;
    std::string file(const std::string& name, const std::string& bytes)
    {
        return dir.write(name, bytes).string();
    }
};

TEST_F(CliPictures, EveryLayoutDecodesBackToTheLogo)
{
    const std::string logo = file("logo.png", pngFile(transparentLogo(kLogo)));
    struct Case {
        std::vector<std::string> args;
        Layout layout;
        bool keil = false;
    };
    const std::vector<Case> cases = {
        { { "--format", "c" }, { Scan::Rows, BitOrder::Msb, false } },
        { { "--format", "c", "--scan", "pages" }, { Scan::Pages, BitOrder::Lsb, false } },
        { { "--format", "c", "--scan", "columns", "--bit-order", "msb" },
            { Scan::Columns, BitOrder::Msb, false } },
        { { "--format", "h" }, {} },
        { { "--format", "c", "--scan", "bands", "--invert" }, { Scan::Bands, BitOrder::Msb, true } },
        { { "--format", "asm", "--scan", "pages" }, { Scan::Pages, BitOrder::Lsb, false }, true },
        { { "--format", "asm", "--target", "sdcc" }, {} },
        { { "--format", "xbm" }, { Scan::Rows, BitOrder::Lsb, false } },
        { { "--format", "xbm", "--invert" }, { Scan::Rows, BitOrder::Lsb, true } },
    };
    const GlyphSize size { 13, 6 };
    for (const Case& c : cases) {
        std::vector<std::string> args = { "--image", logo };
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const ChildResult r = runChild(kCli, args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        if (c.args[1] == "h") {
            EXPECT_NE(r.out.find("extern const unsigned char image[IMAGE_BYTES];"), std::string::npos)
                << r.out;
            continue;
        }
        const std::vector<std::uint8_t> bytes = numbersIn(r.out.substr(r.out.find('\n')), c.keil);
        EXPECT_EQ(bytes.size(), encodedBytes(size, c.layout.scan));
        EXPECT_EQ(dotsOf(bytes, size, c.layout), kLogo);
    }
    // The raw bytes and the dot picture.
    const ChildResult bin = runChild(kCli, { "--image", logo, "--format", "bin", "--scan", "pages" });
    EXPECT_EQ(dotsOf(std::span(reinterpret_cast<const std::uint8_t*>(bin.out.data()), bin.out.size()), size,
                  kPageLayout),
        kLogo);
    std::string text = "0: logo.png\n";
    for (const std::string& row : kLogo)
        text += row + "\n";
    EXPECT_EQ(runChild(kCli, { "--image", logo, "--format", "text" }).out, text + "\n");
}

TEST_F(CliPictures, TurnedMirroredAndScaled)
{
    const std::string logo = file("logo.bmp", bmpFile(transparentLogo(kLogo)));
    const auto dots = [&](std::vector<std::string> args, GlyphSize size) {
        args.insert(args.begin(), { "--image", logo, "--format", "bin" });
        const ChildResult r = runChild(kCli, args);
        EXPECT_EQ(r.status, 0) << r.err;
        return dotsOf(
            std::span(reinterpret_cast<const std::uint8_t*>(r.out.data()), r.out.size()), size, kImageLayout);
    };
    EXPECT_EQ(dots({ "--rotate", "90" }, { 6, 13 }), turned(kLogo));
    EXPECT_EQ(dots({ "--rotate", "270", "--flip", "vertical" }, { 6, 13 }), mirrored(turned(kLogo)));
    EXPECT_EQ(dots({ "--flip", "horizontal" }, { 13, 6 }), mirrored(kLogo));
    // Twice the size: each dot a square of four.
    std::vector<std::string> doubled;
    for (const std::string& row : kLogo) {
        std::string wide;
        for (char c : row)
            wide += std::string(2, c);
        doubled.insert(doubled.end(), { wide, wide });
    }
    EXPECT_EQ(dots({ "--width", "26" }, { 26, 12 }), doubled);
    // Scaled first, then turned.
    EXPECT_EQ(dots({ "--height", "12", "--rotate", "90" }, { 12, 26 }), turned(doubled));
}

TEST_F(CliPictures, FramesMakeOneTableThatCompiles)
{
    // Four frames of one size, each of another kind of file.
    const std::vector<std::vector<std::string>> frames = { { "#...", "....", "...." },
        { ".#..", "....", "...." }, { "..#.", "....", "...." }, { "...#", "....", "...#" } };
    const std::vector<std::string> files = {
        file("f0.png", pngFile(greyFromRows(frames[0]))),
        file("f1.gif", gifFile(greyFromRows(frames[1]))),
        file("f2.pgm", netpbmFile(greyFromRows(frames[2]))),
        file("f3.jpg", jpegFile(greyFromRows(frames[3]))),
    };
    std::vector<std::string> args
        = { "--format", "c", "--name", "walk", "--output", (dir / "walk.c").string() };
    for (const std::string& f : files)
        args.insert(args.end(), { "--image", f });
    const ChildResult r = runChild(kCli, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string c = readFile(dir / "walk.c");
    EXPECT_NE(c.find("const unsigned char walk[WALK_COUNT][WALK_BYTES] = {"), std::string::npos) << c;
    EXPECT_NE(c.find("/* 3: f3.jpg */"), std::string::npos);

    // Compiled with a program that prints the table's macros and bytes.
    writeFile(dir / "main.c",
        std::string("#include <stdio.h>\n#define WALK_COUNT 4\n#define WALK_BYTES 3\n"
                    "extern const unsigned char walk[WALK_COUNT][WALK_BYTES];\n")
            + "int main(void) { for (int f = 0; f < WALK_COUNT; ++f) for (int i = 0; i < WALK_BYTES; ++i)"
              " printf(\"%02X\", walk[f][i]); return 0; }\n");
    const std::string program = (dir / "walk").string();
    const ChildResult cc = runChild(QUORVEL_C_COMPILER,
        { "-std=c99", "-Wall", "-Werror", "-o", program, (dir / "walk.c").string(),
            (dir / "main.c").string() });
    ASSERT_EQ(cc.status, 0) << cc.err;
    EXPECT_EQ(runChild(program, {}).out, "800000400000200000100010");
}

TEST_F(CliPictures, ProblemsAreNamed)
{
    const std::string png = pngFile(transparentLogo(kLogo));
    const std::string logo = file("logo.png", png);
    const std::string cut = file("cut.png", png.substr(0, png.size() - 30));
    const std::string text = file("notes.txt", "not a picture\n");
    const std::string small = file("small.pgm", netpbmFile(greyFromRows({ "#.", ".#" })));
    const std::string tall = file("tall.pgm", netpbmFile(greyFromRows({ "#", "." })));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const std::vector<Case> cases = {
        { { "--image", cut }, 1, cut + ": damaged PNG picture: cut short: no IEND chunk" },
        { { "--image", text }, 1, text + ": not a picture (PNG, BMP, GIF, JPEG, PBM, PGM or PPM)" },
        { { "--image", (dir / "none.png").string() }, 1,
            "cannot read " + (dir / "none.png").string() + ": No such file or directory" },
        { { "--image", tall, "--width", "4000" }, 1,
            tall + ": 4000x8000 dots is larger than pictures may be (4096x4096)" },
        { { "--image", logo, "--image", small }, 2,
            small + " is 2x2 dots and " + logo + " 13x6: frames of one table need one size" },
        { { "--image", logo, "--width", "0" }, 2,
            "option '--width' needs a whole number from 1 to 4096, not '0'" },
        { { "--image", logo, "--threshold", "257" }, 2,
            "option '--threshold' needs a whole number from 0 to 256 or auto" },
        { { "--image", logo, "--dither", "bayer4", "--threshold", "9" }, 2,
            "option '--threshold' does not apply to --dither bayer4" },
        { { "--image", logo, "--rotate", "45" }, 2, "unknown rotation '45' (0, 90, 180 or 270)" },
        { { "--image", logo, "--format", "panels" }, 2,
            "--format panels is made of characters; pictures take c, h, bin, asm, text or xbm" },
        { { "--image", logo, "--format", "u8g2" }, 2, "--format u8g2 is made of characters" },
        { { "--image", logo, "--font", logo }, 2, "option '--font' does not apply to --image" },
        { { "--image", logo, "汉字" }, 2, "TEXT does not apply to --image" },
        { { "--dither", "atkinson", "汉字" }, 2, "option '--dither' needs --image FILE" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const ChildResult r = runChild(kCli, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Frames of any size become one size with both --width and --height.
    EXPECT_EQ(runChild(kCli,
                  { "--image", logo, "--image", small, "--width", "8", "--height", "8", "--format", "bin" })
                  .out.size(),
        16u);
}

} // namespace
} // namespace quorvel::test
