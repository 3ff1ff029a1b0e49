/*
 * Checks how inRowHalves shares out the rows from top up to, but not including, bottom, by
 * counting the visits to each row and collecting the ids of the threads that made them.
 */
#include "app/view/row_halves.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace tessary {
namespace {

// Each row is worked on exactly once; only large work is split, and then
// one half runs on another thread.
TEST(RowHalvesTest, EveryRowOnceAndLargeWorkOnTwoThreads) {
    struct Case {
        const char* name;
        int top, bottom;
        std::size_t pixels;
        std::size_t threads;
    } const cases[] = {
        {"small", 0, 9, 1000, 1},
        {"one large row", 4, 5, std::size_t(1) << 24, 1},
        {"large, even", 0, 10, std::size_t(1) << 24, 2},
        {"large, odd, offset", 3, 16, std::size_t(1) << 24, 2},
    };
    for (const Case& c : cases) {
        std::vector<int> done(std::size_t(c.bottom), 0);
        std::set<std::thread::id> threads;
        std::mutex lock;
        inRowHalves(c.top, c.bottom, c.pixels, [&](int from, int to) {
            // The counts need no lock, since the halves have no row in common; the set of ids is
            // shared and does.
            for (int y = from; y < to; ++y) ++done[std::size_t(y)];
            const std::lock_guard<std::mutex> hold(lock);
            threads.insert(std::this_thread::get_id());
        });
        // Rows above top must stay at 0, as rows 0 to 2 do for 3 to 16.
        for (int y = 0; y < c.bottom; ++y)
            EXPECT_EQ(done[std::size_t(y)], y >= c.top) << c.name << " row " << y;
        EXPECT_EQ(threads.size(), c.threads) << c.name;
    }
}

}  // namespace
}  // namespace tessary
