#include "atomicfile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#define QUORVEL_HAVE_FSYNC 1
#endif

namespace quorvel {
namespace fs = std::filesystem;

namespace {

std::string failure(const fs::path& path, const std::string& reason)
{
    return "cannot write " + path.string() + ": " + reason;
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
    fs::path name = target.filename();
    name += suffix;
    return target.parent_path() / ("." + name.string());
}

// Creates the file exclusively ("x": fails when the name exists, and never
// follows a link planted under that name).
std::FILE* createExclusive(const fs::path& target, fs::path& tmp, int& err)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        tmp = temporaryBeside(target, attempt);
        errno = 0;
        if (std::FILE* f = std::fopen(tmp.c_str(), "wbx"))
            return f;
        err = errno;
        if (err != EEXIST)
            return nullptr;
    }
    return nullptr;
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
#ifdef QUORVEL_HAVE_FSYNC
    // Flush to the disk before the rename, so a crash cannot leave the
    // target renamed but empty.
    if (written && ::fsync(::fileno(f)) != 0) {
        written = false;
        err = errno;
    }
#endif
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
    fs::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return { failure(path, ec.message()) };
    }
    return {};
}

WriteResult writeFileAtomically(const fs::path& path, std::string_view text, ExistingFile existing)
{
    return writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), existing);
}

} // namespace quorvel
