#pragma once

#include <cstdint>

namespace sw {

/// Time as the frame loop sees it. Durations are in seconds; "scaled" values
/// advance with `timeScale`. Inside physics-step handlers `deltaTime` is the
/// physics step length.
struct TimeState {
  double time = 0;          // scaled game time since the world began
  double unscaledTime = 0;  // real time since the world began
  float deltaTime = 0;      // scaled duration of this frame (or step)
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;  // physics step length, scaled time
  float timeScale = 1;
  /// While set, scaled time stands still whatever `timeScale` holds: `deltaTime` is 0, no
  /// physics step runs and game-time waits do not advance; real time and real-time waits go on.
  /// Set between frames (or in a handler: it holds from the next frame).
  bool paused = false;
  float maximumDeltaTime = 1.0f / 3.0f;  // real frame times are clamped to this
  int maxPhysicsStepsPerFrame = 20;
  uint64_t frameCount = 0;  // frames completed before this one
  bool inPhysicsStep = false;
  bool inFrame = false;  // a Tick is under way
};

}  // namespace sw
