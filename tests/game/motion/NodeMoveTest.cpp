#include "game/motion/NodeMove.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/math/MathHelpers.h"
#include "engine/render/DebugDraw.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using sw::Entity;
using sw::Vec3;

constexpr float kFrame = 1.0f / 60;

// Nodes 0, 1, 2, ... at x = 0, 10, 20, ...: evenly spaced control points on a
// line, so every segment is linear and segment k at t lies at x = 30k + 30t.
std::vector<Vec3> LineNodes(int count) {
  std::vector<Vec3> nodes;
  for (int i = 0; i < count; ++i) nodes.push_back({10.0f * static_cast<float>(i), 0, 0});
  return nodes;
}

class NodeMoveTest : public sw::test::WorldTest {
 protected:
  NodeMoveTest() { wave = &world.CreateEntity("Wave"); }

  // An enemy under the wave, configured while inactive, then enabled.
  NodeMove& Spawn(std::vector<Vec3> nodes, float speed = 30, Entity* under = nullptr) {
    Entity& e = world.CreateEntity("Enemy", under ? under : wave);
    e.SetActive(false);
    NodeMove* m = e.AddComponent<NodeMove>();
    m->nodes = std::move(nodes);
    m->speed = speed;
    configure(*m);
    e.SetActive(true);
    return *m;
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Tick(kFrame);
  }

  Entity* wave;
  std::function<void(NodeMove&)> configure = [](NodeMove&) {};
};

struct LayoutCase {
  int nodes;
  int loopToNode;
  size_t size;
  int realLoopNode;
};

TEST_F(NodeMoveTest, PathLayoutAndLoopPointFollowTheNodeCount) {
  const LayoutCase cases[] = {
      {0, 0, 1, 0},   {3, 2, 1, 0},   {4, 0, 22, 0},   {5, 4, 22, 17},  {6, 0, 22, 0},
      {7, 3, 42, 18}, {10, 1, 62, 6}, {10, 2, 62, 12}, {10, 3, 62, 18}, {10, 5, 62, 31},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE("nodes " + std::to_string(c.nodes) + ", loopToNode " +
                 std::to_string(c.loopToNode));
    Entity& e = world.CreateEntity("Probe", wave);
    e.SetActive(false);
    NodeMove* m = e.AddComponent<NodeMove>();
    m->nodes = LineNodes(c.nodes);
    m->loopToNode = c.loopToNode;
    const std::vector<Vec3> path = m->GetCurveNodes();
    ASSERT_EQ(path.size(), c.size);
    EXPECT_EQ(m->realLoopNode, c.realLoopNode);
    EXPECT_EQ(m->parent.Get(), wave);
    // The start twice, then 20 samples per segment from t = 0 to 0.95.
    EXPECT_EQ(path[0], Vec3{});
    for (size_t i = 1; i < path.size(); ++i) {
      const float expected = i == 1 ? 0.0f : 1.5f * static_cast<float>(i - 2);
      EXPECT_NEAR(path[i].x, expected, 1e-4f) << "point " << i;
    }
    world.DestroyImmediate(e);
  }
}

TEST_F(NodeMoveTest, BezierPointsAreExactWhereTheyMustBe) {
  EXPECT_EQ(NodeMove::CalculateBezierPath({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, 0.5f),
            (Vec3{0.5f, 0.75f, 0}));
  const Vec3 p0{0.1f, -3.7f, 1e-3f};
  EXPECT_EQ(NodeMove::CalculateBezierPath(p0, {9, 8, 7}, {-6, 5, 4}, {3, 2, -1}, 0), p0);
}

TEST_F(NodeMoveTest, SamplesAreBitExactForReplays) {
  // Values that a different order of operations, or t = 0.05 * j in place of
  // j / 20, would round differently.
  wave->SetLocalPosition({0, 0, 0});
  Entity& e = world.CreateEntity("Probe", wave);
  e.SetActive(false);
  e.SetLocalPosition({1.3f, 0, 0});
  NodeMove* m = e.AddComponent<NodeMove>();
  m->nodes = {{100, 0, 0}, {-7.77f, 0, 0}, {12.9f, 0, 0}, {3.1f, 0, 0}};
  const std::vector<Vec3> path = m->GetCurveNodes();
  EXPECT_EQ(path[2 + 3].x, -0x1.f45b4p-1f);
  EXPECT_EQ(path[2 + 7].x, 0x1.fdbb58p-4f);
  EXPECT_EQ(path[2 + 18].x, 0x1.4be93ap+2f);
  // The end weights are powers, which round differently from u * u * u here.
  const Vec3 weights = NodeMove::CalculateBezierPath({1, 0, 0}, {}, {}, {0, 1, 0}, 3.0f / 20);
  EXPECT_EQ(weights.x, 0x1.3a6e9ap-1f);
  EXPECT_EQ(NodeMove::CalculateBezierPath({}, {}, {}, {0, 1, 0}, 17.0f / 20).y, 0x1.3a6e9ap-1f);
}

TEST_F(NodeMoveTest, PathStartsAtTheEntityInTheParentsSpace) {
  wave->SetLocalPosition({5, 1, -2});
  wave->SetLocalRotation(sw::eulerRotation(0, 90, 0));
  wave->SetLocalScale({2, 2, 2});
  Entity& e = world.CreateEntity("Probe", wave);
  e.SetActive(false);
  e.SetLocalPosition({1, 0, 3});
  NodeMove* m = e.AddComponent<NodeMove>();
  // Designers place nodes in world space; these are (10i, 0, 0) in the wave's space.
  for (const Vec3& local : LineNodes(7)) m->nodes.push_back(wave->TransformPoint(local));
  std::vector<Vec3> path = m->GetCurveNodes();
  ASSERT_EQ(path.size(), 42u);
  EXPECT_NEAR(Distance(path[0], {1, 0, 3}), 0, 1e-4f);
  EXPECT_NEAR(Distance(path[22], {30, 0, 0}), 0, 1e-3f);  // node 3 starts segment 1

  // Node 0 is never a position: moving it changes nothing.
  m->nodes[0] = {-500, 40, 12};
  EXPECT_EQ(m->GetCurveNodes(), path);
  // Nodes past the last whole segment are not used.
  m->nodes.push_back({99, 99, 99});
  m->nodes.push_back({-99, 99, 99});
  EXPECT_EQ(m->GetCurveNodes(), path);
  // Sampled into a list a longer walk left behind: the list holds this path alone.
  std::vector<Vec3> reused(100, Vec3{7, 7, 7});
  m->GetCurveNodes(reused);
  EXPECT_EQ(reused, path);
}

TEST_F(NodeMoveTest, FirstTwoStepsHoldStillThenTheWalkMoves) {
  NodeMove& m = Spawn(LineNodes(4));
  Entity& e = m.GetEntity();
  EXPECT_EQ(e.LocalPosition(), Vec3{});  // first step, inside enable
  Run(1);
  EXPECT_EQ(e.LocalPosition(), Vec3{});
  Run(1);
  EXPECT_NEAR(e.LocalPosition().x, 0.5f, 1e-5f);
}

TEST_F(NodeMoveTest, WalkEndsOneStepPastTheSecondToLastPoint) {
  // 0.5 units a frame and 1.5 between points: the entity lands on each point.
  // Arriving at x = 27 raises the target to the last point (28.5) and moves
  // once; the next step ends the walk.
  NodeMove& m = Spawn(LineNodes(4));
  Run(200);
  EXPECT_NEAR(m.GetEntity().LocalPosition().x, 27.5f, 1e-4f);
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(NodeMoveTest, FewerThanFourNodesNeverMove) {
  NodeMove& still = Spawn(LineNodes(3));
  EXPECT_EQ(world.Routines().RunningCount(), 0u);  // ended at its first step
  still.GetEntity().SetActive(false);

  configure = [](NodeMove& m) { m.loopMove = true; };
  NodeMove& looping = Spawn(LineNodes(3));
  Run(60);
  EXPECT_EQ(looping.GetEntity().LocalPosition(), Vec3{});
  EXPECT_EQ(world.Routines().RunningCount(), 1u);
}

TEST_F(NodeMoveTest, LoopingFliesBackToTheProportionalLoopPoint) {
  // 7 nodes: path size 42, loop point 18 (x = 24); the last point is x = 58.5.
  configure = [](NodeMove& m) {
    m.loopMove = true;
    m.loopToNode = 3;
  };
  NodeMove& m = Spawn(LineNodes(7));
  float maxX = 0, minAfterEnd = 1e9f;
  bool reachedEnd = false, passedEndAgain = false;
  for (int i = 0; i < 600; ++i) {
    Run(1);
    const float x = m.GetEntity().LocalPosition().x;
    maxX = std::max(maxX, x);
    if (reachedEnd) {
      minAfterEnd = std::min(minAfterEnd, x);
      if (minAfterEnd < 30 && x > 58) passedEndAgain = true;
    }
    if (x > 58.4f) reachedEnd = true;
  }
  EXPECT_EQ(m.realLoopNode, 18);
  EXPECT_NEAR(maxX, 58.5f, 1e-3f);
  EXPECT_NEAR(minAfterEnd, 24.0f, 1e-3f);
  EXPECT_TRUE(passedEndAgain);
}

TEST_F(NodeMoveTest, LoopPointOutsideThePathIsReportedNotIndexed) {
  configure = [](NodeMove& m) {
    m.loopMove = true;
    m.loopToNode = 4;  // 4 / 4 * 22 = 22, one past the last point
  };
  NodeMove& m = Spawn(LineNodes(4));
  Run(200);
  ASSERT_FALSE(world.GetLog().Captured().empty());
  EXPECT_EQ(world.GetLog().Captured().back(),
            "Error in NodeMove.routine on 'Wave/Enemy': loopToNode 4 gives loop point 22, "
            "outside the path of 22 points");
  EXPECT_NEAR(m.GetEntity().LocalPosition().x, 28.5f, 1e-4f);
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

struct BankCase {
  float heading;  // of the second segment, degrees of yaw
  float roll;     // Euler z of the target rotation at the first refresh on it
};

TEST_F(NodeMoveTest, BankingRollsByTheCeiledClampedHeadingChange) {
  // Segment 0 runs along +x (yaw 90); the first heading refresh compares it
  // with 0 and rolls fully, 10 * 5 degrees to the right (z = 310). Segment 1
  // then turns to `heading`.
  const BankCase cases[] = {
      {89.7f, 0}, {90.3f, 355}, {94.5f, 335}, {85.5f, 20}, {60, 50}, {130, 310},
  };
  for (const BankCase& c : cases) {
    SCOPED_TRACE("heading " + std::to_string(c.heading));
    std::vector<Vec3> nodes = LineNodes(4);
    const Vec3 dir{std::sin(c.heading * sw::kDegToRad), 0, std::cos(c.heading * sw::kDegToRad)};
    for (int i = 1; i <= 3; ++i) nodes.push_back(nodes[3] + dir * (10.0f * static_cast<float>(i)));
    configure = [](NodeMove& m) { m.rotateObject = true; };
    // At 0.4 units a frame no refresh falls on a frame that lands exactly on a
    // path point, where the direction would be zero and the refresh would keep
    // the old target.
    NodeMove& m = Spawn(nodes, 24);

    bool sawFirst = false, sawSecond = false;
    for (int i = 0; i < 150 && !sawSecond; ++i) {
      Run(1);
      if (m.rotation == sw::Quat{0, 0, 0, 0}) continue;
      const Vec3 angles = sw::eulerAnglesOf(m.rotation);
      if (!sawFirst) {
        EXPECT_NEAR(angles.y, 90, 1e-3f);
        EXPECT_NEAR(angles.z, 310, 1e-3f);
        sawFirst = true;
      } else if (std::fabs(angles.y - c.heading) < 0.05f) {
        EXPECT_NEAR(std::fmod(angles.z + 180, 360) - 180, std::fmod(c.roll + 180, 360) - 180,
                    1e-3f);
        EXPECT_NEAR(angles.x, 0, 1e-3f);
        sawSecond = true;
      }
    }
    EXPECT_TRUE(sawSecond);
    world.DestroyImmediate(m.GetEntity());
  }
}

TEST_F(NodeMoveTest, EntityTurnsTowardsTheTargetOnlyOnceOneIsFound) {
  const sw::Quat initial = sw::eulerRotation(10, 45, 0);
  Entity& e = world.CreateEntity("Enemy", wave);
  e.SetLocalRotation(initial);
  e.SetActive(false);
  NodeMove* still = e.AddComponent<NodeMove>();
  still->nodes = LineNodes(3);  // the path is the start alone: no direction ever
  still->rotateObject = true;
  still->loopMove = true;
  e.SetActive(true);
  Run(120);
  EXPECT_EQ(e.LocalRotation(), initial);

  configure = [](NodeMove& m) { m.rotateObject = true; };
  NodeMove& walker = Spawn(LineNodes(4));
  Run(60);
  // Turning towards yaw 90 rolled right at 2 per second for about half a second.
  const Vec3 angles = walker.GetEntity().EulerAngles();
  EXPECT_GT(angles.y, 20);
  EXPECT_LT(angles.y, 90);
}

TEST_F(NodeMoveTest, SlowedTimeSlowsTheWalkAndStretchesTheHeadingRefresh) {
  world.Time().timeScale = 0.25f;
  configure = [](NodeMove& m) { m.rotateObject = true; };
  NodeMove& m = Spawn(LineNodes(4), 2);
  Run(41);
  // 40 moving steps of 1/240 s of game time each.
  EXPECT_NEAR(m.GetEntity().LocalPosition().x, 2.0f * 40 / 240, 1e-4f);
  // Refreshed once, in the first frame; the next one is 0.5 s of game time
  // (2 s of real time) away.
  EXPECT_EQ(m.nextAngleGrab, static_cast<float>(1.0 / 240) + 0.5f);
}

TEST_F(NodeMoveTest, ReenablingWalksAgainFromWhereTheEntityStands) {
  configure = [](NodeMove& m) { m.rotateObject = true; };
  NodeMove& m = Spawn(LineNodes(4));
  Run(40);
  Entity& e = m.GetEntity();
  e.SetActive(false);
  const Vec3 stoppedAt = e.LocalPosition();
  const sw::Quat target = m.rotation;
  const float nextGrab = m.nextAngleGrab;
  Run(10);
  EXPECT_EQ(e.LocalPosition(), stoppedAt);

  e.SetActive(true);
  EXPECT_EQ(m.rotation, target);
  EXPECT_EQ(m.nextAngleGrab, nextGrab);
  Run(1);
  EXPECT_EQ(e.LocalPosition(), stoppedAt);  // a new path whose first points are here
  Run(1);
  EXPECT_NE(e.LocalPosition(), stoppedAt);
}

TEST_F(NodeMoveTest, EntityWithoutParentWalksItsPathInWorldSpace) {
  Entity& e = world.CreateEntity("Loner");
  e.SetActive(false);
  e.SetPosition({5, 0, 7});
  NodeMove* m = e.AddComponent<NodeMove>();
  m->speed = 30;
  for (const Vec3& n : LineNodes(4)) m->nodes.push_back(n + Vec3{5, 0, 7});
  e.SetActive(true);
  EXPECT_FALSE(m->parent);
  Run(200);
  EXPECT_NEAR(Distance(e.Position(), {32.5f, 0, 7}), 0, 1e-4f);
}

TEST_F(NodeMoveTest, DebugDrawingShowsTheWalkedPathAndTheNodes) {
  sw::DebugDraw& draw = sw::DebugDraw::Of(world);
  draw.SetEnabled(true);
  wave->SetLocalPosition({0, 0, 100});
  std::vector<Vec3> nodes;
  for (const Vec3& n : LineNodes(4)) nodes.push_back(n + Vec3{0, 0, 100});
  Spawn(nodes);
  Run(1);
  // 21 green lines between the 22 path points in world space, then 3 yellow.
  auto lines = draw.Lines();
  ASSERT_EQ(lines.size(), 24u);
  const sw::Color green{0, 1, 0, 1}, yellow{1, 0.92156863f, 0.015686275f, 0.5f};
  for (size_t i = 0; i < 21; ++i) EXPECT_EQ(lines[i].color, green) << i;
  EXPECT_EQ(lines[0].from, (Vec3{0, 0, 100}));
  EXPECT_NEAR(Distance(lines[20].to, {28.5f, 0, 100}), 0, 1e-4f);
  for (size_t i = 21; i < 24; ++i) EXPECT_EQ(lines[i].color, yellow) << i;
  EXPECT_EQ(lines[23].to, (Vec3{30, 0, 100}));

  draw.SetEnabled(false);
  Run(1);
  EXPECT_TRUE(draw.Lines().empty());
}

}  // namespace
}  // namespace starward
