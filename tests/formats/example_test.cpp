// SPDX-License-Identifier: GPL-3.0-or-later
#include "childprocess.h"
#include "tempfiles.h"
#include "toolchain.h"

#include "glyph/text/textunits.h"
#include <gtest/gtest.h>
#include <map>

#include <chrono>
#include <thread>

#include <filesystem>
#include <sstream>

// The CMake example built as a user builds it: its glyphs are made by
// quorvel-cli in the build, again exactly when its texts change.
namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// What the example prints for its texts: each line of the texts, an empty
// line, then quorvel-cli's dot pictures of them in code point order with only
// the code point on each label line, then the first text drawn side by side.
std::string expectedOutput(const fs::path& ui, const std::vector<std::string>& texts)
{
    const ChildResult pictures
        = runChild(QUORVEL_CLI, { "--input", ui.string(), "--strings-only", "--unique", "--format", "text" });
    EXPECT_EQ(pictures.status, 0) << pictures.err;
    std::map<char16_t, std::vector<std::string>> glyphs;
    std::istringstream lines(pictures.out);
    char16_t current = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        if (line.find_first_not_of("#.") != std::string::npos)
            current = text::fromUtf8(line.substr(0, line.find(' '))).text.front();
        else
            glyphs[current].push_back(line);
    }
    std::string out;
    for (const std::string& t : texts)
        out += t + "\n";
    out += "\n";
    char code[16];
    for (const auto& [c, rows] : glyphs) {
        std::snprintf(code, sizeof code, "0x%04X\n", static_cast<unsigned>(c));
        out += code;
        for (const std::string& row : rows)
            out += row + "\n";
        out += "\n";
    }
    const std::u16string first = text::fromUtf8(texts.front()).text;
    out += "drawn " + std::to_string(16 * first.size()) + ":\n";
    for (std::size_t y = 0; y < 16; ++y) {
        std::string row;
        for (char16_t c : first)
            row += glyphs[c][y];
        out += row.substr(0, 32) + "\n";
    }
    return out;
}

struct Build {
    int status;
    std::string log;
};

TEST(CMakeExample, RemakesTheGlyphsExactlyWhenTheTextsChange)
{
    TempDir dir;
    const fs::path source = dir / "source";
    const fs::path build = dir / "build";
    fs::copy(QUORVEL_SOURCE_DIR "/examples/cmake", source, fs::copy_options::recursive);
    const fs::path ui = source / "ui.c";

    const ChildResult configured = runChild(QUORVEL_CMAKE,
        { "-S", source.string(), "-B", build.string(), "-G", "Ninja", "-DCMAKE_MAKE_PROGRAM=" QUORVEL_NINJA,
            "-DQuorvel_DIR=" QUORVEL_PACKAGE_DIR });
    ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
    const auto buildIt = [&] {
        const ChildResult r = runChild(QUORVEL_CMAKE, { "--build", build.string() });
        return Build { r.status, r.out + r.err };
    };
    const auto program = [&] { return runChild((build / "show_glyphs").string(), {}).out; };

    const Build first = buildIt();
    ASSERT_EQ(first.status, 0) << first.log;
    EXPECT_EQ(program(), expectedOutput(ui, { "温度", "湿度", "设置" }));

    const Build again = buildIt();
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.log.find("no work to do"), std::string::npos) << again.log;

    // A change that changes no text: the glyphs are made again, but the same,
    // so nothing that uses them is rebuilt.
    writeFile(ui, readFile(ui) + "/* The product's texts. */\n");
    const Build comment = buildIt();
    EXPECT_EQ(comment.status, 0) << comment.log;
    EXPECT_NE(comment.log.find("Glyph tables"), std::string::npos) << comment.log;
    EXPECT_EQ(comment.log.find("glyphs.c.o"), std::string::npos) << comment.log;

    // A new text: new glyphs, compiled in.
    std::string texts = readFile(ui);
    texts.replace(texts.find("    \"设置\",\n"), 0, "    \"返回\",\n");
    writeFile(ui, texts);
    std::string header = readFile(source / "ui.h");
    header.replace(header.find("UI_TEXT_COUNT 3"), 15, "UI_TEXT_COUNT 4");
    writeFile(source / "ui.h", header);
    const Build added = buildIt();
    ASSERT_EQ(added.status, 0) << added.log;
    EXPECT_NE(added.log.find("glyphs.c.o"), std::string::npos) << added.log;
    EXPECT_EQ(program(), expectedOutput(ui, { "温度", "湿度", "返回", "设置" }));
}

// With the Unix Makefiles generator, under a cross toolchain file that finds
// packages in its own root only: the package named by Quorvel_DIR is found,
// the header is made before the sources that include it, and a touch of the
// texts runs quorvel-cli once, the next make nothing.
TEST(CMakeExample, MakefilesUnderACrossToolchainFile)
{
    const std::string make = findTool("make");
    if (make.empty())
        GTEST_SKIP() << "make is not installed";
    TempDir dir;
    const fs::path source = dir / "source";
    const fs::path build = dir / "build";
    fs::copy(QUORVEL_SOURCE_DIR "/examples/cmake", source, fs::copy_options::recursive);
    const fs::path toolchain = dir.write("toolchain.cmake",
        "set(CMAKE_FIND_ROOT_PATH " + (dir / "sysroot").string()
            + ")\n"
              "set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)\nset(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)\n");
    const ChildResult configured = runChild(QUORVEL_CMAKE,
        { "-S", source.string(), "-B", build.string(), "-G", "Unix Makefiles",
            "-DCMAKE_TOOLCHAIN_FILE=" + toolchain.string(), "-DQuorvel_DIR=" QUORVEL_PACKAGE_DIR });
    ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
    const auto buildIt = [&] {
        const ChildResult r = runChild(make, { "-C", build.string() });
        return Build { r.status, r.out + r.err };
    };
    const auto runs = [](const std::string& log) {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = log.find("Glyph tables", at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    const Build first = buildIt();
    ASSERT_EQ(first.status, 0) << first.log;
    EXPECT_EQ(runs(first.log), 1u) << first.log;
    // A touch, a moment after the outputs were made: Make sees times of whole seconds on some file systems.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    fs::last_write_time(source / "ui.c", fs::file_time_type::clock::now());
    const Build touched = buildIt();
    EXPECT_EQ(touched.status, 0) << touched.log;
    EXPECT_EQ(runs(touched.log), 1u) << touched.log;
    const Build again = buildIt();
    EXPECT_EQ(again.status, 0) << again.log;
    EXPECT_EQ(runs(again.log), 0u) << again.log;
}

} // namespace
} // namespace quorvel::test
