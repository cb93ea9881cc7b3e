/*
 * Runs one LevelData component in a scene of its own and checks that the tear threshold follows
 * the active rope count. One rope or fewer gives 1.3 and two give 1.6, with RopeCut lowering the
 * count and choosing the value again.
 */
#include <gtest/gtest.h>

#include "gameplay/LevelData.h"
#include "tests/support/TestEngine.h"

TEST(LevelData, ThresholdFollowsTheActiveRopeCount) {
    TestEngine t;
    t.Load(R"({"objects": [{"name": "M", "components": [{"type": "LevelData", "ropeTearValue": 1.3,
               "ropeTearValueIfMoreThanOneAttached": 1.6}]}]})");
    LevelData* level = LevelData::Instance.Get();
    ASSERT_NE(level, nullptr);
    t.RunFrame();
    EXPECT_FLOAT_EQ(level->currentRopeTearValue, 1.3f);  // copied before the first frame

    // Set by hand, since this scene places no pullers; ChooseTearThreshold then picks the value
    // for two.
    level->numberOnActiveRopes = 2;
    level->ChooseTearThreshold();
    EXPECT_FLOAT_EQ(level->currentRopeTearValue, 1.6f);
    level->RopeCut();
    EXPECT_EQ(level->numberOnActiveRopes, 1);
    EXPECT_FLOAT_EQ(level->currentRopeTearValue, 1.3f);
    level->RopeCut();
    level->RopeCut();  // a pre-placed puller's rope: the count goes below zero, not clamped
    EXPECT_EQ(level->numberOnActiveRopes, -1);
    EXPECT_FLOAT_EQ(level->currentRopeTearValue, 1.3f);
}
