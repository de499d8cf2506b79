// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/parallelfor.h"

#include <algorithm>
#include <atomic>
#include <exception>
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

void forEachShare(std::size_t count, unsigned threads,
    const std::function<void(unsigned k, std::size_t begin, std::size_t end)>& body)
{
    threads = std::max(1u, threads);
    std::vector<std::exception_ptr> failures(threads);
    const auto run = [&](unsigned k) {
        try {
            const Share s = shareOf(count, threads, k);
            body(k, s.begin, s.end);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    std::vector<unsigned> here; // shares no thread was started for
    {
#if QUORVEL_THREADS
        // Joined on the way out, as std::jthread would be (which the page's
        // compiler, emscripten's libc++, lacks).
        struct Pool {
            std::vector<std::thread> threads;
            ~Pool()
            {
                for (std::thread& t : threads)
                    t.join();
            }
        } pool;
        pool.threads.reserve(threads);
        for (unsigned k = 1; k < threads; ++k) {
            try {
                pool.threads.emplace_back(run, k);
            } catch (const std::system_error&) {
                here.push_back(k);
            }
        }
#else
        for (unsigned k = 1; k < threads; ++k)
            here.push_back(k);
#endif
        run(0);
        for (unsigned k : here)
            run(k);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace quorvel::parallel
