#include <gtest/gtest.h>

#include "platform/core/Quat.h"

TEST(Quat, Placeholder) { EXPECT_EQ(Quat::Identity() * Vec3::Forward(), Vec3::Forward()); }
