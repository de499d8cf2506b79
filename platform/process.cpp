#include "process.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <windows.h>
#else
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

std::string narrow(const wchar_t* w)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return {};
    std::string s(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.resize(static_cast<std::size_t>(n - 1));
    return s;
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
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return exe.parent_path();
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

IoResult readStandardInput()
{
    setBinary(kStdin);
    IoResult r;
    std::size_t used = 0;
    r.data.resize(64 * 1024);
    for (;;) {
        if (used == r.data.size())
            r.data.resize(r.data.size() * 2);
        const ssize_type n = rawRead(kStdin, r.data.data() + used, r.data.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            r.error = std::strerror(errno);
            r.data.clear();
            return r;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    r.data.resize(used);
    return r;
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
