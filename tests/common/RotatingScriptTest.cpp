/*
 * Loads one object pitched by 90 degrees, runs 19 frames and checks that the 95 degree turn is
 * applied after the starting rotation, in the object's own frame.
 */
#include <gtest/gtest.h>

#include "tests/support/TestEngine.h"

TEST(RotatingScript, TurnsItsAngleEveryFrameAboutItsOwnAxis) {
    TestEngine t;
    t.Load(R"({"objects": [{"name": "S", "rotation": [90, 0, 0],
               "components": [{"type": "RotatingScript", "yRotation": 1}]}]})");
    t.RunFrames(19);  // 19 updates of 5 degrees, about the object's own (pitched) up axis
    Transform& tf = t.scene().FindObject("S")->GetTransform();
    Quat expected = Quat::Euler(90, 0, 0) * Quat::AngleAxis(5.0f * 19, Vec3::Up());
    EXPECT_LT(Angle(tf.Rotation(), expected), 1e-2f);
}
