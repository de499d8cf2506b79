// SPDX-License-Identifier: GPL-3.0-or-later
#include "sourcefile.h"

#include "renderedfont.h"

#include "platform/process.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvel::render {
namespace fs = std::filesystem;

namespace {

// The open file, or -1 with the reason; an entry that is not a regular file
// is refused without reading. O_NONBLOCK keeps a FIFO without a writer from
// blocking the open.
#ifndef _WIN32
int openRegular(const fs::path& path, std::string& reason)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::generic_category().message(errno);
        return -1;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0) {
        reason = std::generic_category().message(errno);
        ::close(fd);
        return -1;
    }
    if (S_ISDIR(st.st_mode))
        reason = "it is a directory, not a font file";
    else if (!S_ISREG(st.st_mode))
        reason = "it is not a regular file (a FIFO, socket or device); give a font file";
    if (!reason.empty()) {
        ::close(fd);
        return -1;
    }
    return fd;
}
#endif

} // namespace

void checkSourceFile(const fs::path& path)
{
    std::string reason;
#ifdef _WIN32
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec)
        reason = ec.message();
    else if (fs::is_directory(status))
        reason = "it is a directory, not a font file";
    else if (!fs::is_regular_file(status))
        reason = "it is not a regular file; give a font file";
    else if (std::FILE* f = ::_wfopen(path.c_str(), L"rb"))
        std::fclose(f);
    else
        reason = std::generic_category().message(errno);
#else
    if (const int fd = openRegular(path, reason); fd >= 0)
        ::close(fd);
#endif
    if (!reason.empty())
        throw RenderError("cannot open " + process::utf8Path(path) + ": " + reason);
}

std::string readFileStart(const fs::path& path, std::size_t limit)
{
    std::string bytes(limit, '\0');
    std::size_t got = 0;
#ifdef _WIN32
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return {};
    std::FILE* f = ::_wfopen(path.c_str(), L"rb");
    if (!f)
        return {};
    got = std::fread(bytes.data(), 1, limit, f);
    std::fclose(f);
#else
    std::string reason;
    const int fd = openRegular(path, reason);
    if (fd < 0)
        return {};
    while (got < limit) {
        const ssize_t n = ::read(fd, bytes.data() + got, limit - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
#endif
    bytes.resize(got);
    return bytes;
}

} // namespace quorvel::render
