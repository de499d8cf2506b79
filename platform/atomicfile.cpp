// SPDX-License-Identifier: GPL-3.0-or-later
#include "atomicfile.h"

#include "process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace quorvel {
namespace fs = std::filesystem;

namespace {

std::string failure(const fs::path& path, const std::string& reason)
{
    return "cannot write " + process::utf8Path(path) + ": " + reason;
}

std::string systemReason(int err)
{
    return std::generic_category().message(err);
}

// A name no other writer will pick: the target's name, a counter and random bits.
fs::path temporaryBeside(const fs::path& target, int attempt)
{
    static std::atomic<unsigned> counter { 0 };
    static const unsigned seed = std::random_device {}();
    const auto ticks
        = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%08x-%04x-%02x", seed ^ static_cast<unsigned>(ticks),
        counter.fetch_add(1) & 0xFFFFu, attempt & 0xFF);
    fs::path name = ".";
    name += target.filename();
    name += suffix;
    return target.parent_path() / name;
}

// Creates the file exclusively ("x": fails when the name exists, and never
// follows a link planted under that name).
std::FILE* createExclusive(const fs::path& target, fs::path& tmp, int& err)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        tmp = temporaryBeside(target, attempt);
        errno = 0;
#ifdef _WIN32
        // _O_EXCL is the system's create-new: it fails on any existing name.
        const int fd = ::_wopen(
            tmp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            if (std::FILE* f = ::_fdopen(fd, "wb"))
                return f;
            err = errno;
            ::_close(fd);
            std::error_code ec;
            fs::remove(tmp, ec);
            return nullptr;
        }
#else
        if (std::FILE* f = std::fopen(tmp.c_str(), "wbx"))
            return f;
#endif
        err = errno;
        if (err != EEXIST)
            return nullptr;
    }
    return nullptr;
}

// True when the file holds exactly these bytes.
bool holds(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size != bytes.size())
        return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> block(64 * 1024);
    std::size_t at = 0;
    while (in && at < bytes.size()) {
        in.read(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes.size() - at)));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0 || std::memcmp(block.data(), bytes.data() + at, got) != 0)
            return false;
        at += got;
    }
    return at == bytes.size() && in.peek() == std::char_traits<char>::eof();
}

// Flushes the file's data to the disk.
bool syncToDisk(std::FILE* f)
{
#ifdef _WIN32
    return ::_commit(::_fileno(f)) == 0;
#else
    return ::fsync(::fileno(f)) == 0;
#endif
}

// Moves the temporary file onto the target; false with the reason on failure.
// Windows can refuse to replace, so there Keep holds even against a file that
// appears at the last moment.
bool moveOnto(const fs::path& tmp, const fs::path& target, ExistingFile existing, std::string& reason)
{
#ifdef _WIN32
    DWORD flags = MOVEFILE_WRITE_THROUGH;
    if (existing == ExistingFile::Replace)
        flags |= MOVEFILE_REPLACE_EXISTING;
    if (::MoveFileExW(tmp.c_str(), target.c_str(), flags))
        return true;
    const DWORD err = ::GetLastError();
    reason = err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS
        ? "the file exists"
        : std::system_category().message(static_cast<int>(err));
    return false;
#else
    (void)existing;
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec)
        reason = ec.message();
    return !ec;
#endif
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const fs::path& path, ExistingFile existing)
    : m_path(path)
    , m_existing(existing)
{
    std::error_code ec;
    m_status = fs::symlink_status(path, ec);
    if (fs::exists(m_status)) {
        if (existing == ExistingFile::Keep) {
            fail("the file exists");
            return;
        }
        if (fs::is_directory(m_status)) {
            fail("it is a directory");
            return;
        }
        if (existing == ExistingFile::ReplaceWhenChanged && fs::is_regular_file(m_status)) {
            m_old = std::make_unique<std::ifstream>(path, std::ios::binary);
            if (!*m_old)
                m_old.reset();
        }
    }
    int err = 0;
    m_file = createExclusive(path, m_tmp, err);
    if (!m_file)
        fail("cannot create a temporary file in its directory: " + systemReason(err));
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (!m_done)
        discard();
}

void AtomicFileWriter::fail(const std::string& reason)
{
    if (m_error.empty())
        m_error = failure(m_path, reason);
    discard();
}

void AtomicFileWriter::discard()
{
    m_done = true;
    m_old.reset();
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_tmp.empty()) {
        std::error_code ec;
        fs::remove(m_tmp, ec);
        m_tmp.clear();
    }
}

bool AtomicFileWriter::write(std::string_view bytes)
{
    if (m_done) {
        fail("written after it was done");
        return false;
    }
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        fail(systemReason(errno ? errno : EIO));
        return false;
    }
    // While the old file matches, it is read alongside: a build's output that
    // has not changed is then left as it is, time stamps and all.
    if (m_old) {
        m_block.resize(bytes.size());
        m_old->read(m_block.data(), static_cast<std::streamsize>(bytes.size()));
        if (static_cast<std::size_t>(m_old->gcount()) != bytes.size()
            || std::memcmp(m_block.data(), bytes.data(), bytes.size()) != 0)
            m_old.reset();
    }
    return true;
}

WriteResult AtomicFileWriter::commit()
{
    if (m_done)
        return { m_error.empty() ? failure(m_path, "committed twice") : m_error };
    if (m_old && m_old->peek() == std::char_traits<char>::eof()) {
        discard();
        return { {}, true };
    }
    m_old.reset();

    errno = 0;
    bool written = std::fflush(m_file) == 0;
    int err = errno;
    // Flush to the disk before the rename, so a crash cannot leave the
    // target renamed but empty.
    if (written && !syncToDisk(m_file)) {
        written = false;
        err = errno;
    }
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (written && !closed) {
        written = false;
        err = errno;
    }
    if (!written) {
        fail(systemReason(err ? err : EIO));
        return { m_error };
    }

    // A replaced file keeps its permissions.
    std::error_code ec;
    if (fs::is_regular_file(m_status))
        fs::permissions(m_tmp, m_status.permissions(), ec);

    if (m_existing == ExistingFile::Keep && fs::exists(fs::symlink_status(m_path, ec))) {
        fail("the file exists");
        return { m_error };
    }
    std::string reason;
    if (!moveOnto(m_tmp, m_path, m_existing, reason)) {
        fail(reason);
        return { m_error };
    }
    m_tmp.clear();
    m_done = true;
    return {};
}

WriteResult writeFileAtomically(
    const fs::path& path, std::span<const std::uint8_t> bytes, ExistingFile existing)
{
    // The same bytes already there: nothing is created, not even for a moment.
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (existing == ExistingFile::ReplaceWhenChanged && fs::is_regular_file(status) && holds(path, bytes))
        return { {}, true };
    AtomicFileWriter writer(
        path, existing == ExistingFile::ReplaceWhenChanged ? ExistingFile::Replace : existing);
    writer.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return writer.commit();
}

WriteResult writeFileAtomically(const fs::path& path, std::string_view text, ExistingFile existing)
{
    return writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), existing);
}

} // namespace quorvel
