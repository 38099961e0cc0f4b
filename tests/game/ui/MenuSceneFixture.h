#pragma once

// Loads the example scenes of tests/scenes with the game's types and the
// headless platform, and drives frames the way the headless runner does
// (loads polled, then the frame). Clicks go through the buttons themselves,
// so a button under a hidden screen takes none. Each test keeps its saves and
// settings in a data folder of its own.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/HeadlessRun.h"

namespace starward::test {

class MenuSceneFixture : public ::testing::Test {
 protected:
  MenuSceneFixture();
  ~MenuSceneFixture() override { sw::SetDataDirectory({}); }

  /// Loads tests/scenes/NAME.json.
  void Load(const std::string& name);
  void Frames(int n);
  /// Clicks the button on the entity at `path`; false when it takes no click.
  bool Click(const std::string& path);
  sw::Entity& At(const std::string& path);
  const std::vector<std::string>& Log() { return world.GetLog().Captured(); }

  TempDir data{"starward-menu"};
  sw::World world;
  sw::HeadlessPlatform platform;
  sw::SceneManager& scenes;
};

}  // namespace starward::test
