#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

namespace sw {
namespace {

// Points at the running fixture's trace, so that components can record without knowing the
// fixture; null outside a test.
std::vector<std::string>* gTrace = nullptr;

void Trace(const Component& c, const char* what) {
  if (!gTrace) return;  // the world ends after the fixture
  gTrace->push_back(c.GetEntity().Name() + "." + what);
}

class Recorder : public Component {
 public:
  void OnCreate() override { Trace(*this, "create"); }
  void OnEnable() override { Trace(*this, "enable"); }
  void OnStart() override { Trace(*this, "start"); }
  void OnPhysicsStep() override { Trace(*this, "step"); }
  void OnFrame() override { Trace(*this, "frame"); }
  void OnLateFrame() override { Trace(*this, "late"); }
  void OnDisable() override { Trace(*this, "disable"); }
  void OnDestroy() override { Trace(*this, "destroy"); }
};

class Silent : public Component {};

// Counts its destructions, to see when memory is freed rather than ended.
class Counted : public Component {
 public:
  // Shared by all instances and kept between tests, so a test must reset it before counting.
  static inline int destroyed = 0;
  ~Counted() override { ++destroyed; }
};

class LifecycleTest : public test::WorldTest {
 protected:
  LifecycleTest() { gTrace = &trace; }
  ~LifecycleTest() override { gTrace = nullptr; }

  // Swapping empties the trace, so the next call returns only what happened after this one.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(trace);
    return out;
  }

  std::vector<std::string> trace;
};

using Trace_ = std::vector<std::string>;

// Nothing is recorded while the staging scene is built; ReplaceScenes then runs OnCreate even for
// the inactive entity, but OnEnable only for the active ones. OnStart waits for the next Tick.
TEST_F(LifecycleTest, SceneRunsCreationForAllThenEnableThenStartBeforeFirstHandlers) {
  auto staging = world.NewStagingScene("Level");
  Entity& a = world.BuildEntity("A", nullptr, staging.get());
  a.AddComponent<Recorder>();
  Entity& b = world.BuildEntity("B", &a, nullptr);
  b.AddComponent<Recorder>();
  Entity& off = world.BuildEntity("Off", nullptr, staging.get());
  off.SetActive(false);
  off.AddComponent<Recorder>();
  world.ReplaceScenes(std::move(staging));
  EXPECT_EQ(Take(), (Trace_{"A.create", "B.create", "Off.create", "A.enable", "B.enable"}));

  world.Time().fixedDeltaTime = 0.02f;
  // One frame as long as the fixed step gives exactly one physics step, which comes after the
  // starts and before the frame handlers.
  world.Tick(0.02f);
  EXPECT_EQ(Take(), (Trace_{"A.start", "B.start", "A.step", "B.step", "A.frame", "B.frame",
                            "A.late", "B.late"}));

  // An entity that starts inactive starts after its first enable.
  off.SetActive(true);
  EXPECT_EQ(Take(), (Trace_{"Off.enable"}));
  world.Tick(0.01f);  // no physics step this frame
  EXPECT_EQ(Take(), (Trace_{"Off.start", "A.frame", "B.frame", "Off.frame", "A.late", "B.late",
                            "Off.late"}));
}

TEST_F(LifecycleTest, ReplacedSceneEndsAtOnceButIsFreedOverLaterFrames) {
  // A wide scene and one deep chain, each larger than a frame's share.
  Entity& first = world.CreateEntity("First");
  first.AddComponent<Recorder>();
  Counted& counted = *first.AddComponent<Counted>();
  for (int i = 0; i < 1500; ++i) world.CreateEntity("Wide").AddComponent<Counted>();
  Entity* link = &world.CreateEntity("Chain");
  for (int i = 0; i < 1500; ++i) {
    link = &world.CreateEntity("Link", link);
    link->AddComponent<Counted>();
  }
  // First, the wide entities and the links; the head of the chain carries no Counted.
  const int total = 1 + 1500 + 1500;
  Ref<Entity> firstRef(&first);
  Ref<Counted> countedRef(&counted);
  Take();
  Counted::destroyed = 0;

  world.ReplaceScenes(world.NewStagingScene("Next"));
  // The handlers run and the references go null inside ReplaceScenes, though much of the memory is
  // still held.
  EXPECT_EQ(Take(), (Trace_{"First.disable", "First.destroy"}));
  EXPECT_EQ(firstRef.Get(), nullptr);
  EXPECT_EQ(countedRef.Get(), nullptr);
  EXPECT_EQ(world.FindByPath("First"), nullptr);
  EXPECT_LT(Counted::destroyed, total);

  int frames = 0;
  int before = Counted::destroyed;
  while (Counted::destroyed < total && frames < 100) {
    world.Tick(1.0f / 60);
    ++frames;
    // The bound is 3001 / 2 = 1500, so neither the wide part nor the chain may be freed whole in
    // one frame.
    EXPECT_LT(Counted::destroyed - before, total / 2) << "frame " << frames;
    before = Counted::destroyed;
  }
  EXPECT_EQ(Counted::destroyed, total);
  EXPECT_GT(frames, 2);
  // What is still waiting when the world ends is freed with it (the
  // sanitizer build reports a leak otherwise).
  world.CreateEntity("Late").AddComponent<Counted>();
  world.ReplaceScenes(world.NewStagingScene("Last"));
}

TEST_F(LifecycleTest, ActivationWalksParentBeforeChildrenAndSkipsUnchangedSubtrees) {
  Entity& root = world.CreateEntity("Root");
  root.AddComponent<Recorder>();
  Entity& child = world.CreateEntity("Child", &root);
  child.AddComponent<Recorder>();
  Entity& hidden = world.CreateEntity("Hidden", &root);
  hidden.AddComponent<Recorder>();
  hidden.SetActive(false);
  Take();

  // Hidden is already inactive itself, so switching Root off and on changes nothing for it and it
  // records nothing. Child keeps its own active flag while its parent is off, which is why it
  // comes back.
  root.SetActive(false);
  EXPECT_EQ(Take(), (Trace_{"Root.disable", "Child.disable"}));
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  root.SetActive(true);
  EXPECT_EQ(Take(), (Trace_{"Root.enable", "Child.enable"}));

  // Re-parenting under an inactive parent disables; back under an active one enables.
  child.SetParent(&hidden);
  EXPECT_EQ(Take(), (Trace_{"Child.disable"}));
  child.SetParent(&root);
  EXPECT_EQ(Take(), (Trace_{"Child.enable"}));
}

TEST_F(LifecycleTest, DestroyAtEndOfFrameAndAfterDelay) {
  Entity& now = world.CreateEntity("Now");
  now.AddComponent<Recorder>();
  Entity& later = world.CreateEntity("Later");
  later.AddComponent<Silent>();
  Ref<Entity> nowRef(&now), laterRef(&later);
  world.Tick(0.01f);
  Take();

  world.Destroy(now);
  // Due at 0.01 + 0.05 = 0.06 s of game time, which the fifth Tick from here reaches.
  world.Destroy(later, 0.05f);
  EXPECT_TRUE(nowRef);  // still there until the frame ends
  world.Tick(0.01f);
  // Destroy leaves the entity a full last frame. The step is there because two ticks of 0.01 s add
  // up to one physics step.
  EXPECT_EQ(Take(), (Trace_{"Now.step", "Now.frame", "Now.late", "Now.disable", "Now.destroy"}));
  EXPECT_FALSE(nowRef);
  EXPECT_TRUE(laterRef);
  for (int i = 0; i < 3; ++i) world.Tick(0.01f);
  EXPECT_TRUE(laterRef);  // 0.04 s elapsed
  world.Tick(0.01f);
  EXPECT_FALSE(laterRef);
}

TEST_F(LifecycleTest, MissingReferencesReadAsMissingAndThrowOnUse) {
  Entity& e = world.CreateEntity("E");
  Ref<Entity> ref(&e);
  Ref<Entity> unset;
  EXPECT_TRUE(ref);
  // Ends the entity here, without waiting for the end of a frame.
  world.DestroyImmediate(e);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(unset);
  EXPECT_THROW(ref->Name(), MissingReferenceError);
  EXPECT_THROW(unset->Name(), MissingReferenceError);
  // A new object in the freed slot is not mistaken for the old one.
  Entity& f = world.CreateEntity("F");
  EXPECT_FALSE(ref);
  EXPECT_NE(f.InstanceId(), 0);
}

class Thrower : public Component {
 public:
  int frames = 0;
  void OnFrame() override {
    // Counted before the throw, so the test can see that the handler is called again in the next
    // frame after failing.
    ++frames;
    throw std::runtime_error("boom");
  }
};

TEST_F(LifecycleTest, FailureEndsOnlyThatHandlerAndIsLoggedWithEntityAndComponent) {
  Entity& bad = world.CreateEntity("Bad");
  auto* thrower = bad.AddComponent<Thrower>();
  // Created after Bad, so its handlers come later in the frame and would be lost if the exception
  // escaped the first one.
  Entity& good = world.CreateEntity("Good");
  good.AddComponent<Recorder>();
  world.Tick(0.01f);
  world.Tick(0.01f);
  EXPECT_EQ(thrower->frames, 2);
  ASSERT_EQ(world.GetLog().Captured().size(), 2u);
  EXPECT_EQ(world.GetLog().Captured()[0], "Error in Thrower.OnFrame on 'Bad': boom");
  EXPECT_EQ(Take(), (Trace_{"Good.create", "Good.enable", "Good.start", "Good.frame", "Good.late",
                            "Good.step", "Good.frame", "Good.late"}));
}

TEST_F(LifecycleTest, FrameAndPhysicsStepsFollowScaledTime) {
  Entity& e = world.CreateEntity("E");
  e.AddComponent<Recorder>();
  world.Time().fixedDeltaTime = 0.02f;
  world.Tick(0.0f);
  Take();
  world.Time().timeScale = 0.25f;
  // 4 frames of 0.02 s real = 0.02 s of game time: exactly one physics step.
  int steps = 0;
  for (int i = 0; i < 4; ++i) {
    world.Tick(0.02f);
    for (auto& s : Take()) steps += s == "E.step";
  }
  EXPECT_EQ(steps, 1);
  EXPECT_NEAR(world.Time().time, 0.02, 1e-9);
  EXPECT_NEAR(world.Time().unscaledTime, 0.08, 1e-6);

  // A frame too long for its steps runs as many as it may and drops the rest of its backlog:
  // the next frames do not catch up.
  world.Time().timeScale = 1;
  world.Time().maxPhysicsStepsPerFrame = 3;
  std::vector<int> perFrame;
  for (float real : {0.1f, 0.0f, 0.02f}) {
    world.Tick(real);
    const auto lines = Take();
    perFrame.push_back(static_cast<int>(std::count(lines.begin(), lines.end(), "E.step")));
  }
  EXPECT_EQ(perFrame, (std::vector<int>{3, 0, 1}));

  // A long frame counts as maximumDeltaTime, in real and in game time.
  world.Time().maxPhysicsStepsPerFrame = 20;
  const double before = world.Time().time;
  world.Tick(5);
  EXPECT_FLOAT_EQ(world.Time().unscaledDeltaTime, world.Time().maximumDeltaTime);
  EXPECT_NEAR(world.Time().time - before, world.Time().maximumDeltaTime, 1e-6);
  Take();
}

// Three frames of a 180 Hz display make one 1/60 s step, though their float lengths add up a
// rounding error short of it.
TEST_F(LifecycleTest, FramesThatAddUpToAStepARoundingErrorShortStillMakeIt) {
  world.CreateEntity("E").AddComponent<Recorder>();
  world.Time().fixedDeltaTime = 1.0f / 60;
  world.Tick(0.0f);
  Take();
  std::vector<int> perFrame;
  for (int i = 0; i < 6; ++i) {
    world.Tick(1.0f / 180);
    const auto lines = Take();
    perFrame.push_back(static_cast<int>(std::count(lines.begin(), lines.end(), "E.step")));
  }
  EXPECT_EQ(perFrame, (std::vector<int>{0, 0, 1, 0, 0, 1}));
}

}  // namespace
}  // namespace sw
