#include <gtest/gtest.h>

#include "platform/runtime/FixedStepClock.h"

// One second of frames at each display rate gives exactly one second of 0.02 s steps, with
// per-frame step counts that never stray from the average by more than one.
TEST(FixedStepClock, OneSecondAtCommonFrameRatesGivesFiftySteps) {
    struct Case {
        int hz;
        int minPerFrame, maxPerFrame;
    } cases[] = {{30, 1, 2}, {50, 1, 1}, {60, 0, 1}, {144, 0, 1}, {240, 0, 1}};
    for (const Case& c : cases) {
        FixedStepClock clock(0.02f, 12);
        int total = 0;
        for (int f = 0; f < c.hz; ++f) {
            int steps = clock.Advance(1.0f / static_cast<float>(c.hz));
            EXPECT_GE(steps, c.minPerFrame) << c.hz << " Hz";
            EXPECT_LE(steps, c.maxPerFrame) << c.hz << " Hz";
            total += steps;
        }
        EXPECT_EQ(total, 50) << c.hz << " Hz";
    }
}

TEST(FixedStepClock, StallIsCappedAndItsBacklogDropped) {
    FixedStepClock clock(0.02f, 5);
    EXPECT_EQ(clock.Advance(1.0f), 5);   // a one-second stall runs 5 steps, not 50
    EXPECT_EQ(clock.Advance(0.02f), 1);  // and the game carries on at normal pace
    EXPECT_EQ(clock.Advance(0.0f), 0);
    EXPECT_EQ(clock.Advance(-1.0f), 0);
}
