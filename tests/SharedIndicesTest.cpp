// Indices shared among threads: each taken once, each thread's state its
// own, and a failure on any thread reported to the caller.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/SharedIndices.h"

TEST(SharedIndices, EveryIndexOnceWithOneStatePerThread) {
    for (int threads : {1, 2, 8}) {
        for (int count : {0, 1, 5, 1000}) {
            std::vector<int> taken(static_cast<size_t>(count), 0);
            std::atomic<int> states(0);
            ForEachIndex(
                count, threads,
                [&] {
                    states++;
                    return std::vector<int>();
                },
                [&](std::vector<int>& mine, int i) {
                    mine.push_back(i);  // a thread's own buffer, never shared
                    taken[static_cast<size_t>(i)]++;
                });
            EXPECT_EQ(taken, std::vector<int>(static_cast<size_t>(count), 1)) << threads << " threads, " << count;
            EXPECT_LE(states.load(), std::max(1, std::min(threads, count)));
        }
    }
}

TEST(SharedIndices, TheFirstFailureReachesTheCallerAfterEveryThreadStops) {
    for (int threads : {1, 4}) {
        std::atomic<int> done(0);
        try {
            ForEachIndex(
                10000, threads, [] { return 0; },
                [&](int, int i) {
                    if (i == 37) throw std::runtime_error("index 37 failed");
                    done++;
                });
            ADD_FAILURE() << "no exception with " << threads << " threads";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "index 37 failed");
        }
        EXPECT_LT(done.load(), 9999) << "the others stop taking indices";
    }
}
