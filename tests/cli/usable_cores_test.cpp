#include "cli/usable_cores.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>
#include <vector>

namespace tessary {
namespace {

// Under taskset or a scheduler's cpuset the count is of the processors
// given, not of the machine's: a worker per machine processor on one given
// core would load a text reader and a face detector each for nothing.
TEST(UsableCoresTest, CountsTheProcessorsTheAffinityMaskAllows) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
    EXPECT_EQ(usableCores(), int(allowed.size()));
    for (std::size_t given : {std::size_t(1), std::size_t(2)}) {
        if (given > allowed.size()) continue;
        SCOPED_TRACE(given);
        // The mask is the calling thread's: narrow a thread of its own.
        int counted = 0;
        std::thread narrowed([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (std::size_t i = 0; i < given; ++i) CPU_SET(allowed[i], &some);
            if (sched_setaffinity(0, sizeof some, &some) == 0) counted = usableCores();
        });
        narrowed.join();
        EXPECT_EQ(counted, int(given));
    }
}

}  // namespace
}  // namespace tessary
