// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyph/font/fontfile.h"
#include "tempfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

// Bytes whose every one differs from its neighbours', so a byte read from the wrong place shows.
std::string patterned(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 31 + i / 256);
    return bytes;
}

std::string whole(FontFile& file)
{
    const FontMemory bytes = file.readWhole();
    return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), bytes.get_deleter().bytes) : "";
}

// Bytes this process has read through system calls so far (Linux), if known.
std::optional<long long> bytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return std::nullopt;
}

// The first bytes, then the rest from where they end: the file read once, front to back.
TEST(FontFile, ReadsTheStartThenTheRestInOnePass)
{
    test::TempDir dir;
    for (std::size_t size : { 1u, 100u, 512u, 5000u }) {
        const std::string bytes = patterned(size);
        const fs::path p = dir.write("font", bytes);
        for (std::size_t start : { 0u, 1u, 512u, 100000u }) {
            FontFile file(p);
            if (start == 512)
                file.mapWhenRead(); // the same bytes, the file's own pages
            ASSERT_EQ(file.error(), nullptr);
            EXPECT_EQ(file.length(), size);
            if (start) {
                EXPECT_EQ(file.start(start), bytes.substr(0, start)) << size << " " << start;
            }
            EXPECT_EQ(file.start(start / 2), bytes.substr(0, std::min(start, size)))
                << "kept, not read again";
            EXPECT_EQ(whole(file), bytes) << size << " " << start;
            EXPECT_EQ(file.error(), nullptr);
        }
        EXPECT_EQ(test::readFile(p), bytes) << "the file was changed";
    }
}

TEST(FontFile, FilesThatCannotBeRead)
{
    test::TempDir dir;
    dir.write("empty", "");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory_symlink(dir.path(), dir / "link");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    struct Case {
        fs::path path;
        FontFileFailure failure;
        std::string reason; // the system's words; "*" for any, but some
    };
    const Case cases[] = {
        { dir / "none", FontFileFailure::Missing, "No such file or directory" },
        { dir / "no-such-dir" / "font", FontFileFailure::Missing, "No such file or directory" },
        { dir / "dangling", FontFileFailure::Missing, "No such file or directory" },
        { dir / "empty", FontFileFailure::Missing, "" },
        { dir / "folder", FontFileFailure::NotAFile, "Is a directory" },
        { dir / "link", FontFileFailure::NotAFile, "Is a directory" },
        // Special files are refused before they are opened: a FIFO would wait for a writer.
        { dir / "fifo", FontFileFailure::NotAFile, "" },
        { "/dev/null", FontFileFailure::NotAFile, "" },
        // A path the system refuses to look up at all is unreadable, not missing.
        { dir / std::string(300, 'x') / "font", FontFileFailure::Unreadable, "File name too long" },
    };
    for (const Case& c : cases) {
        FontFile file(c.path);
        ASSERT_NE(file.error(), nullptr) << c.path;
        EXPECT_EQ(file.error()->failure, c.failure) << c.path;
        EXPECT_EQ(file.error()->reason, c.reason) << c.path;
        EXPECT_EQ(file.error()->file, c.path);
        EXPECT_EQ(file.start(16), "") << c.path;
        EXPECT_FALSE(file.readWhole()) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

TEST(FontFile, UnreadableFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads the file whatever its permissions";
    test::TempDir dir;
    const fs::path p = dir.write("font", patterned(64));
    fs::permissions(p, fs::perms::none);
    FontFile file(p);
    ASSERT_NE(file.error(), nullptr);
    EXPECT_EQ(file.error()->failure, FontFileFailure::Unreadable);
    EXPECT_EQ(file.error()->reason, "Permission denied");
    fs::permissions(p, fs::perms::owner_all);
}

// A file that changes between its measure and its read is not the file measured.
TEST(FontFile, AFileThatGrowsOrShrinksWhileReadIsRefused)
{
    test::TempDir dir;
    const fs::path p = dir.write("font", patterned(4096));
    {
        FontFile file(p);
        file.start(512);
        std::ofstream(p, std::ios::binary | std::ios::app) << "more";
        EXPECT_FALSE(file.readWhole());
        ASSERT_NE(file.error(), nullptr);
        EXPECT_EQ(file.error()->failure, FontFileFailure::WrongLength);
        EXPECT_EQ(file.error()->length, 4100u);
    }
    {
        FontFile file(p);
        fs::resize_file(p, 1000);
        EXPECT_FALSE(file.readWhole());
        ASSERT_NE(file.error(), nullptr);
        EXPECT_EQ(file.error()->failure, FontFileFailure::Unreadable);
        EXPECT_EQ(file.error()->reason, "the file ended early while it was read");
    }
}

TEST(FontFile, ALengthRefusedIsNotRead)
{
    test::TempDir dir;
    const fs::path p = dir / "font";
    std::ofstream(p, std::ios::binary).put('\x5A');
    constexpr std::uintmax_t kGiB = 1ull << 30;
    fs::resize_file(p, kGiB);

    const auto readBefore = bytesRead();
    FontFile file(p);
    EXPECT_EQ(file.length(), kGiB);
    file.refuseLength();
    const auto readAfter = bytesRead();

    ASSERT_NE(file.error(), nullptr);
    EXPECT_EQ(file.error()->failure, FontFileFailure::WrongLength);
    EXPECT_EQ(file.error()->length, kGiB);
    EXPECT_FALSE(file.readWhole());
    if (readBefore && readAfter) {
        EXPECT_LT(*readAfter - *readBefore, 64 * 1024) << "the file was read";
    }
}

} // namespace
