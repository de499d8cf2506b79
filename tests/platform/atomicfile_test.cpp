// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/atomicfile.h"
#include "tempfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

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

// A symbolic link is followed: the file it points to is replaced (or made,
// when it does not exist yet) and the link stays; the unchanged-bytes rule
// applies to that file. A loop of links is an error.
TEST_F(AtomicFileTest, LinksAreFollowedAndStay)
{
    const fs::path real = m_dir / "real.c", link = m_dir / "link.c";
    put(real, "old");
    fs::create_symlink("real.c", link);
    ASSERT_TRUE(writeFileAtomically(link, std::string_view("new")).ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(real), "new");

    std::error_code ec;
    fs::last_write_time(real, fs::file_time_type::clock::now() - std::chrono::hours(24), ec);
    const auto old = fs::last_write_time(real);
    for (const std::size_t piece : { 0u, 1u }) {
        quorvel::WriteResult r;
        if (piece == 0) {
            r = writeFileAtomically(link, std::string_view("new"), ExistingFile::ReplaceWhenChanged);
        } else {
            quorvel::AtomicFileWriter w(link, ExistingFile::ReplaceWhenChanged);
            for (const char c : std::string("new"))
                w.write(std::string_view(&c, 1));
            r = w.commit();
        }
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_TRUE(r.unchanged);
        EXPECT_EQ(fs::last_write_time(real), old);
    }

    // A link to a file not there yet, through a second link in another folder.
    fs::create_directory(m_dir / "sub");
    fs::create_symlink("../made.c", m_dir / "sub" / "hop");
    fs::create_symlink("sub/hop", m_dir / "dangling");
    ASSERT_TRUE(writeFileAtomically(m_dir / "dangling", std::string_view("made")).ok());
    EXPECT_EQ(read(m_dir / "made.c"), "made");
    EXPECT_TRUE(fs::is_symlink(m_dir / "dangling"));

    fs::create_symlink("loop2", m_dir / "loop1");
    fs::create_symlink("loop1", m_dir / "loop2");
    const auto loop = writeFileAtomically(m_dir / "loop1", std::string_view("x"));
    EXPECT_NE(loop.error.find("Too many levels of symbolic links"), std::string::npos) << loop.error;
    EXPECT_TRUE(fs::is_symlink(m_dir / "loop1"));

    EXPECT_EQ(entries(),
        (std::vector<std::string> { "dangling", "link.c", "loop1", "loop2", "made.c", "real.c", "sub" }));
}

#ifndef _WIN32
// A device or a FIFO is written in place, as the shell's > writes it, with
// every write error reported; it is never replaced by a regular file.
TEST_F(AtomicFileTest, DevicesAndFifosAreWrittenInPlace)
{
    const auto full = writeFileAtomically("/dev/full", std::string_view("bytes"));
    EXPECT_EQ(full.error, "cannot write /dev/full: No space left on device");
    for (const ExistingFile mode : { ExistingFile::Replace, ExistingFile::ReplaceWhenChanged }) {
        EXPECT_TRUE(writeFileAtomically("/dev/null", std::string_view("bytes"), mode).ok());
        quorvel::AtomicFileWriter w("/dev/null", mode);
        EXPECT_TRUE(w.write("bytes"));
        EXPECT_TRUE(w.commit().ok());
    }
    struct stat st { };
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    const fs::path fifo = m_dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = read(fifo); });
    quorvel::AtomicFileWriter w(fifo, ExistingFile::ReplaceWhenChanged);
    EXPECT_TRUE(w.write("first "));
    EXPECT_TRUE(w.write("second"));
    EXPECT_TRUE(w.commit().ok());
    reader.join();
    EXPECT_EQ(got, "first second");
    EXPECT_TRUE(fs::is_fifo(fifo));
    // A link to the FIFO is the FIFO; with Keep it exists.
    fs::create_symlink("pipe", m_dir / "to-pipe");
    const auto kept = writeFileAtomically(m_dir / "to-pipe", std::string_view("x"), ExistingFile::Keep);
    EXPECT_NE(kept.error.find("the file exists"), std::string::npos) << kept.error;
    EXPECT_EQ(entries(), (std::vector<std::string> { "pipe", "to-pipe" }));
}

// SIGTERM, SIGINT or SIGHUP in the middle of a write removes the temporary
// file, and the process still ends by that signal.
TEST_F(AtomicFileTest, SignalsRemoveTheTemporaryFile)
{
    // Forked without exec, so that the child writes into this test's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    const fs::path target = m_dir / "out.bin";
    put(target, "old");
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        EXPECT_EXIT(
            {
                quorvel::AtomicFileWriter w(target);
                w.write(std::string(1 << 20, 'x'));
                std::raise(signal);
            },
            testing::KilledBySignal(signal), "");
        EXPECT_EQ(read(target), "old");
        EXPECT_EQ(entries(), std::vector<std::string> { "out.bin" });
    }
}
#endif

// The temporary name stays within the system's limit on a name, so a target
// whose name is at that limit (255 bytes; here 85 characters of three bytes,
// so that the cut falls between characters) is written too.
TEST_F(AtomicFileTest, NamesAtTheLengthLimit)
{
    std::string longest;
    for (int i = 0; i < 85; ++i)
        longest += "\xE5\xAD\x97";
    for (const std::string& name : { longest, std::string(255, 'a'), std::string(233, 'b') + ".c" }) {
        const fs::path target = m_dir / name;
        ASSERT_TRUE(writeFileAtomically(target, std::string_view("one")).ok());
        quorvel::AtomicFileWriter w(target, ExistingFile::ReplaceWhenChanged);
        EXPECT_TRUE(w.write("two")) << w.error();
        EXPECT_TRUE(w.commit().ok());
        EXPECT_EQ(read(target), "two");
        EXPECT_EQ(entries(), std::vector<std::string> { name });
        fs::remove(target);
    }
}

} // namespace
