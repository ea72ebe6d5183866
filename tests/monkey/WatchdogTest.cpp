// The monkey's watchdog: it must fire for an event that overruns, with that
// event's index, and stay quiet for one that ends in time.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "Watchdog.h"

using namespace std::chrono_literals;

namespace {

void reportToStderr(long index) {
    std::fprintf(stderr, "hang at event #%ld\n", index);
}

}  // namespace

TEST(MonkeyWatchdogDeathTest, AbortsNamingTheEventThatOverruns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            monkey::Watchdog dog(50ms, reportToStderr);
            dog.arm(7);
            std::this_thread::sleep_for(2s);
        },
        "hang at event #7");
}

TEST(MonkeyWatchdog, StaysQuietForEventsThatEndInTimeAndForWaitsItWasTold) {
    long fired = -1;
    {
        monkey::Watchdog dog(100ms, [&fired](long index) { fired = index; });
        for (long i = 0; i < 5; ++i) {
            dog.arm(i);
            std::this_thread::sleep_for(10ms);
            dog.disarm();
        }
        // A deliberate wait longer than the limit, announced as such.
        dog.arm(5, 200ms);
        std::this_thread::sleep_for(150ms);
        dog.disarm();
        std::this_thread::sleep_for(150ms);
    }
    EXPECT_EQ(fired, -1);
}
