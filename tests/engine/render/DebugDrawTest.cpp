/*
 * Checks that debug lines are dropped while drawing is off and last one frame while it is on.
 */
#include "engine/render/DebugDraw.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

namespace sw {
namespace {

// Marks its line with the frame number, so a test can tell which frame drew it.
class PathDrawer : public Component {
 public:
  void OnFrame() override {
    DebugDraw::Of(GetWorld()).Line({0, 0, 0}, {0, 0, static_cast<float>(Time().frameCount)});
  }
};

TEST(DebugDrawTest, KeepsOnlyTheLastFramesLinesAndNothingWhileDisabled) {
  World world;
  test::QuietLog(world);
  world.CreateScene("Test");
  world.CreateEntity("Path").AddComponent<PathDrawer>();
  DebugDraw& draw = DebugDraw::Of(world);

  world.Tick(0.02f);
  EXPECT_TRUE(draw.Lines().empty());

  draw.SetEnabled(true);
  world.Tick(0.02f);
  world.Tick(0.02f);
  ASSERT_EQ(draw.Lines().size(), 1u);
  // The three ticks are frames 0, 1 and 2.
  EXPECT_EQ(draw.Lines()[0].to.z, 2);
}

}  // namespace
}  // namespace sw
