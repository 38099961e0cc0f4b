/*
 * Checks that rotating a vector by the identity quaternion returns it exactly unchanged.
 */
#include <gtest/gtest.h>

#include "engine/math/Quat.h"

TEST(Quat, IdentityKeepsVectors) {
  sw::Vec3 v{1, 2, 3};
  EXPECT_EQ(sw::Quat::Identity() * v, v);
}
