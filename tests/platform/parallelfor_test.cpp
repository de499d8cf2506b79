// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/parallelfor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quorvel::parallel {
namespace {

TEST(ForEachShare, CoversEveryItemOnceInConsecutiveSharesInOrder)
{
    struct Case {
        std::size_t count;
        unsigned threads;
    };
    // Fewer items than threads, a count the threads do not divide, none at all.
    for (const Case c : { Case { 0, 4 }, Case { 1, 1 }, Case { 3, 8 }, Case { 10, 3 }, Case { 1000, 7 } }) {
        SCOPED_TRACE(std::to_string(c.count) + " items on " + std::to_string(c.threads));
        std::vector<std::atomic<int>> seen(c.count);
        std::vector<Share> shares(c.threads);
        forEachShare(c.count, c.threads, [&](unsigned k, std::size_t begin, std::size_t end) {
            shares[k] = { begin, end };
            for (std::size_t i = begin; i < end; ++i)
                ++seen[i];
        });
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(seen[i], 1) << i;
        std::size_t next = 0;
        for (unsigned k = 0; k < c.threads; ++k) {
            EXPECT_EQ(shares[k].begin, next);
            EXPECT_EQ(shares[k].begin, shareOf(c.count, c.threads, k).begin);
            EXPECT_EQ(shares[k].end, shareOf(c.count, c.threads, k).end);
            next = shares[k].end;
        }
        EXPECT_EQ(next, c.count);
    }
}

TEST(ForEachShare, RunsSharesOnThreadsOfTheirOwnAndShareZeroHere)
{
    std::mutex m;
    std::vector<std::thread::id> ids(4);
    forEachShare(400, 4, [&](unsigned k, std::size_t, std::size_t) {
        const std::lock_guard lock(m);
        ids[k] = std::this_thread::get_id();
    });
    EXPECT_EQ(ids[0], std::this_thread::get_id());
    for (unsigned k = 1; k < 4; ++k)
        EXPECT_NE(ids[k], ids[0]);
}

TEST(ForEachShare, RethrowsTheLowestSharesFailureOnceEveryShareIsDone)
{
    std::atomic<int> done { 0 };
    try {
        forEachShare(100, 5, [&](unsigned k, std::size_t, std::size_t) {
            if (k == 0)
                // The share a single thread meets first ends last here.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++done;
            if (k == 1 || k == 3)
                throw std::runtime_error("share " + std::to_string(k));
        });
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "share 1");
    }
    EXPECT_EQ(done, 5);
}

// Stages of work given out by a shared counter, as a crew's users do: each
// meeting's once() sees every worker's part of the stage before and starts
// the next, and every worker sees what it did.
TEST(Together, EachMeetingsOnceRunsAloneAfterEveryWorkersStageAndBeforeTheNext)
{
    for (unsigned threads : { 1u, 2u, 5u, 8u }) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        constexpr std::size_t kItems = 200;
        std::atomic<std::size_t> next { 0 };
        std::vector<int> items(kItems, 0);
        std::vector<int> sums;
        std::atomic<int> wrongSum { 0 }, onces { 0 };
        std::mutex m;
        std::set<std::thread::id> ids;
        together(threads, [&](unsigned, Meeting& meeting) {
            {
                const std::lock_guard lock(m);
                ids.insert(std::this_thread::get_id());
            }
            for (int stage = 0; stage < 3; ++stage) {
                for (std::size_t i; (i = next.fetch_add(1)) < kItems;)
                    items[i] += stage + 1;
                const bool met = meeting.meet([&] {
                    ++onces;
                    int sum = 0;
                    for (int v : items)
                        sum += v;
                    sums.push_back(sum);
                    next = 0;
                });
                ASSERT_TRUE(met);
                // Every worker sees the once() of the meeting it left.
                if (sums.size() != static_cast<std::size_t>(stage + 1))
                    ++wrongSum;
            }
        });
        EXPECT_EQ(onces, 3);
        EXPECT_EQ(sums, (std::vector<int> { 200, 600, 1200 }));
        EXPECT_EQ(wrongSum, 0);
        EXPECT_EQ(ids.size(), threads) << "each worker on a thread of its own";
        EXPECT_TRUE(ids.count(std::this_thread::get_id()));
    }
}

TEST(Together, AWorkerDoneEarlyLeavesTheOthersMeetingWithoutIt)
{
    std::atomic<int> onces { 0 }, met { 0 };
    together(4, [&](unsigned w, Meeting& meeting) {
        if (w == 2)
            return;
        if (w == 0) // the others wait here first, for the one that left too
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (meeting.meet([&] { ++onces; }))
            ++met;
    });
    EXPECT_EQ(onces, 1);
    EXPECT_EQ(met, 3);
}

// A failure, in a worker's own work or in a meeting's once(), stops the crew
// at its next meeting (none waits for ever) and is rethrown.
TEST(Together, AFailureStopsEveryWorkerAtItsNextMeetingAndIsRethrown)
{
    for (bool inOnce : { false, true })
        for (unsigned threads : { 1u, 3u, 6u }) {
            SCOPED_TRACE(std::string(inOnce ? "once" : "work") + ", " + std::to_string(threads) + " threads");
            std::atomic<int> stopped { 0 }, pastTheFailure { 0 };
            try {
                together(threads, [&](unsigned w, Meeting& meeting) {
                    if (!inOnce && w == threads - 1)
                        throw std::runtime_error("work");
                    if (!meeting.meet([&] {
                            if (inOnce)
                                throw std::runtime_error("once");
                        })) {
                        ++stopped;
                        EXPECT_TRUE(meeting.failed());
                        return;
                    }
                    ++pastTheFailure;
                });
                ADD_FAILURE() << "no exception";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), inOnce ? "once" : "work");
            }
            EXPECT_EQ(pastTheFailure, 0);
            EXPECT_EQ(stopped, inOnce ? static_cast<int>(threads) : static_cast<int>(threads) - 1);
        }
}

TEST(ThreadsFor, OneBelowTheThresholdElseSharesOfAtLeastTheGivenSizeUpToTheCores)
{
    const AssumedCores cores(6);
    struct Case {
        std::size_t count, from, share;
        unsigned most, threads;
    };
    for (const Case c : {
             Case { 999, 1000, 100, 8, 1 }, // below the threshold
             Case { 1000, 1000, 100, 8, 6 }, // the cores
             Case { 1000, 1000, 100, 4, 4 }, // the most asked for
             Case { 1000, 1000, 300, 8, 3 }, // shares of 300 or more
             Case { 1000, 0, 2000, 8, 1 }, // not one whole share
             Case { 1, 0, 0, 8, 1 }, // one item
         }) {
        EXPECT_EQ(threadsFor(c.count, c.from, c.share, c.most), c.threads)
            << c.count << " from " << c.from << " share " << c.share << " most " << c.most;
    }
    {
        const AssumedCores one(1);
        EXPECT_EQ(threadsFor(1000, 0, 1, 8), 1u);
    }
    EXPECT_EQ(threadsFor(1000, 0, 1, 8), 6u);
}

} // namespace
} // namespace quorvel::parallel
