#pragma once

// The in-process world most tests start from: a world whose log neither
// echoes to the console nor goes anywhere but its capture, so a test reads
// what was logged (`Logged()`) and a passing run prints nothing of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace sw::test {

/// Silences the world's log and captures its lines instead.
inline void QuietLog(World& world) {
  world.GetLog().SetEcho(false);
  world.GetLog().SetCapture(true);
}

/// A fixture with a quiet world and one scene, "Test", for the test's entities.
class WorldTest : public ::testing::Test {
 protected:
  WorldTest() {
    QuietLog(world);
    world.CreateScene("Test");
  }

  /// The lines logged so far, in order.
  const std::vector<std::string>& Logged() { return world.GetLog().Captured(); }

  World world;
};

}  // namespace sw::test
