// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/fontimage.h"
#include "mkfont/mkfontcli.h"

#include "glyph/render/cell.h"
#include "glyph/render/freetypefont.h"
#include "glyph/render/hexfont.h"

#include "childprocess.h"
#include "glyph/font/glyph.h"
#include "glyph/font/glyphindex.h"
#include "glyph/font/imagekind.h"
#include "glyph/layout/layout.h"
#include "tempfiles.h"
#include "testbdf.h"
#include "testttf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <sstream>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace quorvel;
using namespace quorvel::mkfont;
using namespace quorvel::render;
using quorvel::test::TempDir;
using testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kImageSize = 766080;
constexpr int kHan = 2375; // glyph of 汉, GBK 0xBABA

Bytes glyphAt(const Bytes& bytes, std::size_t index, std::size_t glyphBytes = 32)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(index * glyphBytes),
        bytes.begin() + static_cast<std::ptrdiff_t>((index + 1) * glyphBytes));
}

Bytes readBytes(const fs::path& p)
{
    const std::string bytes = test::readFile(p);
    return { bytes.begin(), bytes.end() };
}

std::size_t filesIn(const fs::path& dir)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

struct CliRun {
    int status;
    std::string out, err;
};

CliRun mkfont(std::vector<std::string> args)
{
    std::ostringstream out, err;
    const int status = runMkfont(args, out, err);
    return { status, out.str(), err.str() };
}

std::string tinyHex()
{
    return "6C49:" + std::string(64, 'F') + "\n" + "FF01:" + std::string(32, '1') + "\n"
        + "E000:" + std::string(64, '8') + "\n";
}

// Characters of the synthetic fonts with their codes: in GBK and GB2312
// (丂 only in GBK), a user-defined position, and ASCII.
struct Known {
    char32_t character;
    std::uint16_t code;
};
const std::vector<Known> kWide {
    { U'\u6C49', 0xBABA }, // 汉
    { U'\u5B57', 0xD7D6 }, // 字
    { U'\u4E02', 0x8140 }, // 丂
    { U'\uFF01', 0xA3A1 }, // ！
    { U'\uE000', 0xAAA1 }, // the first user-defined position
};
const std::vector<Known> kNarrow { { U'A', 0x41 }, { U'~', 0x7E }, { U' ', 0x20 }, { U'0', 0x30 } };

// --- The whole image ------------------------------------------------------

class OnlyHan : public GlyphSource {
public:
    GlyphSize cell() const override { return fullWidth(16); }
    Drawn draw(char32_t ch, std::span<std::uint8_t> out) override
    {
        ++asked;
        if (ch != U'\u6C49')
            return Drawn::Missing;
        std::fill(out.begin(), out.end(), 0xA5);
        return Drawn::Glyph;
    }
    std::string description() const override { return "only 汉"; }
    int asked = 0;
};

TEST(MkfontImage, CharactersTheFontLacksGetEmptyGlyphs)
{
    OnlyHan source;
    const FontImage image = buildFontImage(source, ImageShape {});
    ASSERT_EQ(image.bytes.size(), kImageSize);
    EXPECT_EQ(image.assigned, 21791);
    EXPECT_EQ(image.privateUse, 2149);
    EXPECT_EQ(source.asked, 21791 + 2149);
    EXPECT_EQ(image.assignedFound, 1);
    EXPECT_EQ(image.privateUseFound, 0);
    for (int i = 0; i < kGbkGlyphs; ++i) {
        if (i == kHan)
            EXPECT_EQ(glyphAt(image.bytes, i)[0], 0xA5);
        else if (!isBlankGlyph(glyphAt(image.bytes, i)))
            ADD_FAILURE() << "glyph " << i << " is not empty";
    }
}

// Every character drawn as its own code's bytes, but for two that fail; it
// opens again for other threads when told to.
class CodeBytes : public GlyphSource {
public:
    explicit CodeBytes(bool reopens)
        : m_reopens(reopens)
    {
    }
    GlyphSize cell() const override { return fullWidth(16); }
    Drawn draw(char32_t ch, std::span<std::uint8_t> out) override
    {
        if (ch == U'\u4E00' || ch == U'\u9F99') {
            m_failure = "cannot draw " + std::to_string(ch);
            return Drawn::Failed;
        }
        out[0] = static_cast<std::uint8_t>(ch >> 8);
        out[1] = static_cast<std::uint8_t>(ch);
        return Drawn::Glyph;
    }
    std::string failure() const override { return m_failure; }
    std::string description() const override { return "code bytes"; }
    std::unique_ptr<GlyphSource> another() const override
    {
        return m_reopens ? std::make_unique<CodeBytes>(true) : nullptr;
    }

private:
    bool m_reopens;
    std::string m_failure;
};

TEST(MkfontImage, DrawingOnSeveralThreadsGivesTheImageOfDrawingInOrder)
{
    CodeBytes alone(false), shared(true);
    const FontImage one = buildFontImage(alone, ImageShape {});
    const FontImage many = buildFontImage(shared, ImageShape {});
    EXPECT_TRUE(one.bytes == many.bytes);
    EXPECT_EQ(many.failed, 2);
    EXPECT_EQ(many.firstFailure, one.firstFailure);
    EXPECT_EQ(many.firstFailure, "U+9F99: cannot draw 40857"); // 龙 0xC1FA comes before 一 0xD2BB
    EXPECT_EQ(std::tie(many.assigned, many.assignedFound, many.privateUse, many.privateUseFound, many.lit),
        std::tie(one.assigned, one.assignedFound, one.privateUse, one.privateUseFound, one.lit));
}

TEST(MkfontImage, CharacterOfEachPosition)
{
    struct Case {
        ImageShape shape;
        std::uint16_t code;
        char16_t character;
    } cases[] = {
        { { ImageKind::Gbk, 16 }, 0xA1A1, u'\u3000' },
        { { ImageKind::Gbk, 24 }, 0x8140, u'\u4E02' },
        { { ImageKind::Gb2312, 12 }, 0xBABA, u'\u6C49' },
        { { ImageKind::Gb2312, 12 }, 0xAAA1, u'\uE000' },
        { { ImageKind::Gb2312, 12 }, 0xA2A1, u'\u2170' }, // ⅰ
        { { ImageKind::Ascii, 16 }, 0x41, u'A' },
        { { ImageKind::Ascii, 16 }, 0x20, u' ' },
        { { ImageKind::Ascii, 16 }, 0x1F, 0 },
        { { ImageKind::Ascii, 16 }, 0x7F, 0 },
        { { ImageKind::Ascii, 16 }, 0x80, 0 },
    };
    for (const Case& c : cases) {
        const auto index = c.shape.indexOf(c.code);
        ASSERT_TRUE(index) << std::hex << c.code;
        EXPECT_EQ(characterAt(c.shape, *index), c.character) << std::hex << c.code;
    }
}

// --- The command line -----------------------------------------------------

TEST(MkfontCli, WritesExactlyTheFileAndCounts)
{
    TempDir dir;
    const fs::path out = dir / "HZK16.GBK";
    const CliRun r = mkfont({ dir.write("tiny.hex", tinyHex()).string(), out.string() });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("21791 positions have characters; the font has 2 of them\n"));
    EXPECT_THAT(r.out, HasSubstr("2149 positions are private use; the font has 1 of them\n"));
    EXPECT_THAT(r.out, HasSubstr("Image: GBK, 23940 glyphs of 16x16 dots, 32 bytes each, rows, msb first\n"));
    EXPECT_EQ(r.err, "");
    const auto bytes = readBytes(out);
    ASSERT_EQ(bytes.size(), kImageSize);
    EXPECT_EQ(glyphAt(bytes, kHan), Bytes(32, 0xFF));
    EXPECT_EQ(glyphAt(bytes, glyphIndex(0xA3A1))[0], 0x01); // ！: 0x11 centred -> columns 7 and 11
    EXPECT_EQ(glyphAt(bytes, glyphIndex(0xA3A1))[1], 0x10);
    EXPECT_EQ(glyphAt(bytes, glyphIndex(0xAAA1))[0], 0x88); // U+E000, the first user-defined position
    EXPECT_TRUE(isBlankGlyph(glyphAt(bytes, 0))); // U+3000, not in the font
    EXPECT_EQ(filesIn(dir.path()), 2u);
}

// Fonts whose glyphs fill the cell exactly come back dot for dot, each glyph
// at its code's place in the image.
TEST(MkfontCli, CellFillingFontsComeBackAtTheirPlaces)
{
    struct Case {
        ImageShape shape;
        std::vector<std::string> options;
        std::string counts;
    } cases[] = {
        { { ImageKind::Gbk, 12 }, { "--size", "12" }, "the font has 4 of them" },
        { { ImageKind::Gbk, 24 }, { "--size=24", "--charset", "gbk" }, "the font has 4 of them" },
        { { ImageKind::Gb2312, 12 }, { "-s", "12", "--charset", "gb2312" }, "the font has 3 of them" },
        { { ImageKind::Gb2312, 32 }, { "--size", "32", "--charset=gb2312" }, "the font has 3 of them" },
        { { ImageKind::Ascii, 16 }, { "--half-width" },
            "95 positions have characters; the font has 4 of them" },
        { { ImageKind::Ascii, 24 }, { "--half-width", "--size", "24" }, "the font has 4 of them" },
    };
    TempDir dir;
    for (const Case& c : cases) {
        const GlyphSize size = c.shape.glyphSize();
        const std::vector<Known>& known = c.shape.kind == ImageKind::Ascii ? kNarrow : kWide;
        std::vector<char32_t> chars;
        for (const Known& k : known)
            chars.push_back(k.character);
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        const fs::path font = dir.write(name + ".bdf", test::cellFillingBdf(size, chars));
        const fs::path out = dir / (name + ".img");
        std::vector<std::string> args = c.options;
        args.insert(args.end(), { "--force", font.string(), out.string() });
        const CliRun r = mkfont(args);
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_THAT(r.out, HasSubstr(c.counts)) << name;

        Bytes expected(c.shape.fileBytes(), 0);
        for (const Known& k : known)
            if (const auto index = c.shape.indexOf(k.code)) {
                const Bytes g = test::cellPatternGlyph(k.character, size);
                std::copy(
                    g.begin(), g.end(), expected.begin() + static_cast<std::ptrdiff_t>(*index * g.size()));
            }
        EXPECT_EQ(readBytes(out), expected) << name;
    }
}

TEST(MkfontCli, OtherLayoutsHoldTheSameDots)
{
    TempDir dir;
    const GlyphSize size = fullWidth(12);
    std::vector<char32_t> chars;
    for (const Known& k : kWide)
        chars.push_back(k.character);
    const fs::path font = dir.write("f.bdf", test::cellFillingBdf(size, chars));
    ASSERT_EQ(mkfont({ "-s", "12", font.string(), (dir / "rows").string() }).status, 0);
    const Bytes rows = readBytes(dir / "rows");
    struct Case {
        std::vector<std::string> options;
        Layout layout;
        const char* report;
    } cases[] = {
        { { "--scan", "columns" }, { Scan::Columns, BitOrder::Lsb, false }, "columns, lsb first" },
        { { "--scan=pages", "--bit-order", "msb" }, { Scan::Pages, BitOrder::Msb, false },
            "pages, msb first" },
        { { "--scan", "bands", "--invert" }, { Scan::Bands, BitOrder::Msb, true },
            "bands, msb first, inverted" },
        { { "--bit-order=lsb" }, { Scan::Rows, BitOrder::Lsb, false }, "rows, lsb first" },
    };
    for (const Case& c : cases) {
        const fs::path out = dir / std::string(scanName(c.layout.scan));
        std::vector<std::string> args = c.options;
        args.insert(args.end(), { "-s", "12", "--force", font.string(), out.string() });
        const CliRun r = mkfont(args);
        ASSERT_EQ(r.status, 0) << c.report << ": " << r.err;
        EXPECT_THAT(r.out, HasSubstr(c.report));
        const Bytes bytes = readBytes(out);
        const std::size_t each = encodedBytes(size, c.layout.scan);
        ASSERT_EQ(bytes.size(), kGbkGlyphs * each) << c.report;
        for (const std::size_t index :
            { std::size_t { 0 }, std::size_t { kHan }, static_cast<std::size_t>(glyphIndex(0xD7D6)) }) {
            const Bytes image = glyphAt(rows, index, size.imageBytes());
            const Bytes encoded = glyphAt(bytes, index, each);
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    const bool lit = image[y * size.rowBytes() + x / 8] & (0x80 >> (x % 8));
                    ASSERT_EQ(encodedDot(encoded, size, c.layout, x, y), lit)
                        << c.report << " glyph " << index << " dot " << x << "," << y;
                }
        }
    }
}

TEST(MkfontCli, HeaderIsTheAddressCodeOfTheImage)
{
    TempDir dir;
    const fs::path wide = dir.write("wide.bdf", test::cellFillingBdf(fullWidth(24), { U'\u6C49' }));
    const fs::path wide16 = dir.write("wide16.bdf", test::cellFillingBdf(fullWidth(16), { U'\u6C49' }));
    const fs::path narrow = dir.write("narrow.bdf", test::cellFillingBdf(halfWidth(16), { U'A' }));
    struct Case {
        std::vector<std::string> options;
        fs::path font;
        ImageShape shape;
        std::string name;
    } cases[] = {
        { {}, wide16, { ImageKind::Gbk, 16 }, "hzk16" },
        { { "--size", "24", "--charset", "gb2312" }, wide, { ImageKind::Gb2312, 24 }, "gb2312_24" },
        { { "--half-width" }, narrow, { ImageKind::Ascii, 16 }, "asc16" },
        { { "--size", "24", "--name", "flash_font" }, wide, { ImageKind::Gbk, 24 }, "flash_font" },
    };
    for (const Case& c : cases) {
        const fs::path header = dir / (c.name + ".h");
        std::vector<std::string> args = c.options;
        args.insert(
            args.end(), { "--header", header.string(), "--force", c.font.string(), (dir / "img").string() });
        const CliRun r = mkfont(args);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_THAT(r.out, HasSubstr("Wrote " + header.string()));
        EXPECT_EQ(test::readFile(header), addressHeader(c.shape, c.name)) << c.name;
        EXPECT_EQ(readBytes(dir / "img").size(), c.shape.fileBytes()) << c.name;
    }
    // In another layout each glyph has that layout's bytes: a half-width 13-dot
    // glyph (7 x 13) is 13 bytes in rows, 14 in pages, and the header says 14.
    const fs::path odd = dir.write("odd.bdf", test::cellFillingBdf(halfWidth(13), { U'A' }));
    const fs::path header = dir / "pages.h";
    const CliRun r = mkfont({ "--half-width", "--size", "13", "--scan", "pages", "--header", header.string(),
        "--force", odd.string(), (dir / "pages.img").string() });
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = test::readFile(header);
    EXPECT_EQ(text, addressHeader({ ImageKind::Ascii, 13 }, "asc13", 14, "scan pages, lsb first"));
    EXPECT_THAT(text, HasSubstr("#define ASC13_BYTES 14\n"));
    EXPECT_EQ(readBytes(dir / "pages.img").size(), 256u * 14);
}

// Chinese folder and file names for the source (a .hex file, and a BDF that
// FreeType opens) and the output, named in the report as they were given.
TEST(MkfontCli, ChinesePaths)
{
    TempDir dir;
    fs::create_directories(dir / "字体");
    fs::create_directories(dir / "输出 目录");
    const fs::path sources[] = {
        dir.write("字体/小字库.hex", tinyHex()),
        dir.write("字体/点阵 字体.bdf", test::cellFillingBdf(fullWidth(16), { U'\u6C49', U'\u5B57' })),
    };
    for (const fs::path& source : sources) {
        const fs::path out = dir / "输出 目录" / "汉字库.GBK";
        const CliRun r = mkfont({ "--force", source.string(), out.string() });
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_THAT(r.out, testing::StartsWith("Read " + source.string() + ": "));
        EXPECT_THAT(r.out, HasSubstr("Wrote " + out.string() + " (766080 bytes)\n"));
        EXPECT_FALSE(isBlankGlyph(glyphAt(readBytes(out), kHan)));
    }
    const std::string missing = (dir / "字体" / "无.hex").string();
    const CliRun r = mkfont({ missing, (dir / "输出 目录" / "x.GBK").string() });
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr(missing));
}

TEST(MkfontCli, RefusesToReplaceWithoutForce)
{
    TempDir dir;
    const fs::path source = dir.write("tiny.hex", tinyHex());
    const fs::path out = dir.write("HZK16.GBK", "old");
    CliRun r = mkfont({ source.string(), out.string() });
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("exists; use --force"));
    EXPECT_EQ(readBytes(out).size(), 3u);

    r = mkfont({ "--force", source.string(), out.string() });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(out).size(), kImageSize);

    // Never over its own source, even with --force.
    r = mkfont({ "--force", source.string(), source.string() });
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("source font itself"));
    EXPECT_EQ(readBytes(source).size(), tinyHex().size());

    // Through a symbolic link, the file it points to is replaced and the link stays.
    const fs::path target = dir.write("real.gbk", "old");
    fs::create_directory(dir / "links");
    fs::create_symlink("../real.gbk", dir / "links" / "font.gbk");
    r = mkfont({ "--force", source.string(), (dir / "links" / "font.gbk").string() });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir / "links" / "font.gbk"));
    EXPECT_EQ(readBytes(target).size(), kImageSize);
    EXPECT_EQ(filesIn(dir / "links"), 1u);
}

// Damaged fonts never replace a good file: each is refused with its counts.
TEST(MkfontCli, DamagedFontsAreRefusedAndTheOldFileKept)
{
    TempDir dir;
    const std::vector<test::TtfGlyph> good {
        { U'\u6C49', 0, -128, 1024, 896 },
        { U'\u5B57', 256, 0, 768, 512 },
        { U'\u4E00', 0, 256, 1024, 384 },
    };
    std::vector<test::TtfGlyph> oneBroken = good;
    oneBroken[1].broken = true;
    const std::string ttf = test::syntheticTtf(good);
    // A BDF whose BITMAP rows are not hex digits.
    std::string garbage = test::cellFillingBdf(fullWidth(16), { U'\u6C49', U'\u5B57' });
    for (std::size_t p = garbage.find("BITMAP\n"); p != std::string::npos;
         p = garbage.find("BITMAP\n", p + 1))
        for (std::size_t q = p + 7; garbage.compare(q, 7, "ENDCHAR") != 0; ++q)
            if (garbage[q] != '\n')
                garbage[q] = 'Z';
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        { "cut.ttf", ttf.substr(0, ttf.size() - 40),
            "not one of the 3 glyphs the font has for these positions has a lit dot" },
        { "broken.ttf", test::syntheticTtf(oneBroken),
            "FreeType could not load or render 1 of the 3 glyphs" },
        { "garbage.bdf", garbage, "not one of the 2 glyphs" },
        { "blank.hex", "6C49:" + std::string(64, '0') + "\n", "not one of the 1 glyphs" },
    };
    // The whole font works: its glyphs have dots.
    ASSERT_EQ(mkfont({ dir.write("good.ttf", ttf).string(), (dir / "good.gbk").string() }).status, 0);
    const fs::path out = dir.write("HZK16.GBK", "old");
    for (const Case& c : cases) {
        const CliRun r = mkfont({ "--force", dir.write(c.name, c.bytes).string(), out.string() });
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.name;
        EXPECT_THAT(r.err, HasSubstr("nothing written")) << c.name;
        EXPECT_EQ(test::readFile(out), "old") << c.name;
    }
    EXPECT_EQ(filesIn(dir.path()), std::size(cases) + 3);

    // A font with some glyphs blank is written, and the report says how many.
    std::string partly = test::cellFillingBdf(fullWidth(16), { U'\u6C49', U'\u5B57', U'\u4E00' });
    const std::size_t first = partly.find("BITMAP\n") + 7;
    for (std::size_t q = partly.find("BITMAP\n", first) + 7; partly.compare(q, 7, "ENDCHAR") != 0; ++q)
        if (partly[q] != '\n')
            partly[q] = 'Z';
    const CliRun r = mkfont({ "--force", dir.write("partly.bdf", partly).string(), out.string() });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out,
        HasSubstr("the font has 3 of them\n2149 positions are private use; the font has 0 of them\n1 of the "
                  "glyphs has no lit dot (spaces have none)\n"));
}

TEST(MkfontCli, FailuresWriteNothing)
{
    TempDir dir;
    const fs::path hex = dir.write("tiny.hex", tinyHex());
    const fs::path bad = dir.write("bad.hex", tinyHex() + "4E00:123\n");
    const fs::path latin = dir.write("latin.hex", "0041:" + std::string(32, 'F') + "\n");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink("out.gbk", dir / "to-out");
    const std::string out = (dir / "out.gbk").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        { { bad.string(), out }, bad.string() + ":4: expected 32 hex digits" },
        { { (dir / "none.hex").string(), out },
            "cannot open " + (dir / "none.hex").string() + ": No such file or directory" },
        { { (dir / "fifo").string(), out }, "not a regular file" },
        { { latin.string(), out }, "has none of the characters of code page 936" },
        { { "--half-width", hex.string(), out }, "has none of the printable ASCII characters" },
        { { "--force", hex.string(), (dir / "folder").string() }, "is a directory" },
        { { hex.string(), (dir / "no" / "such" / "out.gbk").string() }, "cannot write" },
        { { "--header", (dir / "folder").string(), hex.string(), out }, "is a directory" },
        { { "--header", out, hex.string(), out }, "the header and the image would be the same file" },
        // The same file by other names, before either exists.
        { { "--force", "--header", (dir / "." / "out.gbk").string(), hex.string(), out },
            "the header and the image would be the same file" },
        { { "--force", "--header", (dir / "folder" / ".." / "out.gbk").string(), hex.string(), out },
            "the header and the image would be the same file" },
        { { "--force", "--header", (dir / "to-out").string(), hex.string(), out },
            "the header and the image would be the same file" },
    };
    for (const Case& c : cases) {
        const CliRun r = mkfont(c.args);
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    EXPECT_EQ(filesIn(dir.path()), 6u);
}

// A report that cannot be written is a failure, and then nothing is written.
TEST(MkfontCli, UnwritableReportIsAnError)
{
    TempDir dir;
    const fs::path out = dir / "out.gbk";
    const test::ChildResult r = test::runChild(std::string(QUORVEL_BINARY_DIR) + "/quorvel-mkfont",
        { dir.write("tiny.hex", tinyHex()).string(), out.string() }, {}, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("cannot write the report to standard output"));
    EXPECT_FALSE(fs::exists(out));
}

TEST(MkfontCli, BadUsageExitsTwoWithTheReasonAndATryLine)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        { {}, "SOURCE and OUTPUT are needed" },
        { { "only.hex" }, "SOURCE and OUTPUT are needed" },
        { { "a", "b", "c" }, "too many arguments" },
        { { "--bogus", "a", "b" }, "unknown option '--bogus'" },
        { { "--size", "7", "a", "b" }, "option '--size' needs a whole number from 8 to 64, not '7'" },
        { { "--size=65", "a", "b" }, "option '--size' needs a whole number from 8 to 64, not '65'" },
        { { "-s", "x", "a", "b" }, "option '--size' needs a whole number from 8 to 64, not 'x'" },
        { { "a", "b", "--size" }, "option '--size' needs a value" },
        { { "--face", "-1", "a", "b" }, "option '--face' needs a face number from 0 to 65535, not '-1'" },
        { { "--force=yes", "a", "b" }, "option '--force' takes no value" },
        { { "--half-width=1", "a", "b" }, "option '--half-width' takes no value" },
        { { "--charset", "big5", "a", "b" }, "unknown character set 'big5' (gbk or gb2312)" },
        { { "--half-width", "--charset", "gbk", "a", "b" }, "--charset does not apply" },
        { { "--scan", "diagonal", "a", "b" }, "unknown scan 'diagonal' (rows, columns, pages or bands)" },
        { { "--bit-order", "middle", "a", "b" }, "unknown bit order 'middle' (msb or lsb)" },
        { { "--name", "hzk16", "a", "b" }, "give --header FILE too" },
        { { "--header", "h.h", "--name", "2fast", "a", "b" },
            "option '--name' needs a C identifier, not '2fast'" },
        { { "--header", "h.h", "--name", "int", "a", "b" }, "needs a C identifier, not 'int'" },
        { { "--header=", "a", "b" }, "option '--header' needs a file name" },
        { { "--version=1", "a", "b" }, "unknown option '--version=1'" },
        { { "-s=16", "a", "b" }, "unknown option '-s=16'" },
    };
    for (const auto& [args, message] : cases) {
        const CliRun r = mkfont(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_THAT(r.err, HasSubstr(message)) << testing::PrintToString(args);
        EXPECT_THAT(r.err, testing::StartsWith("quorvel-mkfont: "));
        EXPECT_THAT(r.err, testing::EndsWith("\nTry 'quorvel-mkfont --help' for more information.\n"));
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
        EXPECT_EQ(r.out, "");
    }
    for (const char* opt : { "--help", "-h", "--version", "-V" }) {
        const CliRun r = mkfont({ opt });
        EXPECT_EQ(r.status, 0);
        EXPECT_THAT(r.out, HasSubstr("quorvel-mkfont"));
        EXPECT_EQ(r.err, "");
    }
    const std::string help = mkfont({ "--help" }).out;
    for (const char* option : { "--force", "--size", "--face", "--charset", "--half-width", "--scan",
             "--bit-order", "--invert", "--header", "--name", "--help", "--version", "licence" })
        EXPECT_THAT(help, HasSubstr(option));
}

// --- The default font files the build makes from Debian's unifont ---------

const fs::path kUnifontHex = "/usr/share/unifont/unifont.hex";

std::uint64_t fnv1a(const Bytes& bytes)
{
    std::uint64_t h = 0xcbf29ce484222325u;
    for (std::uint8_t b : bytes)
        h = (h ^ b) * 0x100000001b3u;
    return h;
}

TEST(MkfontDefaultFont, BuiltFromUnifont)
{
    const fs::path built = fs::path(QUORVEL_BINARY_DIR) / "HZK16.GBK";
    ASSERT_TRUE(fs::exists(built)) << "the build should have made " << built;
    const auto bytes = readBytes(built);
    ASSERT_EQ(bytes.size(), kImageSize);
    EXPECT_FALSE(isBlankGlyph(glyphAt(bytes, kHan))); // 汉
    EXPECT_FALSE(isBlankGlyph(glyphAt(bytes, glyphIndex(0xD7D6)))); // 字
    EXPECT_FALSE(isBlankGlyph(glyphAt(bytes, glyphIndex(0x8140)))); // 丂, region 3

    if (!fs::exists(kUnifontHex))
        GTEST_SKIP() << kUnifontHex << " is not installed";
    HexFont unifont = HexFont::load(kUnifontHex);
    const FontImage image = buildFontImage(unifont, ImageShape {});
    EXPECT_EQ(image.assigned, 21791);
    EXPECT_GE(image.assignedFound, 21000);
    EXPECT_LE(image.assignedFound, 21791);
    EXPECT_EQ(image.bytes, bytes);

    // The file is the same, byte for byte, as the one the 16-dot-only builder
    // made from this version of Debian's unifont.hex.
    if (fnv1a(readBytes(kUnifontHex)) != 0x9b20b7d462083cc0u)
        GTEST_SKIP() << kUnifontHex << " is not the version the reference checksum was taken from";
    EXPECT_EQ(fnv1a(bytes), 0x76994ceb6ac9c4a7u);
}

TEST(MkfontDefaultFont, HalfWidthImageBuiltFromUnifont)
{
    const fs::path built = fs::path(QUORVEL_BINARY_DIR) / "ASC16";
    ASSERT_TRUE(fs::exists(built)) << "the build should have made " << built;
    const auto bytes = readBytes(built);
    ASSERT_EQ(bytes.size(), 4096u);
    EXPECT_FALSE(isBlankGlyph(glyphAt(bytes, 'A', 16)));
    EXPECT_TRUE(isBlankGlyph(glyphAt(bytes, ' ', 16)));
    EXPECT_TRUE(isBlankGlyph(glyphAt(bytes, 0x80, 16)));
    if (!fs::exists(kUnifontHex))
        GTEST_SKIP() << kUnifontHex << " is not installed";
    const ImageShape shape { ImageKind::Ascii, 16 };
    HexFont unifont = HexFont::load(kUnifontHex, shape.glyphSize());
    const FontImage image = buildFontImage(unifont, shape);
    EXPECT_EQ(image.found(), 95);
    EXPECT_EQ(image.bytes, bytes);
}

// Unifont's OpenType outlines rendered at 16 px must give the same dots as its
// .hex bitmaps: checks the outline path, the baseline and the centring at once.
TEST(MkfontDefaultFont, UnifontOutlinesMatchItsBitmaps)
{
    const fs::path otf = "/usr/share/fonts/opentype/unifont/unifont.otf";
    if (!fs::exists(otf) || !fs::exists(kUnifontHex))
        GTEST_SKIP() << "Unifont's .hex or .otf is not installed";
    FreeTypeFont outlines(otf, fullWidth(16));
    EXPECT_THAT(outlines.description(), HasSubstr("outlines rendered at 16 px"));
    HexFont bitmaps = HexFont::load(kUnifontHex);
    const FontImage a = buildFontImage(outlines, ImageShape {});
    const FontImage b = buildFontImage(bitmaps, ImageShape {});
    EXPECT_EQ(a.assignedFound, b.assignedFound);
    int differing = 0;
    for (int i = 0; i < kGbkGlyphs; ++i)
        differing += glyphAt(a.bytes, i) != glyphAt(b.bytes, i);
    EXPECT_EQ(differing, 0);
}

} // namespace
