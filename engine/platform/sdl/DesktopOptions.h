#pragma once

#include <string>
#include <vector>

namespace sw {

/// Command-line settings of the desktop platform.
struct DesktopOptions {
  int width = 540, height = 960;  // window size; portrait by default
  bool fullscreen = false;
  bool vsync = true;
  /// Where the save file lives; empty: SDL's per-user preference path.
  std::string dataDir;
  /// With `frames` > 0 the run ends after that many frames; with a screenshot
  /// file, that last frame is written there as a PNG. Such runs step a fixed
  /// 1/60 s per frame, so they are repeatable.
  std::string screenshot;
  int frames = 0;
  /// Opens the inspector from the first frame (F2 toggles it).
  bool inspector = false;
  /// Draws batches of small meshes merged (transformed on the CPU, one plain
  /// draw each) instead of instanced, to compare the two.
  bool mergedMeshes = false;
  /// Arguments this parser does not know, left for the caller.
  std::vector<std::string> rest;

  /// Reads --width N, --height N, --fullscreen, --no-vsync, --data-dir DIR,
  /// --screenshot FILE, --frames N, --inspector, --merged-meshes. Returns "" or a message for a
  /// bad value.
  std::string Parse(int argc, char** argv);
  static const char* Usage();
};

}  // namespace sw
