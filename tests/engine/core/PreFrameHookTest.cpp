/*
 * Checks that hooks run ahead of physics steps and frame handlers, by ascending order number, and
 * that one throwing hook does not keep the others from running. Hooks and component handlers
 * append to one shared trace, so a single comparison shows their order across both kinds.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

namespace sw {
namespace {

std::vector<std::string>* gTrace = nullptr;

class FrameProbe : public Component {
 public:
  void OnPhysicsStep() override { gTrace->push_back("step"); }
  void OnFrame() override { gTrace->push_back("frame"); }
};

class PreFrameHookTest : public test::WorldTest {
 protected:
  // The probe's handlers reach the trace through this global, so it must be set before the first
  // tick.
  PreFrameHookTest() { gTrace = &trace; }
  ~PreFrameHookTest() override { gTrace = nullptr; }

  std::vector<std::string> trace;
};

TEST_F(PreFrameHookTest, RunInOrderBeforePhysicsAndHandlersWithFailuresIsolated) {
  world.CreateEntity("Probe").AddComponent<FrameProbe>();
  world.AddPreFrameHook(100, [&] { trace.push_back("widgets"); });
  world.AddPreFrameHook(0, [&] { throw std::runtime_error("device lost"); });
  world.AddPreFrameHook(0, [&] { trace.push_back("input@" + std::to_string(world.FrameCount())); });
  world.AddPreFrameHook(100, [&] {
    trace.push_back("late hook");
    world.AddPreFrameHook(-1, [&] { trace.push_back("added"); });
  });

  world.Tick(0.02f);
  EXPECT_EQ(trace, (std::vector<std::string>{"input@0", "widgets", "late hook", "step", "frame"}));
  ASSERT_EQ(world.GetLog().Captured().size(), 1u);
  EXPECT_EQ(world.GetLog().Captured()[0], "Error in pre-frame hook: device lost");

  // The hook added while hooks ran joins from the next frame, at its order.
  trace.clear();
  world.Tick(0.02f);
  // Each run of the late hook adds another hook, so just the first two entries are compared.
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[0], "added");
  EXPECT_EQ(trace[1], "input@1");
}

}  // namespace
}  // namespace sw
