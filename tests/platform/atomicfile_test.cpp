// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/atomicfile.h"
#include "tempfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using quorvel::ExistingFile;
using quorvel::writeFileAtomically;

class AtomicFileTest : public testing::Test {
protected:
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(m_dir.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }

    static std::string read(const fs::path& p) { return quorvel::test::readFile(p); }
    static void put(const fs::path& p, const std::string& text) { quorvel::test::writeFile(p, text); }

    // Every entry of the folder, so that a temporary file left behind shows.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    quorvel::test::TempDir m_dir;
};

TEST_F(AtomicFileTest, WritesAndReplacesWholeContent)
{
    const fs::path target = m_dir.path() / "out.bin";
    const std::string binary("a\0b\r\n\xFF", 6);
    ASSERT_TRUE(writeFileAtomically(target, binary).ok());
    EXPECT_EQ(read(target), binary);

    ASSERT_TRUE(writeFileAtomically(target, std::string_view("new")).ok());
    EXPECT_EQ(read(target), "new");

    ASSERT_TRUE(writeFileAtomically(target, std::string_view()).ok());
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(entries(), std::vector<std::string> { "out.bin" });
}

TEST_F(AtomicFileTest, KeepRefusesAnExistingFileAndLeavesIt)
{
    const fs::path target = m_dir.path() / "out.bin";
    put(target, "old");
    const auto result = writeFileAtomically(target, std::string_view("new"), ExistingFile::Keep);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("exists"), std::string::npos) << result.error;
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(entries(), std::vector<std::string> { "out.bin" });

    EXPECT_TRUE(writeFileAtomically(m_dir.path() / "fresh", std::string_view("x"), ExistingFile::Keep).ok());
}

TEST_F(AtomicFileTest, ReplacedFileKeepsItsPermissions)
{
    const fs::path target = m_dir.path() / "script";
    put(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
    ASSERT_TRUE(writeFileAtomically(target, std::string_view("new")).ok());
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
}

TEST_F(AtomicFileTest, FailuresLeaveNothingBehind)
{
    // A directory in the target's place, also one with something inside.
    const fs::path dir = m_dir.path() / "taken";
    fs::create_directories(dir / "inner");
    for (ExistingFile mode : { ExistingFile::Replace, ExistingFile::Keep }) {
        const auto result = writeFileAtomically(dir, std::string_view("new"), mode);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error.find(dir.string()), std::string::npos) << result.error;
        EXPECT_TRUE(fs::is_directory(dir / "inner"));
    }
    // A folder that does not exist.
    EXPECT_FALSE(writeFileAtomically(m_dir.path() / "no" / "such" / "file", std::string_view("x")).ok());
    EXPECT_EQ(entries(), std::vector<std::string> { "taken" });
}

TEST_F(AtomicFileTest, UnwritableFolderLeavesOldFileIntact)
{
    const fs::path target = m_dir.path() / "out.bin";
    put(target, "old");
    fs::permissions(m_dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (std::ofstream(m_dir.path() / "probe"))
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    const auto result = writeFileAtomically(target, std::string_view("new"));
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("temporary file"), std::string::npos) << result.error;
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(entries(), std::vector<std::string> { "out.bin" });
}

TEST_F(AtomicFileTest, ReplaceWhenChangedLeavesTheSameBytesUntouched)
{
    const fs::path target = m_dir / "out.c";
    struct Step {
        std::string bytes;
        bool unchanged;
    };
    // A first write, the same bytes again, one byte different, the same length, shorter,
    // longer, empty; whole, and through the writer in pieces of one byte and of three.
    const Step steps[] = { { "abc\n", false }, { "abc\n", true }, { "abd\n", false }, { "abd\n", true },
        { "ab", false }, { "abcdefg", false }, { "abcdefg", true }, { "", false }, { "", true } };
    for (const std::size_t piece : { 0u, 1u, 3u }) {
        fs::remove(target);
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << "'" << s.bytes << "' in pieces of " << piece);
            // An old time stamp, so that a rewrite shows even on a coarse clock.
            std::error_code ec;
            fs::last_write_time(target, fs::file_time_type::clock::now() - std::chrono::hours(24), ec);
            // Read back, as the file system keeps the time at its own precision.
            const auto old = fs::exists(target) ? fs::last_write_time(target) : fs::file_time_type::min();
            quorvel::WriteResult r;
            if (piece == 0) {
                r = writeFileAtomically(target, s.bytes, ExistingFile::ReplaceWhenChanged);
            } else {
                quorvel::AtomicFileWriter w(target, ExistingFile::ReplaceWhenChanged);
                for (std::size_t at = 0; at < s.bytes.size(); at += piece)
                    ASSERT_TRUE(w.write(std::string_view(s.bytes).substr(at, piece))) << w.error();
                r = w.commit();
            }
            ASSERT_TRUE(r.ok()) << r.error;
            EXPECT_EQ(r.unchanged, s.unchanged);
            EXPECT_EQ(read(target), s.bytes);
            EXPECT_EQ(fs::last_write_time(target) == old, s.unchanged);
            EXPECT_EQ(entries(), std::vector<std::string> { "out.c" });
        }
    }
    const auto missing = writeFileAtomically(m_dir / "no" / "out.c", "x", ExistingFile::ReplaceWhenChanged);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("No such file or directory"), std::string::npos) << missing.error;
}

// A writer given up before its commit, or refused at the start, leaves the
// target as it was and nothing beside it.
TEST_F(AtomicFileTest, WriterWithoutCommitLeavesTheOldFile)
{
    const fs::path target = m_dir.path() / "out.bin";
    put(target, "old");
    {
        quorvel::AtomicFileWriter w(target);
        EXPECT_TRUE(w.write("new bytes"));
        EXPECT_EQ(entries().size(), 2u) << "the temporary file, beside the target";
    }
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(entries(), std::vector<std::string> { "out.bin" });

    quorvel::AtomicFileWriter kept(target, ExistingFile::Keep);
    EXPECT_FALSE(kept.write("new"));
    EXPECT_NE(kept.error().find("the file exists"), std::string::npos) << kept.error();
    EXPECT_FALSE(kept.commit().ok());
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(entries(), std::vector<std::string> { "out.bin" });
}

} // namespace
