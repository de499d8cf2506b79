// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mappedfile.h"

#include "tempfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace quorvel {
namespace {

#if defined(__linux__)

// Three pages and a part, so that a cut leaves whole pages past the end.
const std::string kBytes = [] {
    std::string s(3 * 4096 + 100, '\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>(i * 7 + 1);
    return s;
}();

TEST(MappedFile, MapsAFileOfTheLengthAskedAndNothingElse)
{
    test::TempDir dir;
    const auto path = dir.write("font", kBytes);
    const auto file = MappedFile::open(path, kBytes.size());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->data()), file->size()), kBytes);
    EXPECT_FALSE(file->changed());

    EXPECT_EQ(MappedFile::open(path, kBytes.size() - 1), nullptr);
    EXPECT_EQ(MappedFile::open(dir / "missing", 10), nullptr);
    EXPECT_EQ(MappedFile::open(dir.path(), 10), nullptr);
    EXPECT_EQ(MappedFile::open(dir.write("empty", ""), 0), nullptr);
}

// A file cut shorter under the mapping: its pages past the new end read as
// zeros instead of ending the process, and the mapping says it changed.
TEST(MappedFile, AFileCutUnderTheMappingReadsAsZerosAndIsChanged)
{
    test::TempDir dir;
    const auto path = dir.write("font", kBytes);
    const auto file = MappedFile::open(path, kBytes.size());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->data()[5000], static_cast<std::uint8_t>(5000 * 7 + 1));
    std::filesystem::resize_file(path, 4096);
    unsigned sum = 0;
    for (std::size_t i = 4096; i < file->size(); ++i)
        sum += file->data()[i];
    EXPECT_EQ(sum, 0u);
    EXPECT_TRUE(file->changed());
    // A second mapping of the same (now short) file is refused, the first one unharmed.
    EXPECT_EQ(MappedFile::open(path, kBytes.size()), nullptr);
    EXPECT_EQ(file->data()[4095], static_cast<std::uint8_t>(4095 * 7 + 1));
}

TEST(MappedFile, AFileWrittenInPlaceIsChanged)
{
    test::TempDir dir;
    const auto path = dir.write("font", kBytes);
    const auto file = MappedFile::open(path, kBytes.size());
    ASSERT_NE(file, nullptr);
    {
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(10);
        out.put('x');
    }
    // The modification time may stand still within a coarse clock's tick.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    EXPECT_TRUE(file->changed());
}

// A fault that is no mapped file's still ends the process as it would have.
TEST(MappedFileDeathTest, ABusErrorElsewhereStillEndsTheProcess)
{
    test::TempDir dir;
    const auto path = dir.write("font", kBytes);
    const auto file = MappedFile::open(path, kBytes.size()); // the handler is in place
    ASSERT_NE(file, nullptr);
    EXPECT_EXIT(std::raise(SIGBUS), testing::KilledBySignal(SIGBUS), "");
}

#endif

} // namespace
} // namespace quorvel
