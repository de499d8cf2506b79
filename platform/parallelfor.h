// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

// Work over a range of items shared out among threads in consecutive runs,
// for work whose items do not depend on each other and whose results are
// then joined in order, so that they are the same on any number of threads.
namespace quorvel::parallel {

/// How many threads `count` items are worth: one below `from` items (or
/// where the program has no threads), else as many as give each a share
/// of at least `share` items, at most `most` and at most the machine's cores.
unsigned threadsFor(std::size_t count, std::size_t from, std::size_t share, unsigned most);

/// Calls body(k, begin, end) for each of `threads` consecutive shares k of
/// [0, count), all but share 0 on threads of their own (on this one where a
/// thread cannot be started), and returns once every share is done. Where
/// bodies throw, the exception of the lowest share is rethrown: the one a
/// single thread going through the items in turn would have met first.
void forEachShare(std::size_t count, unsigned threads,
    const std::function<void(unsigned k, std::size_t begin, std::size_t end)>& body);

/// The share k of [0, count) that forEachShare gives out of `threads`: its begin and end.
struct Share {
    std::size_t begin = 0, end = 0;
};
Share shareOf(std::size_t count, unsigned threads, unsigned k);

/// Where the workers of together() wait for each other between the stages
/// of their work.
class Meeting {
public:
    /// Waits until every worker of the crew has come; the last to come first
    /// runs once() (which may throw) alone, so that what it does is seen by
    /// every worker after. False for every worker, at once, when the crew has
    /// failed (once() or a worker's own work threw): they should stop.
    bool meet(const std::function<void()>& once = {});
    /// True once the crew has failed.
    bool failed() const;

private:
    friend void together(unsigned, const std::function<void(unsigned, Meeting&)>&);
    explicit Meeting(unsigned workers)
        : m_expected(workers)
    {
    }
    // A worker that is done, or never started, or failed.
    void leave(std::exception_ptr failure);
    // Ends a meeting all have come to: once(), then every worker on.
    void close();
    // Waits until every worker has left.
    void waitAllLeft();

    mutable std::mutex m_mutex;
    std::condition_variable m_met;
    unsigned m_expected;
    unsigned m_arrived = 0;
    std::uint64_t m_meetings = 0;
    const std::function<void()>* m_once = nullptr; // the last comer's, alive while it waits
    std::exception_ptr m_failure;
};

/// Calls body(w, meeting) for workers w of [0, threads) at once, 0 on this
/// thread and each other on a thread of its own, for work in stages whose
/// workers meet between them; returns once every body has returned (their
/// threads may still be ending, touching nothing of the caller's). A thread
/// that cannot be started leaves its worker out (so work is to be given out
/// by what is left to do, not by worker). The first failure, of a worker or
/// of a meeting's once(), stops the crew at its next meeting and is rethrown.
void together(unsigned threads, const std::function<void(unsigned w, Meeting& meeting)>& body);

/// While one lives, threadsFor counts this many cores in place of the
/// machine's: for tests that a result is the same on any number of threads.
class AssumedCores {
public:
    explicit AssumedCores(unsigned cores);
    ~AssumedCores();
    AssumedCores(const AssumedCores&) = delete;
    AssumedCores& operator=(const AssumedCores&) = delete;

private:
    unsigned m_before;
};

} // namespace quorvel::parallel
