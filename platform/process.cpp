// SPDX-License-Identifier: GPL-3.0-or-later
#include "process.h"

#include "cp936.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <system_error>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvel::process {
namespace {

#ifdef _WIN32
using ssize_type = int;
constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr int kStderr = 2;
ssize_type rawRead(int fd, char* buf, std::size_t n)
{
    return ::_read(fd, buf, static_cast<unsigned>(n));
}
ssize_type rawWrite(int fd, const char* buf, std::size_t n)
{
    return ::_write(fd, buf, static_cast<unsigned>(n));
}
void setBinary(int fd)
{
    ::_setmode(fd, _O_BINARY);
}

std::string narrow(std::wstring_view w)
{
    if (w.empty())
        return {};
    const int wn = static_cast<int>(w.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), wn, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string s(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), wn, s.data(), n, nullptr, nullptr);
    return s;
}

std::string lastErrorText()
{
    return std::system_category().message(static_cast<int>(::GetLastError()));
}

// A console shows bytes in its own code page, which is seldom UTF-8, and
// gives typed text in it; so a console is written and read as characters.
HANDLE consoleOf(int fd)
{
    const auto h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    DWORD mode = 0;
    return h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode) ? h : nullptr;
}

UINT g_outputCodePage = CP_UTF8;

// How many of the bytes form whole characters; a character cut by the end
// of one write is completed by the next.
std::size_t wholeCharacters(std::string_view bytes, UINT codePage)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::size_t len = 1;
        if (codePage == CP_UTF8)
            len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        else if (cp936::isLeadByte(b))
            len = 2;
        if (i + len > bytes.size())
            break;
        i += len;
    }
    return i;
}

IoResult writeConsole(HANDLE console, int fd, std::string_view bytes)
{
    static std::string pending[3];
    std::string& carried = pending[fd];
    const UINT codePage = fd == 1 ? g_outputCodePage : CP_UTF8;
    std::string text = std::move(carried);
    text.append(bytes);
    const std::size_t whole = wholeCharacters(text, codePage);
    carried = text.substr(whole);
    text.resize(whole);
    IoResult r;
    if (text.empty())
        return r;
    std::wstring wide(text.size(), L'\0');
    const int wn = ::MultiByteToWideChar(
        codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), static_cast<int>(wide.size()));
    if (wn <= 0) {
        r.error = lastErrorText();
        return r;
    }
    // Older consoles refuse very large single writes.
    constexpr DWORD kConsoleChunk = 8192;
    for (DWORD done = 0; done < static_cast<DWORD>(wn);) {
        const DWORD n = std::min(kConsoleChunk, static_cast<DWORD>(wn) - done);
        DWORD written = 0;
        if (!::WriteConsoleW(console, wide.data() + done, n, &written, nullptr) || written == 0) {
            r.error = lastErrorText();
            return r;
        }
        done += written;
    }
    return r;
}

// Typed input ends at end of file, or at a Ctrl+Z, as console programs take
// it; each read goes on as UTF-8, a surrogate pair cut by its end kept for the next.
std::string readConsole(HANDLE console, const TakePiece& take)
{
    wchar_t buf[4096];
    std::size_t kept = 0;
    for (;;) {
        DWORD n = 0;
        if (!::ReadConsoleW(console, buf + kept, static_cast<DWORD>(std::size(buf) - kept), &n, nullptr))
            return lastErrorText();
        std::wstring_view got(buf, kept + n);
        const std::size_t end = got.find(L'\x1A');
        const bool last = n == 0 || end != std::wstring_view::npos;
        got = got.substr(0, end);
        kept = !last && !got.empty() && got.back() >= 0xD800 && got.back() <= 0xDBFF ? 1 : 0;
        if (!take(narrow(got.substr(0, got.size() - kept))) || last)
            return {};
        if (kept)
            buf[0] = got.back();
    }
}
#else
using ssize_type = ssize_t;
constexpr int kStdin = STDIN_FILENO;
constexpr int kStdout = STDOUT_FILENO;
constexpr int kStderr = STDERR_FILENO;
ssize_type rawRead(int fd, char* buf, std::size_t n)
{
    return ::read(fd, buf, n);
}
ssize_type rawWrite(int fd, const char* buf, std::size_t n)
{
    return ::write(fd, buf, n);
}
void setBinary(int) { }
#endif

// Keeps each call within what every platform's write accepts in one go.
constexpr std::size_t kMaxChunk = std::size_t(1) << 30;

IoResult writeAll(int fd, std::string_view bytes)
{
#ifdef _WIN32
    if (const HANDLE console = consoleOf(fd))
        return writeConsole(console, fd, bytes);
#endif
    setBinary(fd);
    IoResult r;
    while (!bytes.empty()) {
        const ssize_type n = rawWrite(fd, bytes.data(), std::min(bytes.size(), kMaxChunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            r.error = std::strerror(errno);
            return r;
        }
        if (n == 0) {
            r.error = "nothing could be written";
            return r;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return r;
}

} // namespace

std::filesystem::path executableDirectory()
{
#ifdef _WIN32
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0)
            return {};
        if (n < buf.size()) {
            buf.resize(n);
            break;
        }
        buf.resize(buf.size() * 2);
    }
    return std::filesystem::path(buf).parent_path();
#else
    // One readlink, where std::filesystem::read_symlink would ask the link's size first.
    std::string exe(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= exe.size())
        return {};
    exe.resize(static_cast<std::size_t>(n));
    return std::filesystem::path(exe).parent_path();
#endif
}

std::vector<std::string> arguments(int argc, char** argv)
{
    std::vector<std::string> args;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int n = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    if (wide) {
        for (int i = 1; i < n; ++i)
            args.push_back(narrow(wide[i]));
        ::LocalFree(wide);
    }
#else
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
#endif
    return args;
}

std::filesystem::path pathFromArgument(const std::string& argument)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
#else
    return std::filesystem::path(argument);
#endif
}

std::string utf8Path(const std::filesystem::path& path)
{
    const std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

namespace {

// Everything the descriptor gives up to its end, piece by piece; any failed
// read is an error with the system's reason, never taken for the end.
std::string readPieces(int fd, const TakePiece& take)
{
    // Left uninitialised (new without braces): the reads fill it. Not
    // make_unique_for_overwrite, which the page's C++ library lacks.
    const std::unique_ptr<char[]> buf(new char[kReadPiece]);
    for (;;) {
        const ssize_type n = rawRead(fd, buf.get(), kReadPiece);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::strerror(errno);
        }
        if (n == 0 || !take(std::string_view(buf.get(), static_cast<std::size_t>(n))))
            return {};
    }
}

} // namespace

namespace {

// Where standard input stood when it was last asked whether it reads again,
// for reading it again from there; -1 when it was no regular file or was not asked.
long long g_standardInputStart = -1;

// The offset of a regular file on fd, or -1 for anything else.
long long regularFileOffset(int fd)
{
#ifdef _WIN32
    struct _stat64 st { };
    if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)
        return -1;
    return ::_lseeki64(fd, 0, SEEK_CUR);
#else
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long long>(::lseek(fd, 0, SEEK_CUR));
#endif
}

bool seekTo(int fd, long long offset)
{
#ifdef _WIN32
    return ::_lseeki64(fd, offset, SEEK_SET) == offset;
#else
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
#endif
}

} // namespace

bool standardInputReadsAgain()
{
    g_standardInputStart = regularFileOffset(kStdin);
    return g_standardInputStart >= 0;
}

std::string readStandardInputInPieces(const TakePiece& take)
{
#ifdef _WIN32
    if (const HANDLE console = consoleOf(kStdin))
        return readConsole(console, take);
#endif
    setBinary(kStdin);
    return readPieces(kStdin, take);
}

std::string readStandardInputAgain(const TakePiece& take)
{
    if (g_standardInputStart < 0)
        return "it cannot be read again";
    setBinary(kStdin);
    if (!seekTo(kStdin, g_standardInputStart))
        return std::strerror(errno);
    return readPieces(kStdin, take);
}

bool isRegularFile(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string readFileInPieces(const std::filesystem::path& path, const TakePiece& take)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return "it is a directory";
#ifdef _WIN32
    const int fd = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
    if (fd < 0)
        return std::strerror(errno);
    std::string error = readPieces(fd, take);
#ifdef _WIN32
    ::_close(fd);
#else
    ::close(fd);
#endif
    return error;
}

IoResult readFile(const std::filesystem::path& path)
{
    IoResult r;
    r.error = readFileInPieces(path, [&r](std::string_view piece) {
        r.data.append(piece);
        return true;
    });
    if (!r.ok())
        r.data.clear();
    return r;
}

void setStandardOutputEncoding(OutputEncoding encoding)
{
#ifdef _WIN32
    g_outputCodePage = encoding == OutputEncoding::Gbk ? 936 : CP_UTF8;
#else
    (void)encoding;
#endif
}

IoResult writeStandardOutput(std::string_view bytes)
{
    return writeAll(kStdout, bytes);
}

void writeStandardError(std::string_view bytes)
{
    (void)writeAll(kStderr, bytes);
}

} // namespace quorvel::process
