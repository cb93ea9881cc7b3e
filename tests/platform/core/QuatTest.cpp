#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Quat.h"

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

// The documented convention: left-handed, y up, +z forward; heading turns +z towards +x, pitch
// turns +z towards -y, roll turns +x towards +y; roll applies first, then pitch, then heading.
TEST(Quat, EulerConventionTurnsAxesAsDocumented) {
    struct Case {
        Vec3 euler, input, expected;
    } cases[] = {
        {{0, 90, 0}, Vec3::Forward(), Vec3::Right()},
        {{90, 0, 0}, Vec3::Forward(), Vec3::Down()},
        {{0, 0, 90}, Vec3::Right(), Vec3::Up()},
        // roll first, then pitch, then heading: x -(roll 90)-> y -(pitch 90)-> z -(heading 90)-> x
        {{90, 90, 90}, Vec3::Right(), Vec3::Right()},
        {{0, 180, 0}, Vec3::Forward(), Vec3::Back()},
    };
    for (const Case& c : cases) ExpectNear(Quat::Euler(c.euler) * c.input, c.expected);
}

TEST(Quat, EulerAnglesRoundTrip) {
    const Vec3 angles[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 350}, {300, 120, 15}, {0, 0, 0}};
    for (Vec3 a : angles) {
        Vec3 back = Quat::Euler(a).EulerAngles();
        EXPECT_LT(Angle(Quat::Euler(back), Quat::Euler(a)), 1e-2f) << a.x << " " << a.y << " " << a.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // Gimbal lock: pitch straight down still reproduces the rotation.
    Quat q = Quat::Euler(90, 30, 0);
    EXPECT_LT(Angle(Quat::Euler(q.EulerAngles()), q), 1e-2f);
}

TEST(Quat, LookAndFromToRotations) {
    Quat look = Quat::LookRotation({1, 0, 1});
    ExpectNear(look * Vec3::Forward(), Vec3{1, 0, 1}.Normalized());
    ExpectNear(look * Vec3::Up(), Vec3::Up());
    // Looking straight up must still give a valid rotation.
    ExpectNear(Quat::LookRotation(Vec3::Up()) * Vec3::Forward(), Vec3::Up());

    ExpectNear(Quat::FromToRotation(Vec3::Up(), {0, 0, 1}) * Vec3::Up(), {0, 0, 1});
    ExpectNear(Quat::FromToRotation(Vec3::Right(), Vec3::Left()) * Vec3::Right(), Vec3::Left());
    EXPECT_EQ(Quat::FromToRotation(Vec3::Zero(), Vec3::Up()), Quat::Identity());
}
