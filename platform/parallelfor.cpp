// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/parallelfor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace quorvel::parallel {
namespace {

// The page is built without threads unless its compiler was told to make them.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define QUORVEL_THREADS 0
#else
#define QUORVEL_THREADS 1
#endif
constexpr bool kThreads = QUORVEL_THREADS;

// The cores an AssumedCores stands for; 0: the machine's.
std::atomic<unsigned> g_assumedCores { 0 };

unsigned cores()
{
    const unsigned assumed = g_assumedCores.load(std::memory_order_relaxed);
    return assumed ? assumed : std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

AssumedCores::AssumedCores(unsigned cores)
    : m_before(g_assumedCores.exchange(std::max(cores, 1u)))
{
}

AssumedCores::~AssumedCores()
{
    g_assumedCores.store(m_before);
}

unsigned threadsFor(std::size_t count, std::size_t from, std::size_t share, unsigned most)
{
    if (!kThreads || count < from || count < 2)
        return 1;
    const std::size_t worth = count / std::max<std::size_t>(share, 1);
    return static_cast<unsigned>(
        std::clamp<std::size_t>(std::min<std::size_t>({ worth, most, cores() }), 1, count));
}

Share shareOf(std::size_t count, unsigned threads, unsigned k)
{
    const std::size_t each = (count + threads - 1) / std::max(threads, 1u);
    return { std::min(count, k * each), std::min(count, (k + 1) * each) };
}

namespace {

// Threads that run work(w) for workers w of [from, to), joined on the way
// out, as std::jthread would be (which the page's compiler, emscripten's
// libc++, lacks); for each worker no thread could be started for,
// unstarted(w) here. work throws nothing.
class Pool {
public:
    Pool(unsigned from, unsigned to, const std::function<void(unsigned w)>& work,
        const std::function<void(unsigned w)>& unstarted)
    {
#if QUORVEL_THREADS
        try {
            m_threads.reserve(to > from ? to - from : 0);
        } catch (const std::bad_alloc&) { // no room for the list: none start
            for (unsigned w = from; w < to; ++w)
                unstarted(w);
            return;
        }
        for (unsigned w = from; w < to; ++w) {
            try {
                m_threads.emplace_back(work, w);
            } catch (const std::system_error&) {
                unstarted(w);
            }
        }
#else
        (void)work;
        for (unsigned w = from; w < to; ++w)
            unstarted(w);
#endif
    }
    ~Pool()
    {
        for (std::thread& t : m_threads)
            if (t.joinable())
                t.join();
    }
    // The threads end on their own, and are not waited for.
    void detach()
    {
        for (std::thread& t : m_threads)
            t.detach();
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

private:
    std::vector<std::thread> m_threads;
};

// Calls work(w) for each worker w of [0, workers): 0 on this thread, the
// others on threads of their own, or here after it where none can be
// started. work throws nothing.
void onWorkers(unsigned workers, const std::function<void(unsigned w)>& work)
{
    std::vector<unsigned> here;
    {
        const Pool pool(1, workers, work, [&](unsigned w) { here.push_back(w); });
        work(0);
    }
    for (unsigned w : here)
        work(w);
}

void rethrowFirst(const std::vector<std::exception_ptr>& failures)
{
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace

void forEachShare(std::size_t count, unsigned threads,
    const std::function<void(unsigned k, std::size_t begin, std::size_t end)>& body)
{
    threads = std::max(1u, threads);
    std::vector<std::exception_ptr> failures(threads);
    onWorkers(threads, [&](unsigned k) {
        try {
            const Share s = shareOf(count, threads, k);
            body(k, s.begin, s.end);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    });
    rethrowFirst(failures);
}

bool Meeting::meet(const std::function<void()>& once)
{
    std::unique_lock lock(m_mutex);
    if (m_failure)
        return false;
    m_once = &once;
    if (++m_arrived < m_expected) {
        const std::uint64_t meeting = m_meetings;
        m_met.wait(lock, [&] { return m_meetings != meeting || m_failure; });
        return !m_failure;
    }
    close();
    return !m_failure;
}

void Meeting::close()
{
    try {
        if (*m_once)
            (*m_once)();
    } catch (...) {
        m_failure = std::current_exception();
    }
    m_arrived = 0;
    ++m_meetings;
    m_met.notify_all();
}

bool Meeting::failed() const
{
    const std::lock_guard lock(m_mutex);
    return m_failure != nullptr;
}

void Meeting::waitAllLeft()
{
    std::unique_lock lock(m_mutex);
    m_met.wait(lock, [&] { return m_expected == 0; });
}

void Meeting::leave(std::exception_ptr failure)
{
    const std::lock_guard lock(m_mutex);
    if (failure && !m_failure)
        m_failure = failure;
    --m_expected;
    m_met.notify_all();
    // Those waiting may now be all the crew there is: their meeting is held.
    if (!m_failure && m_arrived > 0 && m_arrived >= m_expected)
        close();
}

void together(unsigned threads, const std::function<void(unsigned w, Meeting& meeting)>& body)
{
    threads = std::max(1u, threads);
    Meeting meeting(threads);
    const auto work = [&](unsigned w) {
        std::exception_ptr failure;
        try {
            body(w, meeting);
        } catch (...) {
            failure = std::current_exception();
        }
        meeting.leave(failure);
    };
    const auto unstarted = [&](unsigned) { meeting.leave(nullptr); };
    {
        // This thread starts one, which starts the rest while this one works:
        // starting a thread costs its starter a good part of a millisecond.
        Pool first(
            1, std::min(threads, 2u),
            [&](unsigned) {
                const Pool rest(2, threads, work, unstarted);
                work(1);
            },
            [&](unsigned) {
                for (unsigned w = 1; w < threads; ++w)
                    meeting.leave(nullptr);
            });
        work(0);
        // Once every worker has left, their threads touch nothing here: they
        // end on their own while this one goes on (joining them took this
        // one a third of a millisecond, their stacks unmapped as they end).
        meeting.waitAllLeft();
        first.detach();
    }
    if (meeting.m_failure)
        std::rethrow_exception(meeting.m_failure);
}

} // namespace quorvel::parallel
