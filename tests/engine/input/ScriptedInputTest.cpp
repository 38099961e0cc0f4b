/*
 * Drives a world from a ScriptedInput and checks what component handlers see of it. Events are
 * queued by frame number, counted from 0, and the script is installed as the world's input source,
 * which fills the input state in a pre-frame hook. A probe component then writes one line per
 * frame, and the tests compare these lines with the script.
 */
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

namespace sw {
namespace {

const char* PhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Stationary:
      return "still";
    case TouchPhase::Ended:
      return "ended";
  }
  // Reached for a value that none of the cases names.
  return "?";
}

// What handlers see of the input, one line per frame: "<finger>:<phase>@x,y ..." and keys.
class InputProbe : public Component {
 public:
  std::vector<std::string> frames;
  int stepsSeeingTouches = 0;

  // The comparison adds 1 for a step that sees a touch and 0 for one that does not.
  void OnPhysicsStep() override { stepsSeeingTouches += GetWorld().Input().TouchCount() > 0; }
  void OnFrame() override {
    const InputState& in = GetWorld().Input();
    std::string line;
    for (int i = 0; i < in.TouchCount(); ++i) {
      const Touch& t = in.GetTouch(i);
      line += std::to_string(t.fingerId) + ":" + PhaseName(t.phase) + "@" +
              std::to_string(static_cast<int>(t.x)) + "," + std::to_string(static_cast<int>(t.y)) +
              " ";
    }
    if (in.GetKeyDown(Key::S)) line += "S ";
    if (in.GetKeyDown(Key::B)) line += "B ";
    frames.push_back(line);
  }
};

class ScriptedInputTest : public test::WorldTest {
 protected:
  // The script is still empty when installed; the tests queue their events afterwards through the
  // shared pointer.
  ScriptedInputTest() {
    probe = world.CreateEntity("Probe").AddComponent<InputProbe>();
    InputSource::Install(world, script);
  }

  // A tick of 0.02 s makes one physics step, so touches present in frames 1 to 5 give the five
  // steps the first test expects.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Tick(0.02f);
  }

  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
  InputProbe* probe = nullptr;
};

TEST_F(ScriptedInputTest, ATouchIsSeenBeganThenHeldThenEndedInItsLastFrameThenGone) {
  script->TouchDown(1, 0, 100, 200);
  script->TouchMove(3, 0, 110, 220);
  script->TouchDown(3, 1, 400, 50);
  script->KeyDown(3, Key::S);
  script->TouchUp(5, 0);
  script->TouchUp(5, 1, 420, 60);
  Run(7);
  EXPECT_EQ(probe->frames, (std::vector<std::string>{
                               "",
                               "0:began@100,200 ",
                               "0:still@100,200 ",
                               "0:moved@110,220 1:began@400,50 S ",
                               "0:still@110,220 1:still@400,50 ",
                               "0:ended@110,220 1:ended@420,60 ",
                               "",
                           }));
  EXPECT_EQ(probe->stepsSeeingTouches, 5);  // physics steps see the frame's input too
  EXPECT_TRUE(script->Finished());
}

TEST_F(ScriptedInputTest, ATapWithinOneFrameIsStillSeenBeganThenEnded) {
  // The finger has to be seen as Began for a frame, so the move is folded into it, giving 20,20,
  // and the lift is put off to frame 1 with its own position.
  script->TouchDown(0, 0, 10, 10);
  script->TouchMove(0, 0, 20, 20);
  script->TouchUp(0, 0, 30, 30);
  script->KeyDown(1, Key::B);
  Run(3);
  EXPECT_EQ(probe->frames, (std::vector<std::string>{"0:began@20,20 ", "0:ended@30,30 B ", ""}));
}

TEST_F(ScriptedInputTest, ScriptErrorsAreReportedAndTheRestOfTheScriptGoesOn) {
  script->TouchUp(0, 3);  // never went down
  script->TouchDown(1, 0, 5, 5);
  script->TouchDown(2, 0, 6, 6);  // already down
  script->TouchUp(3, 0);
  Run(4);
  EXPECT_EQ(world.GetLog().Captured(),
            (std::vector<std::string>{
                "Error in pre-frame hook: scripted touch 3 lifts while not down in frame 0",
                "Error in pre-frame hook: scripted touch 0 goes down while already down in frame 2",
            }));
  // The refused touch-down at 6,6 leaves the finger as it was, so it still lifts at 5,5.
  EXPECT_EQ(probe->frames[3], "0:ended@5,5 ");
  // Four ticks have played frames 0 to 3, so an event for frame 2 comes too late.
  EXPECT_THROW(script->KeyDown(2, Key::S), EngineError);  // that frame has been written
}

}  // namespace
}  // namespace sw
