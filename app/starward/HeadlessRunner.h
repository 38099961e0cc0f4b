#pragma once

// Runs a scene without a window: fixed real frame time, scripted input, the
// platform log to standard output and, with frame numbers, to a file, and
// state dumps. Asynchronous loads run in counted slices on the main thread,
// so the same options give byte-identical logs and dumps.
//
// Each frame: the input timeline's clicks and clock changes, scene loads
// (SceneManager::Poll), then the world's frame, whose first step is the
// headless platform writing the timeline's touches and keys and the widgets
// hit-testing them; then the local clock advances by the frame time, and a
// dump is taken when one is due.

#include "app/starward/RunnerOptions.h"

namespace sw {

class HeadlessRunner {
 public:
  explicit HeadlessRunner(RunnerOptions options) : options_(std::move(options)) {}

  /// Runs to the end; returns the exit status: 0, or 1 for bad options or
  /// files, 2 when the scene fails to load, 3 when a later scene load failed.
  /// Messages for the user go to standard error.
  int Run();

 private:
  RunnerOptions options_;
};

}  // namespace sw
