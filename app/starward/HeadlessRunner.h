#pragma once

// Runs a scene without a window: fixed real frame time, scripted input (an
// input timeline, or a recording made in the window), the platform log to
// standard output and, with frame numbers, to a file, and state dumps.
// Asynchronous loads run in counted slices on the main thread, so the same
// options give byte-identical logs and dumps.
//
// Each frame: the scene loads (RunSession::BeforeFrame), then the world's
// frame, whose first step is the headless platform writing the touches and
// keys and the widgets hit-testing them, and whose pre-frame hooks then run
// the timeline's clicks and clock changes; then the local clock advances by
// the frame time, and a dump is taken when one is due. A replay also sets
// each frame's recorded screen size and frame time.

#include "app/starward/RunnerOptions.h"

namespace sw {

class HeadlessRunner {
 public:
  explicit HeadlessRunner(RunnerOptions options) : options_(std::move(options)) {}

  /// Runs to the end; returns the exit status: 0, or 1 for bad options or
  /// files, 2 when the scene fails to load, 3 when a later scene load failed,
  /// 4 when a replay ran on scene or asset files other than the recording's.
  /// Messages for the user go to standard error.
  int Run();

 private:
  RunnerOptions options_;
};

}  // namespace sw
