#include "engine/platform/sdl/InspectorInputFilter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/sdl/SdlInput.h"
#include "tests/engine/platform/SdlTestEvents.h"

namespace sw {
namespace {

// Made-up SDL events go through the filter, and what it lets pass goes to the
// game's SdlInput, as on the desktop; the test reads the touches the game gets.
// The inspector's window covers the top half of a 540x960 window.
class InspectorInputFilterTest : public ::testing::Test {
 protected:
  InspectorInputFilterTest() {
    input.SetSurface(540, 960, 540, 960);
    filter.SetWindowSize(540, 960);
    filter.SetRects({{0, 0, 540, 480}});
  }

  void Send(const SDL_Event& e) {
    if (!filter.Consumes(e)) input.HandleEvent(e);
  }
  void Mouse(Uint32 type, int x, int y) { Send(test::MouseEvent(type, x, y)); }
  void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Send(e);
  }
  void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    Send(e);
  }
  // "id:phase" for every touch the game sees in its next frame.
  std::string Frame() {
    input.WriteFrame(state, frame++);
    std::string s;
    const char* phases[] = {"Began", "Moved", "Stationary", "Ended"};
    for (int i = 0; i < state.TouchCount(); ++i)
      s += (s.empty() ? "" : " ") + std::to_string(state.GetTouch(i).fingerId) + ":" +
           phases[static_cast<int>(state.GetTouch(i).phase)];
    return s;
  }

  InspectorInputFilter filter;
  SdlInput input;
  InputState state;
  uint64_t frame = 0;
};

TEST_F(InspectorInputFilterTest, APressOverTheWindowKeepsItsWholeGestureFromTheGame) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  EXPECT_EQ(Frame(), "");
  Mouse(SDL_MOUSEMOTION, 100, 700);  // dragged out of the window
  Mouse(SDL_MOUSEBUTTONUP, 100, 700);
  EXPECT_EQ(Frame(), "");

  Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f);  // over the window
  Finger(SDL_FINGERDOWN, 2, 0.5f, 0.75f);  // below it
  EXPECT_EQ(Frame(), "0:Began");
  Finger(SDL_FINGERMOTION, 1, 0.5f, 0.9f);
  Finger(SDL_FINGERUP, 1, 0.5f, 0.9f);
  EXPECT_EQ(Frame(), "0:Stationary");
}

TEST_F(InspectorInputFilterTest, APressThatBeganInTheGameEndsInTheGameOverTheWindow) {
  // A release the game never saw would leave its touch held for ever.
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 700);
  EXPECT_EQ(Frame(), "0:Began");
  Mouse(SDL_MOUSEMOTION, 100, 100);
  Mouse(SDL_MOUSEBUTTONUP, 100, 100);
  EXPECT_EQ(Frame(), "0:Ended");
  EXPECT_EQ(Frame(), "");

  Finger(SDL_FINGERDOWN, 4, 0.5f, 0.75f);
  EXPECT_EQ(Frame(), "0:Began");
  Finger(SDL_FINGERUP, 4, 0.5f, 0.25f);
  EXPECT_EQ(Frame(), "0:Ended");
}

TEST_F(InspectorInputFilterTest, ClosingPassesNewPressesButFinishesTheCapturedOne) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  filter.SetRects({});
  Mouse(SDL_MOUSEBUTTONUP, 100, 100);
  EXPECT_EQ(Frame(), "");
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  EXPECT_EQ(Frame(), "0:Began");
}

TEST_F(InspectorInputFilterTest, KeysReachTheGameUnlessATextFieldIsBeingEdited) {
  Key(SDLK_s);
  Frame();
  EXPECT_TRUE(state.GetKeyDown(Key::S));
  filter.SetWantsText(true);
  Key(SDLK_s);
  Frame();
  EXPECT_FALSE(state.GetKeyDown(Key::S));
}

}  // namespace
}  // namespace sw
