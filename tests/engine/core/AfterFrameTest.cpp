/*
 * Checks when World runs actions queued with AfterFrame, and that one failing does not stop the
 * next. The actions leave strings or a flag behind, which the tests read after ticking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

namespace sw {
namespace {

// Ends its entity once, in its first frame.
class EndsItself : public Component {
 public:
  void OnFrame() override { GetWorld().Destroy(GetEntity()); }
};

TEST(AfterFrame, RunsOnceAfterTheNextFramesDestructionCountedAsTheFollowingFrame) {
  World world;
  test::QuietLog(world);
  world.CreateScene("Test");
  Ref<Entity> doomed = &world.CreateEntity("Doomed");
  doomed->AddComponent<EndsItself>();
  std::vector<std::string> seen;
  world.AfterFrame([&] {
    // The suffixes appear only if the frame is still open or the entity still exists, so a bare
    // "first at 1" rules out both.
    seen.push_back("first at " + std::to_string(world.FrameCount()) +
                   (world.Time().inFrame ? " in a frame" : "") + (doomed ? " doomed alive" : ""));
    // Queued while the actions run, this one waits for the next frame.
    world.AfterFrame([&] { seen.push_back("added at " + std::to_string(world.FrameCount())); });
  });
  EXPECT_TRUE(seen.empty());  // not before a frame has run
  // The third tick would show an action that ran twice.
  for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60);
  EXPECT_EQ(seen, (std::vector<std::string>{"first at 1", "added at 2"}));
}

TEST(AfterFrame, AnActionThatThrowsIsLoggedAndTheOthersRun) {
  World world;
  test::QuietLog(world);
  bool ran = false;
  world.AfterFrame([] { throw std::runtime_error("no room"); });
  world.AfterFrame([&] { ran = true; });
  world.Tick(1.0f / 60);
  EXPECT_TRUE(ran);
  EXPECT_EQ(world.GetLog().Captured(), (std::vector<std::string>{"Error after frame: no room"}));
  EXPECT_EQ(world.FrameCount(), 1u);
}

}  // namespace
}  // namespace sw
