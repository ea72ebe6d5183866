/*
 * Exercises the property animation and the one-shot timer against a running event loop. Callbacks
 * record their values or count their calls, and runEventsUntil lets events through until a
 * condition holds or its time is up. The tests pin what arrives, how often, and that nothing
 * arrives after a stop, a cancel or the destruction of the object. Because they depend on real
 * time, they compare order and bounds rather than exact moments.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Animation.h"
#include "platform/EventLoopWait.h"
#include "platform/OneShotTimer.h"

using platform::OneShotTimer;
using platform::PropertyAnimation;

TEST(PropertyAnimation, ReachesItsEndValueAndReportsFinishingOnce) {
    std::vector<double> values;
    int finished = 0;
    PropertyAnimation animation([&](double v) { values.push_back(v); }, 60);
    EXPECT_EQ(animation.duration(), 60);
    animation.setOnFinished([&] { ++finished; });
    animation.start(100, 40);
    EXPECT_TRUE(animation.isRunning());
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return finished > 0; }));
    fixtures::runEventsUntil([] { return false; }, 30);  // nothing more is to come
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(animation.isRunning());
    ASSERT_FALSE(values.empty());
    EXPECT_DOUBLE_EQ(values.back(), 40.0);
    // The run goes down from 100 to 40, so no value may exceed the one before it; the number of
    // steps is left open.
    for (size_t i = 1; i < values.size(); ++i) EXPECT_LE(values[i], values[i - 1]) << i;
    for (double v : values) {
        EXPECT_GE(v, 40.0);
        EXPECT_LE(v, 100.0);
    }
}

TEST(PropertyAnimation, RestartAndStopDoNotReportFinishing) {
    std::vector<double> values;
    int finished = 0;
    // Five seconds is far longer than the waits below, so neither run can end by itself and a
    // finish report could only come from the restart or the stop.
    PropertyAnimation animation([&](double v) { values.push_back(v); }, 5000);
    animation.setOnFinished([&] { ++finished; });
    animation.start(0, 10);
    animation.start(20, 30);  // restarted from the new start
    fixtures::runEventsUntil([] { return false; }, 30);
    ASSERT_FALSE(values.empty());
    // The first run covers 0 to 10, so a last value of at least 20 can only belong to the second.
    EXPECT_GE(values.back(), 20.0);
    animation.stop();
    EXPECT_FALSE(animation.isRunning());
    const size_t count = values.size();
    fixtures::runEventsUntil([] { return false; }, 30);
    EXPECT_EQ(values.size(), count) << "no value after stop";
    EXPECT_EQ(finished, 0);
}

TEST(PropertyAnimation, DestroyedWhileRunningCallsNothingMore) {
    // The callback holds its own share of the counter, which therefore stays readable after the
    // animation is gone.
    auto calls = std::make_shared<int>(0);
    auto animation = std::make_unique<PropertyAnimation>([calls](double) { ++*calls; }, 5000);
    animation->start(0, 1);
    fixtures::runEventsUntil([] { return false; }, 20);
    animation.reset();
    const int before = *calls;
    fixtures::runEventsUntil([] { return false; }, 40);
    EXPECT_EQ(*calls, before);
}

TEST(OneShotTimer, FiresOnceAfterItsDelay) {
    OneShotTimer timer;
    int fired = 0;
    timer.start(10, [&] { ++fired; });
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(fired, 0) << "not from inside start";
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return fired > 0; }));
    fixtures::runEventsUntil([] { return false; }, 40);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.isActive());
}

TEST(OneShotTimer, RestartReplacesAndCancelPrevents) {
    OneShotTimer timer;
    std::vector<int> fired;
    timer.start(10, [&] { fired.push_back(1); });
    // Both starts have the same delay, so a first callback that survived the restart would show up
    // as a 1 in the list.
    timer.start(10, [&] { fired.push_back(2); });
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return !fired.empty(); }));
    fixtures::runEventsUntil([] { return false; }, 30);
    EXPECT_EQ(fired, std::vector<int>{2});

    timer.start(5, [&] { fired.push_back(3); });
    timer.cancel();
    EXPECT_FALSE(timer.isActive());
    fixtures::runEventsUntil([] { return false; }, 40);
    EXPECT_EQ(fired, std::vector<int>{2});
}

// A screen that defers work by a timer it owns.
struct Owner {
    OneShotTimer timer;
    std::shared_ptr<int> fired = std::make_shared<int>(0);
};

TEST(OneShotTimer, NeverFiresAfterItsOwnerDied) {
    auto owner = std::make_unique<Owner>();
    // A second share of the counter, taken before the owner dies, since the check at the end still
    // reads it.
    std::shared_ptr<int> fired = owner->fired;
    owner->timer.start(10, [fired] { ++*fired; });
    owner.reset();
    OneShotTimer later;  // a timer that fires after the dead one was due
    bool laterFired = false;
    later.start(40, [&] { laterFired = true; });
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return laterFired; }));
    EXPECT_EQ(*fired, 0);
}

TEST(OneShotTimer, CallbackMayDestroyItsOwnerOrStartAgain) {
    auto owner = std::make_unique<Owner>();
    int rounds = 0;
    // The inner start replaces the callback that is running at that moment, and the inner callback
    // then destroys the timer that called it. Two rounds show that both ran to that point.
    owner->timer.start(1, [&] {
        ++rounds;
        owner->timer.start(1, [&] {
            ++rounds;
            owner.reset();  // the timer that is firing dies here
        });
    });
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return !owner; }));
    fixtures::runEventsUntil([] { return false; }, 20);  // the deferred clean-up runs
    EXPECT_EQ(rounds, 2);
}
