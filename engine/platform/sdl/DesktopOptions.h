#pragma once

#include <string>

namespace sw {

/// Settings of the desktop platform. The app's option table writes the
/// window's own ones straight into it; the data directory, the frame count and
/// the frame time it fills from the options it shares with the headless runner.
struct DesktopOptions {
  int width = 540, height = 960;  // window size; portrait by default
  bool fullscreen = false;
  bool vsync = true;
  /// Where the save file lives; empty: SDL's per-user preference path.
  std::string dataDir;
  /// With `frames` > 0 the run ends after that many frames; with a screenshot
  /// file, that last frame is written there as a PNG.
  std::string screenshot;
  int frames = 0;
  /// Seconds each frame advances; 0: the real time between frames, except
  /// that screenshot runs step 1/60 s so their pictures are repeatable.
  double frameTime = 0;
  /// With `frames` > 0: each frame's main-thread CPU time is written to this
  /// file at the end (see DesktopPlatform::WriteFrameTimes).
  std::string frameTimes;
  /// Opens the inspector from the first frame (F2 toggles it).
  bool inspector = false;
  /// Draws batches of small meshes merged (transformed on the CPU, one plain
  /// draw each) instead of instanced, to compare the two.
  bool mergedMeshes = false;
};

}  // namespace sw
