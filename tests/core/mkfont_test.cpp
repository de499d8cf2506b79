// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkfont/fontimage.h"
#include "mkfont/mkfontcli.h"

#include "glyph/render/cell.h"
#include "glyph/render/freetypefont.h"
#include "glyph/render/hexfont.h"

#include "dotpattern.h"
#include "glyph/glyphindex.h"
#include "tempfiles.h"
#include "testbdf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace quorvel;
using namespace quorvel::mkfont;
using namespace quorvel::render;
using quorvel::test::TempDir;
using testing::HasSubstr;
using testing::StartsWith;

constexpr std::size_t kImageSize = 766080;
constexpr int kHan = 2375; // glyph of 汉, GBK 0xBABA

Glyph glyphAt(const std::vector<std::uint8_t>& bytes, int index)
{
    Glyph g;
    std::copy_n(bytes.begin() + index * 32, 32, g.begin());
    return g;
}

std::vector<std::uint8_t> readBytes(const fs::path& p)
{
    const std::string bytes = test::readFile(p);
    return { bytes.begin(), bytes.end() };
}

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
    const FontImage image = buildFontImage(source);
    ASSERT_EQ(image.bytes.size(), kImageSize);
    EXPECT_EQ(image.assigned, 21791);
    EXPECT_EQ(image.privateUse, 2149);
    EXPECT_EQ(source.asked, 21791 + 2149);
    EXPECT_EQ(image.assignedFound, 1);
    EXPECT_EQ(image.privateUseFound, 0);
    for (int i = 0; i < kGlyphCount; ++i) {
        if (i == kHan)
            EXPECT_EQ(glyphAt(image.bytes, i)[0], 0xA5);
        else if (!isBlank(glyphAt(image.bytes, i)))
            ADD_FAILURE() << "glyph " << i << " is not empty";
    }
}

// --- The command line -----------------------------------------------------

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

TEST(MkfontCli, WritesExactlyTheFileAndCounts)
{
    TempDir dir;
    const fs::path out = dir / "HZK16.GBK";
    const CliRun r = mkfont({ dir.write("tiny.hex", tinyHex()).string(), out.string() });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("21791 positions have characters; the font has 2 of them\n"));
    EXPECT_THAT(r.out, HasSubstr("2149 positions are private use; the font has 1 of them\n"));
    EXPECT_EQ(r.err, "");
    const auto bytes = readBytes(out);
    ASSERT_EQ(bytes.size(), kImageSize);
    Glyph full;
    full.fill(0xFF);
    EXPECT_EQ(glyphAt(bytes, kHan), full);
    EXPECT_EQ(glyphAt(bytes, glyphIndex(0xA3A1))[0], 0x01); // ！: 0x11 centred -> columns 7 and 11
    EXPECT_EQ(glyphAt(bytes, glyphIndex(0xA3A1))[1], 0x10);
    EXPECT_EQ(glyphAt(bytes, glyphIndex(0xAAA1))[0], 0x88); // U+E000, the first user-defined position
    EXPECT_TRUE(isBlank(glyphAt(bytes, 0))); // U+3000, not in the font
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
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
}

TEST(MkfontCli, FailuresWriteNothing)
{
    TempDir dir;
    const fs::path hex = dir.write("tiny.hex", tinyHex());
    const fs::path bad = dir.write("bad.hex", tinyHex() + "4E00:123\n");
    const fs::path latin = dir.write("latin.hex", "0041:" + std::string(32, 'F') + "\n");
    fs::create_directory(dir / "folder");
    const std::string out = (dir / "out.gbk").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        { { bad.string(), out }, bad.string() + ":4: expected 32 hex digits" },
        { { (dir / "none.hex").string(), out }, "No such file or directory" },
        { { (dir / "none.bdf").string(), out }, "No such file or directory" },
        { { latin.string(), out }, "has none of the characters" },
        { { "--force", hex.string(), (dir / "folder").string() }, "is a directory" },
        { { hex.string(), (dir / "no" / "such" / "out.gbk").string() }, "cannot write" },
    };
    for (const Case& c : cases) {
        const CliRun r = mkfont(c.args);
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
}

TEST(MkfontCli, BadUsageExitsTwoWithUsageOnStderr)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        { "only.hex" },
        { "a", "b", "c" },
        { "--bogus", "a", "b" },
        { "--size", "0", "a", "b" },
        { "--size=65", "a", "b" },
        { "--size", "7", "a", "b" },
        { "--size", "x", "a", "b" },
        { "a", "b", "--size" },
        { "--face", "-1", "a", "b" },
        { "--force=yes", "a", "b" },
    };
    for (const auto& args : cases) {
        const CliRun r = mkfont(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_THAT(r.err, HasSubstr("Usage: quorvel-mkfont"));
        EXPECT_EQ(r.out, "");
    }
    for (const char* opt : { "--help", "-h", "--version", "-V" }) {
        const CliRun r = mkfont({ opt });
        EXPECT_EQ(r.status, 0);
        EXPECT_THAT(r.out, HasSubstr("quorvel-mkfont"));
        EXPECT_EQ(r.err, "");
    }
    EXPECT_THAT(mkfont({ "--help" }).out, HasSubstr("Placement in the 16x16 cell"));
}

TEST(MkfontCli, ReadsBdfThroughFreeType)
{
    TempDir dir;
    const fs::path out = dir / "HZK16.GBK";
    const CliRun r = mkfont({ "--size=16",
        dir.write("tiny.bdf",
               test::cellFillingBdf(fullWidth(16), { U'\u6C49', U'\u4E00', U'\uFF01', U'\u4E8C' }))
            .string(),
        out.string() });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("the font has 4 of them"));
    EXPECT_EQ(readBytes(out).size(), kImageSize);
}

// --- The default font file the build makes from Debian's unifont ----------

const fs::path kUnifontHex = "/usr/share/unifont/unifont.hex";

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes)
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
    EXPECT_FALSE(isBlank(glyphAt(bytes, kHan))); // 汉
    EXPECT_FALSE(isBlank(glyphAt(bytes, glyphIndex(0xD7D6)))); // 字
    EXPECT_FALSE(isBlank(glyphAt(bytes, glyphIndex(0x8140)))); // 丂, region 3

    if (!fs::exists(kUnifontHex))
        GTEST_SKIP() << kUnifontHex << " is not installed";
    HexFont unifont = HexFont::load(kUnifontHex);
    const FontImage image = buildFontImage(unifont);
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
    const FontImage a = buildFontImage(outlines);
    const FontImage b = buildFontImage(bitmaps);
    EXPECT_EQ(a.assignedFound, b.assignedFound);
    int differing = 0;
    for (int i = 0; i < kGlyphCount; ++i)
        differing += glyphAt(a.bytes, i) != glyphAt(b.bytes, i);
    EXPECT_EQ(differing, 0);
}

} // namespace
