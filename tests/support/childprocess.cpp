// SPDX-License-Identifier: GPL-3.0-or-later
#include "childprocess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorvel::test {
namespace {

struct Pipe {
    int fd[2] = { -1, -1 };
    Pipe()
    {
        if (::pipe2(fd, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    ~Pipe()
    {
        closeEnd(0);
        closeEnd(1);
    }
    void closeEnd(int i)
    {
        if (fd[i] >= 0)
            ::close(fd[i]);
        fd[i] = -1;
    }
};

} // namespace

ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
    const std::string& stdinBytes, const std::string& stdoutPath)
{
    // A child that stops reading early must not take the test down with SIGPIPE.
    static const bool ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)ignored;
    Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    if (stdoutPath.empty())
        posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
    in.closeEnd(0);
    out.closeEnd(1);
    err.closeEnd(1);

    // Feed and drain at once, so that neither side blocks on a full pipe.
    ChildResult r;
    std::size_t fed = 0;
    if (stdinBytes.empty())
        in.closeEnd(1);
    else
        ::fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
    while (in.fd[1] >= 0 || out.fd[0] >= 0 || err.fd[0] >= 0) {
        pollfd fds[3] = { { in.fd[1], POLLOUT, 0 }, { out.fd[0], POLLIN, 0 }, { err.fd[0], POLLIN, 0 } };
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        if (fds[0].revents) {
            const ssize_t n = ::write(in.fd[1], stdinBytes.data() + fed, stdinBytes.size() - fed);
            if (n > 0)
                fed += static_cast<std::size_t>(n);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                fed = stdinBytes.size(); // the child stopped reading
            if (fed == stdinBytes.size())
                in.closeEnd(1);
        }
        for (int k = 1; k <= 2; ++k) {
            if (!fds[k].revents)
                continue;
            Pipe& p = k == 1 ? out : err;
            char buf[65536];
            const ssize_t n = ::read(p.fd[0], buf, sizeof buf);
            if (n > 0)
                (k == 1 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                p.closeEnd(0);
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace quorvel::test
