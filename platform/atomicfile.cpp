// SPDX-License-Identifier: GPL-3.0-or-later
#include "atomicfile.h"

#include "inputfile.h"
#include "process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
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
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/random.h>
#endif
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

// The longest file name the target's directory takes (bytes here, UTF-16
// units on Windows).
std::size_t nameLimit(const fs::path& directory)
{
#ifdef _WIN32
    (void)directory;
    return 255;
#else
    const long limit = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
#endif
}

// The first units of a file name that fit in room, not cutting a character
// in two (a UTF-8 sequence, or a UTF-16 surrogate pair on Windows).
fs::path::string_type shortened(const fs::path::string_type& name, std::size_t room)
{
    if (name.size() <= room)
        return name;
    std::size_t end = room;
#ifdef _WIN32
    if (end > 0 && (name[end - 1] & 0xFC00) == 0xD800)
        --end;
#else
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
#endif
    return name.substr(0, end);
}

// Random bits, from the system where it gives them in one call: the
// library's device first asks the processor what it has, which under a
// hypervisor costs a run more than the call. Without them the name is
// still unique by its counter and the clock, and creating it exclusively.
unsigned randomSeed()
{
#if defined(__linux__)
    unsigned seed = 0;
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof seed))
        return seed;
    return static_cast<unsigned>(::getpid()) * 2654435761u;
#else
    return std::random_device {}();
#endif
}

// A name no other writer will pick: the target's name (shortened when the
// whole would pass the directory's name limit), a counter and random bits.
fs::path temporaryBeside(const fs::path& target, int attempt)
{
    static std::atomic<unsigned> counter { 0 };
    static const unsigned seed = randomSeed();
    const auto ticks
        = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%08x-%04x-%02x", seed ^ static_cast<unsigned>(ticks),
        counter.fetch_add(1) & 0xFFFFu, attempt & 0xFF);
    const std::size_t limit = nameLimit(target.parent_path());
    const std::size_t fixed = 1 + std::strlen(suffix);
    fs::path name = ".";
    name += shortened(target.filename().native(), limit > fixed ? limit - fixed : 0);
    name += suffix;
    return target.parent_path() / name;
}

// Temporary files in the making, removed when the process is ended from
// outside: SIGINT, SIGTERM or SIGHUP, or on Windows a console's Ctrl+C,
// Ctrl+Break or closing. Each slot holds a path while its state is kReady.
// Only the handler's own calls (unlink, signal, raise; DeleteFileW) are safe
// there, so the paths live in fixed buffers. Initialised as constants, so
// that the table's pages are not touched at start-up by every run that
// writes no file.
#ifdef _WIN32
constexpr std::size_t kPathMax = 4096;
#else
constexpr std::size_t kPathMax = PATH_MAX;
#endif
constexpr int kFree = 0, kFilling = 1, kReady = 2;
struct PendingTemporary {
    std::atomic<int> state { kFree };
    fs::path::value_type path[kPathMax] {};
};
constinit PendingTemporary g_pending[32];

void removePending()
{
    for (PendingTemporary& p : g_pending)
        if (p.state.load() == kReady) {
#ifdef _WIN32
            ::DeleteFileW(p.path);
#else
            ::unlink(p.path);
#endif
        }
}

#ifdef _WIN32
// Runs on a thread of its own while the rest of the process goes on; the
// temporary file is open for deletion, so it goes with the process's handles.
// False passes the event on, to the system's handler that ends the process.
BOOL WINAPI removePendingOnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        removePending();
        break;
    default:
        break;
    }
    return FALSE;
}

// Handlers run latest first: one that a program sets after this one and that
// takes the event keeps the process, and the files, as they are.
void removePendingOnSignals()
{
    static const bool installed = ::SetConsoleCtrlHandler(removePendingOnConsoleEvent, TRUE);
    (void)installed;
}
#else
extern "C" void removePendingAndEnd(int signal)
{
    removePending();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The handler goes only where the signal would end the process anyway: a
// program that handles these signals itself keeps its own handling.
void removePendingOnSignals()
{
    static const bool installed = [] {
        for (const int signal : { SIGINT, SIGTERM, SIGHUP }) {
            struct sigaction old { };
            if (::sigaction(signal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO)
                || old.sa_handler != SIG_DFL)
                continue;
            struct sigaction action { };
            action.sa_handler = removePendingAndEnd;
            sigemptyset(&action.sa_mask);
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}
#endif

int trackTemporary(const fs::path& tmp)
{
    removePendingOnSignals();
    const fs::path::string_type& name = tmp.native();
    if (name.size() >= kPathMax)
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(g_pending)); ++i) {
        int expected = kFree;
        if (g_pending[i].state.compare_exchange_strong(expected, kFilling)) {
            std::copy(name.begin(), name.end(), g_pending[i].path);
            g_pending[i].path[name.size()] = 0;
            g_pending[i].state.store(kReady);
            return i;
        }
    }
    return -1;
}

void untrackTemporary(int slot)
{
    if (slot >= 0)
        g_pending[slot].state.store(kFree);
}

// The file a write to path replaces: symbolic links are followed to the file
// they point to, which need not exist yet. Empty, with err set, on a loop of
// links or one that cannot be read.
fs::path followLinks(const fs::path& path, int& err)
{
    fs::path at = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec)))
            return at;
        const fs::path to = fs::read_symlink(at, ec);
        if (ec) {
            err = ec.value();
            return {};
        }
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    err = ELOOP;
    return {};
}

// Opens a device, FIFO or socket for writing as the shell's > does (a
// regular file put there meanwhile is left alone: nullptr, err 0).
std::FILE* openDirect(const fs::path& path, int& err)
{
    err = 0;
#ifdef _WIN32
    std::FILE* f = ::_wfopen(path.c_str(), L"wb");
    if (!f)
        err = errno;
    return f;
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return nullptr;
    }
    struct stat st { };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        err = errno;
        ::close(fd);
    }
    return f;
#endif
}

#ifdef _WIN32
// The C library's number for a system error, as its own functions map them,
// for the reasons said in its words.
int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EINVAL;
    }
}
#endif

// Creates the file exclusively ("x": fails when the name exists, and never
// follows a link planted under that name).
std::FILE* createExclusive(const fs::path& target, fs::path& tmp, int& err)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        tmp = temporaryBeside(target, attempt);
        errno = 0;
#ifdef _WIN32
        // Create-new fails on any existing name. Shared for deletion, so
        // that a console's Ctrl+C can remove it while it is being written.
        const HANDLE h = ::CreateFileW(tmp.c_str(), GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            err = errnoOf(::GetLastError());
            if (err != EEXIST)
                return nullptr;
            continue;
        }
        const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_WRONLY | _O_BINARY);
        std::FILE* f = fd >= 0 ? ::_fdopen(fd, "wb") : nullptr;
        if (f)
            return f;
        err = errno ? errno : EIO;
        if (fd >= 0)
            ::_close(fd);
        else
            ::CloseHandle(h);
        std::error_code ec;
        fs::remove(tmp, ec);
        return nullptr;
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
    InputFile in(path);
    if (!in.isOpen())
        return false;
    std::vector<char> block(64 * 1024);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t got = in.read(block.data(), std::min(block.size(), bytes.size() - at));
        if (got == 0 || std::memcmp(block.data(), bytes.data() + at, got) != 0)
            return false;
        at += got;
    }
    return in.atEnd();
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
    if (existing == ExistingFile::Keep && fs::exists(fs::symlink_status(path, ec))) {
        fail("the file exists");
        return;
    }
    // A device, FIFO or socket is written directly: replacing it would leave
    // a regular file in its place and its reader with nothing.
    const fs::file_status followed = fs::status(path, ec);
    if (fs::exists(followed) && !fs::is_regular_file(followed) && !fs::is_directory(followed)) {
        int err = 0;
        m_file = openDirect(path, err);
        if (m_file) {
            m_direct = true;
            return;
        }
        if (err) {
            fail(systemReason(err));
            return;
        }
    }
    int err = 0;
    m_target = followLinks(path, err);
    if (m_target.empty()) {
        fail(systemReason(err));
        return;
    }
    m_status = fs::symlink_status(m_target, ec);
    if (fs::exists(m_status)) {
        if (fs::is_directory(m_status)) {
            fail("it is a directory");
            return;
        }
        if (existing == ExistingFile::ReplaceWhenChanged && fs::is_regular_file(m_status)) {
            m_old = std::make_unique<InputFile>(m_target);
            if (!m_old->isOpen())
                m_old.reset();
        }
    }
    m_file = createExclusive(m_target, m_tmp, err);
    if (!m_file)
        fail("cannot create a temporary file in its directory: " + systemReason(err));
    else
        m_slot = trackTemporary(m_tmp);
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
    untrackTemporary(m_slot);
    m_slot = -1;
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
        if (m_old->read(m_block.data(), bytes.size()) != bytes.size()
            || std::memcmp(m_block.data(), bytes.data(), bytes.size()) != 0)
            m_old.reset();
    }
    return true;
}

WriteResult AtomicFileWriter::commit()
{
    if (m_done)
        return { m_error.empty() ? failure(m_path, "committed twice") : m_error };
    if (m_old && m_old->atEnd()) {
        discard();
        return { {}, true };
    }
    m_old.reset();

    errno = 0;
    bool written = std::fflush(m_file) == 0;
    int err = errno;
    // Flush to the disk before the rename, so a crash cannot leave the
    // target renamed but empty.
    if (written && !m_direct && !syncToDisk(m_file)) {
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
    if (m_direct) {
        m_done = true;
        return {};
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
    if (!moveOnto(m_tmp, m_target, m_existing, reason)) {
        fail(reason);
        return { m_error };
    }
    m_tmp.clear();
    untrackTemporary(m_slot);
    m_slot = -1;
    m_done = true;
    return {};
}

WriteResult writeFileAtomically(
    const fs::path& path, std::span<const std::uint8_t> bytes, ExistingFile existing)
{
    // The same bytes already there: nothing is created, not even for a moment.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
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

namespace {

fs::path normalTarget(const fs::path& path)
{
    const fs::path target = writeTarget(path);
    std::error_code ec;
    fs::path absolute = fs::absolute(target, ec);
    if (ec)
        return target.lexically_normal();
    fs::path normal = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : normal;
}

} // namespace

fs::path writeTarget(const fs::path& path)
{
    int err = 0;
    fs::path target = followLinks(path, err);
    return target.empty() ? path : target;
}

bool sameWriteTarget(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    return normalTarget(a) == normalTarget(b);
}

} // namespace quorvel
