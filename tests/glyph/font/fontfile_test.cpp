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
#include <vector>

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

constexpr const char* kTitle = "HZK16.GBK (748 KB (766,080 字节))未找到!!  - -!";
constexpr const char* kText = "\r\n请将汉字库文件HZK16.GBK (748 KB (766,080 字节))放入当前目录中!";

// A fresh directory per test, removed afterwards.
class FontFile : public ::testing::Test {
protected:
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(m_dir.path() / kFontFileName, fs::perms::owner_all, ec);
    }

    fs::path write(std::size_t size)
    {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 31 + i / 256);
        const fs::path p = m_dir.path() / kFontFileName;
        test::writeFile(p, bytes);
        return p;
    }

    static std::string contents(const fs::path& p) { return test::readFile(p); }

    test::TempDir m_dir;
};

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

TEST_F(FontFile, LoadsAFileOfTheRightLengthWhole)
{
    const fs::path p = write(FontData::kFileSize);
    const std::string before = contents(p);
    const FontLoad r = loadFont(p);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.error, FontError::None);
    ASSERT_TRUE(r.font);
    ASSERT_EQ(r.font->bytes().size(), FontData::kFileSize);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), r.font->bytes().begin(),
        [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));

    for (int g : { 0, 1, 2375, 8836, 23939 }) {
        const Glyph glyph = r.font->glyph(g);
        for (int k = 0; k < kGlyphBytes; ++k)
            ASSERT_EQ(glyph[k], static_cast<std::uint8_t>(before[32 * g + k])) << g << " " << k;
    }
    EXPECT_EQ(r.font->glyph(-1), Glyph {});
    EXPECT_EQ(r.font->glyph(kGlyphCount), Glyph {});
    EXPECT_EQ(contents(p), before);
}

TEST_F(FontFile, WrongLengthsAndMissingFiles)
{
    struct Case {
        const char* what;
        std::optional<std::size_t> size; // none: no file at all
        FontError error;
        const char* lengthLine; // the extra line, or "" for none
    };
    const Case cases[] = {
        // clang-format off
        {"missing",     std::nullopt, FontError::Missing,     ""},
        {"empty",       0,            FontError::Missing,     ""},
        {"one byte",    1,            FontError::WrongLength, "\r\n现有文件的长度是 1 字节,不是 766,080 字节。"},
        {"1 byte short", 766079,      FontError::WrongLength, "\r\n现有文件的长度是 766,079 字节,不是 766,080 字节。"},
        {"1 byte long", 766081,       FontError::WrongLength, "\r\n现有文件的长度是 766,081 字节,不是 766,080 字节。"},
        {"twice",       1532160,      FontError::WrongLength, "\r\n现有文件的长度是 1,532,160 字节,不是 766,080 字节。"},
        // clang-format on
    };
    for (const Case& c : cases) {
        const fs::path p = m_dir.path() / kFontFileName;
        fs::remove(p);
        if (c.size)
            write(*c.size);
        const std::string before = c.size ? contents(p) : "";
        const FontLoad r = loadFont(p);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_FALSE(r.font) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(r.title(), kTitle) << c.what;
        EXPECT_EQ(r.text(), std::string(kText) + c.lengthLine) << c.what;
        if (c.size) {
            EXPECT_EQ(r.length, *c.size) << c.what;
            EXPECT_EQ(contents(p), before) << c.what << ": the file was changed";
        } else {
            EXPECT_FALSE(fs::exists(p)) << c.what;
        }
    }
}

TEST_F(FontFile, MissingDirectoryOnTheWayIsMissing)
{
    const FontLoad r = loadFont(m_dir.path() / "no-such-dir" / kFontFileName);
    EXPECT_EQ(r.error, FontError::Missing);
    EXPECT_EQ(r.text(), kText);
}

TEST_F(FontFile, DirectoryIsNotAFile)
{
    fs::create_directory(m_dir.path() / kFontFileName);
    const FontLoad r = loadFont(m_dir.path() / kFontFileName);
    EXPECT_EQ(r.error, FontError::NotAFile);
    EXPECT_FALSE(r.font);
    EXPECT_EQ(r.title(), kTitle);
    EXPECT_EQ(r.text().rfind(kText, 0), 0u);
    EXPECT_GT(r.text().size(), std::string(kText).size()) << "a directory needs its own line";
    EXPECT_TRUE(fs::is_directory(m_dir.path() / kFontFileName));
}

// Special files are refused before they are opened: opening a FIFO for reading would wait for a writer.
TEST_F(FontFile, OtherKindsOfEntryAreNotFiles)
{
    const fs::path fifo = m_dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path link = m_dir.path() / "link";
    fs::create_directory_symlink(m_dir.path(), link);
    for (const fs::path& p : { fifo, link, fs::path("/dev/null") }) {
        const FontLoad r = loadFont(p);
        EXPECT_EQ(r.error, FontError::NotAFile) << p;
        EXPECT_FALSE(r.font) << p;
    }
}

TEST_F(FontFile, LinksAreFollowed)
{
    write(FontData::kFileSize);
    fs::create_symlink(m_dir.path() / kFontFileName, m_dir.path() / "good");
    fs::create_symlink(m_dir.path() / "nowhere", m_dir.path() / "dangling");
    EXPECT_TRUE(loadFont(m_dir.path() / "good").ok());
    EXPECT_EQ(loadFont(m_dir.path() / "dangling").error, FontError::Missing);
}

TEST_F(FontFile, UnreadableFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads the file whatever its permissions";
    const fs::path p = write(FontData::kFileSize);
    fs::permissions(p, fs::perms::none);
    const FontLoad r = loadFont(p);
    EXPECT_EQ(r.error, FontError::Unreadable);
    EXPECT_FALSE(r.font);
    EXPECT_FALSE(r.detail.empty());
    EXPECT_EQ(r.text(), std::string(kText) + "\r\n现有文件无法读取: " + r.detail);
    EXPECT_EQ(fs::file_size(p), FontData::kFileSize);
}

// A path the system refuses to look up at all is unreadable, not missing.
TEST_F(FontFile, PathTheSystemRefuses)
{
    const FontLoad r = loadFont(m_dir.path() / std::string(300, 'x') / kFontFileName);
    EXPECT_EQ(r.error, FontError::Unreadable);
    EXPECT_FALSE(r.detail.empty());
    EXPECT_NE(r.text(), kText);
}

TEST_F(FontFile, HugeSparseFileIsRefusedWithoutReadingIt)
{
    const fs::path p = m_dir.path() / kFontFileName;
    std::ofstream(p, std::ios::binary).put('\x5A');
    constexpr std::uintmax_t kGiB = 1ull << 30;
    fs::resize_file(p, kGiB);
    const auto written = fs::last_write_time(p);

    const auto readBefore = bytesRead();
    const FontLoad r = loadFont(p);
    const auto readAfter = bytesRead();

    EXPECT_EQ(r.error, FontError::WrongLength);
    EXPECT_EQ(r.length, kGiB);
    EXPECT_FALSE(r.font);
    EXPECT_EQ(r.text(), std::string(kText) + "\r\n现有文件的长度是 1,073,741,824 字节,不是 766,080 字节。");
    if (readBefore && readAfter) {
        EXPECT_LT(*readAfter - *readBefore, 64 * 1024) << "the file was read";
    }
    EXPECT_EQ(fs::file_size(p), kGiB);
    EXPECT_EQ(fs::last_write_time(p), written);
}

TEST(FontDataBytes, TakesExactlyTheFileSize)
{
    EXPECT_THROW(FontData(std::vector<std::uint8_t>(FontData::kFileSize - 1)), std::invalid_argument);
    EXPECT_THROW(FontData(std::vector<std::uint8_t> {}), std::invalid_argument);
    EXPECT_NO_THROW(FontData(std::vector<std::uint8_t>(FontData::kFileSize)));
}

} // namespace
