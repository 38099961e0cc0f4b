#include "engine/platform/sdl/SdlInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/platform/SdlTestEvents.h"

namespace sw {
namespace {

// Feeds made-up SDL events (no window needed) and reads the frames written.
class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() { input.SetSurface(270, 480, 540, 960); }  // a 2x high-density window

  void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    input.HandleEvent(test::MouseEvent(type, x, y, which));
  }
  void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    input.HandleEvent(e);
  }
  // "id:phase@x,y" for every touch of the next frame.
  std::string Frame() {
    input.WriteFrame(state, frame++);
    std::string s;
    const char* phases[] = {"Began", "Moved", "Stationary", "Ended"};
    for (int i = 0; i < state.TouchCount(); ++i) {
      const Touch& t = state.GetTouch(i);
      s += (s.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" +
           phases[static_cast<int>(t.phase)] + "@" + std::to_string(static_cast<int>(t.x)) + "," +
           std::to_string(static_cast<int>(t.y));
    }
    return s;
  }

  SdlInput input;
  InputState state;
  uint64_t frame = 0;
};

TEST_F(SdlInputTest, TheLeftMouseButtonIsTouchZeroInPixelsFromTheLowerLeft) {
  Mouse(SDL_MOUSEMOTION, 10, 10);  // not held: no touch
  EXPECT_EQ(Frame(), "");
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 400);
  EXPECT_EQ(Frame(), "0:Began@200,160");
  EXPECT_EQ(Frame(), "0:Stationary@200,160");
  Mouse(SDL_MOUSEMOTION, 110, 400);
  EXPECT_EQ(Frame(), "0:Moved@220,160");
  Mouse(SDL_MOUSEBUTTONUP, 120, 380);
  EXPECT_EQ(Frame(), "0:Ended@240,200");
  EXPECT_EQ(Frame(), "");
}

TEST_F(SdlInputTest, AClickBetweenTwoFramesIsSeenBeganThenEnded) {
  Mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
  Mouse(SDL_MOUSEBUTTONUP, 50, 50);
  Mouse(SDL_MOUSEBUTTONDOWN, 60, 60);  // a second click before the next frame
  Mouse(SDL_MOUSEBUTTONUP, 60, 60);
  EXPECT_EQ(Frame(), "0:Began@100,860");
  EXPECT_EQ(Frame(), "0:Ended@100,860");
  EXPECT_EQ(Frame(), "0:Began@120,840");
  EXPECT_EQ(Frame(), "0:Ended@120,840");
  EXPECT_EQ(Frame(), "");
}

TEST_F(SdlInputTest, FingersTakeTheSmallestFreeIdsAndSynthesizedEventsAreIgnored) {
  Finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f);
  Finger(SDL_FINGERDOWN, 12, 0.25f, 0.75f);
  // What SDL makes from a touch (mouse events) and from the mouse (finger events).
  Mouse(SDL_MOUSEBUTTONDOWN, 135, 240, SDL_TOUCH_MOUSEID);
  Finger(SDL_FINGERDOWN, 0, 0.9f, 0.9f, SDL_MOUSE_TOUCHID);
  EXPECT_EQ(Frame(), "0:Began@270,480 1:Began@135,240");
  Finger(SDL_FINGERUP, 11, 0.5f, 0.5f);
  Finger(SDL_FINGERMOTION, 12, 0.5f, 0.75f);
  EXPECT_EQ(Frame(), "0:Ended@270,480 1:Moved@270,240");
  Finger(SDL_FINGERDOWN, 13, 0.1f, 0.1f);  // id 0 is free again
  EXPECT_EQ(Frame(), "1:Stationary@270,240 0:Began@54,864");
  // While a finger holds id 0 the mouse does not steal it, nor does its press wait to become a
  // touch later: the finger lifts as usual, and the held button stays out.
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  EXPECT_EQ(Frame(), "1:Stationary@270,240 0:Stationary@54,864");
  Finger(SDL_FINGERUP, 13, 0.1f, 0.1f);
  EXPECT_EQ(Frame(), "1:Stationary@270,240 0:Ended@54,864");
  Mouse(SDL_MOUSEMOTION, 20, 20);
  EXPECT_EQ(Frame(), "1:Stationary@270,240");
  Mouse(SDL_MOUSEBUTTONUP, 20, 20);
  EXPECT_EQ(Frame(), "1:Stationary@270,240");
}

TEST_F(SdlInputTest, AFingerThatComesWhileTheMouseIsHeldTakesTheNextId) {
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  Finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f);
  EXPECT_EQ(Frame(), "0:Began@20,940 1:Began@270,480");
  Mouse(SDL_MOUSEBUTTONUP, 10, 10);
  EXPECT_EQ(Frame(), "0:Ended@20,940 1:Stationary@270,480");
}

// A finger that goes down and moves before the next frame is still seen going down there.
TEST_F(SdlInputTest, AFingerThatMovesBeforeItsFirstFrameIsSeenBegan) {
  Finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f);
  Finger(SDL_FINGERMOTION, 11, 0.25f, 0.5f);
  EXPECT_EQ(Frame(), "0:Began@135,480");
  Finger(SDL_FINGERMOTION, 11, 0.5f, 0.5f);
  EXPECT_EQ(Frame(), "0:Moved@270,480");
}

// Leaving the window lifts whatever was held, the mouse button as well as fingers.
TEST_F(SdlInputTest, LosingTheFocusLiftsTheHeldMouseAndFingers) {
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  input.HandleEvent(focus);
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  Finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f);
  EXPECT_EQ(Frame(), "0:Began@20,940 1:Began@270,480");
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input.HandleEvent(focus);
  EXPECT_EQ(Frame(), "0:Ended@20,940 1:Ended@270,480");
  Mouse(SDL_MOUSEBUTTONUP, 10, 10);
  EXPECT_EQ(Frame(), "");
}

TEST_F(SdlInputTest, KeysAreDownOnlyInTheFrameAfterTheirEvent) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_b;
  input.HandleEvent(e);
  e.key.keysym.sym = SDLK_s;
  e.key.repeat = 1;  // held keys repeat; only the first press counts
  input.HandleEvent(e);
  Frame();
  EXPECT_TRUE(state.GetKeyDown(Key::B));
  EXPECT_FALSE(state.GetKeyDown(Key::S));
  Frame();
  EXPECT_FALSE(state.GetKeyDown(Key::B));
}

}  // namespace
}  // namespace sw
