#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "tests/engine/scene/SceneTestTypes.h"

namespace sw::test {
namespace {

class AsyncLoad : public SceneTest {
 protected:
  AsyncLoad() {
    std::string entities;
    for (int i = 0; i < 40; ++i)
      entities += std::string(i ? "," : "") + R"({"name": "E)" + std::to_string(i) +
                  R"(", "components": [{"type": "Health", "hitEffect": "E0"}]})";
    WriteScene("Big", R"({"entities": [)" + entities + "]}");
    WriteScene("Here", R"({"entities": [{"name": "Here", "components": [{"type": "Probe"}]}]})");
    scenes.LoadScene("Here");
  }

  /// Polls and ticks until the load is done; the progress seen before each frame.
  std::vector<float> Run(const std::shared_ptr<SceneLoadOperation>& op, bool realTime = false) {
    std::vector<float> seen;
    for (int frame = 0; frame < 2000 && !op->IsDone(); ++frame) {
      scenes.Poll();
      seen.push_back(op->Progress());
      if (!op->IsDone()) {
        EXPECT_EQ(world.ActiveSceneName(), "Here");
      }
      world.Tick(1.0f / 60);
      if (realTime) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return seen;
  }
};

TEST_F(AsyncLoad, SlicedLoadReportsRisingProgressAndSwitchesWhenDone) {
  scenes.GetSettings().workerThread = false;
  scenes.GetSettings().bytesPerSlice = 512;
  scenes.GetSettings().entitiesPerSlice = 8;
  auto op = scenes.LoadSceneAsync("Big");
  std::vector<float> seen = Run(op);

  ASSERT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Failed());
  EXPECT_EQ(world.ActiveSceneName(), "Big");
  EXPECT_EQ(world.FindByPath("E39")->GetComponent<Health>()->sceneAtCreation, "Big");
  EXPECT_EQ(world.FindByPath("E39")->GetComponent<Health>()->hitEffect.Get(),
            world.FindByPath("E0"));
  ASSERT_GE(seen.size(), 10u);  // several frames of reading and building
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_FLOAT_EQ(seen[seen.size() - 2], 0.9f);  // a frame at 0.9 before the switch
  EXPECT_FLOAT_EQ(seen.back(), 1.0f);

  // Slices count work, so the same load takes the same frames.
  scenes.LoadScene("Here");
  EXPECT_EQ(Run(scenes.LoadSceneAsync("Big")), seen);
}

TEST_F(AsyncLoad, WorkerThreadLoadSwitchesOnceParsed) {
  scenes.GetSettings().workerThread = true;
  auto op = scenes.LoadSceneAsync("Big");
  Run(op, true);
  ASSERT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Failed()) << op->Error();
  EXPECT_EQ(world.ActiveSceneName(), "Big");
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
}

TEST_F(AsyncLoad, AFailedLoadIsDoneWithItsMessageAndLogged) {
  for (bool worker : {false, true}) {
    scenes.GetSettings().workerThread = worker;
    WriteScene("Bad", R"({"entities": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    auto op = scenes.LoadSceneAsync("Bad");
    Run(op, worker);
    ASSERT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Failed());
    EXPECT_NE(op->Error().find("unknown component type 'Nope'"), std::string::npos);
    EXPECT_EQ(world.ActiveSceneName(), "Here");
    EXPECT_NE(world.FindByPath("Here"), nullptr);
    ASSERT_FALSE(world.GetLog().Captured().empty());
    EXPECT_EQ(world.GetLog().Captured().back().rfind("Scene load failed: ", 0), 0u);
  }
}

}  // namespace
}  // namespace sw::test
