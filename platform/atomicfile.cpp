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

WriteResult writeFileAtomically(
    const fs::path& path, std::span<const std::uint8_t> bytes, ExistingFile existing)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::exists(status)) {
        if (existing == ExistingFile::Keep)
            return { failure(path, "the file exists") };
        if (fs::is_directory(status))
            return { failure(path, "it is a directory") };
        if (existing == ExistingFile::ReplaceWhenChanged && fs::is_regular_file(status) && holds(path, bytes))
            return { {}, true };
    }

    fs::path tmp;
    int err = 0;
    std::FILE* f = createExclusive(path, tmp, err);
    if (!f)
        return { failure(path, "cannot create a temporary file in its directory: " + systemReason(err)) };

    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    err = errno;
    if (written && std::fflush(f) != 0) {
        written = false;
        err = errno;
    }
    // Flush to the disk before the rename, so a crash cannot leave the
    // target renamed but empty.
    if (written && !syncToDisk(f)) {
        written = false;
        err = errno;
    }
    if (std::fclose(f) != 0 && written) {
        written = false;
        err = errno;
    }
    if (!written) {
        fs::remove(tmp, ec);
        return { failure(path, systemReason(err ? err : EIO)) };
    }

    // A replaced file keeps its permissions.
    if (fs::is_regular_file(status))
        fs::permissions(tmp, status.permissions(), ec);

    if (existing == ExistingFile::Keep && fs::exists(fs::symlink_status(path, ec))) {
        fs::remove(tmp, ec);
        return { failure(path, "the file exists") };
    }
    std::string reason;
    if (!moveOnto(tmp, path, existing, reason)) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return { failure(path, reason) };
    }
    return {};
}

WriteResult writeFileAtomically(const fs::path& path, std::string_view text, ExistingFile existing)
{
    return writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), existing);
}

} // namespace quorvel
