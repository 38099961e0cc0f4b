/*
 * Fills the desktop settings from the command line. Parse walks the arguments once, sends numeric
 * values through ParseInt, and returns an empty string on success or a message about the first
 * problem found. Fields set before that problem keep their new values.
 */
#include "engine/platform/sdl/DesktopOptions.h"

#include <charconv>
#include <cstring>

namespace sw {
namespace {

// Takes the text only when the whole of it is a number within lo..hi: "640px" stops short of the
// end, and a number too large for int sets ec. `out` is untouched on failure.
bool ParseInt(const char* text, int lo, int hi, int& out) {
  int v = 0;
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, v);
  if (ec != std::errc() || ptr != end || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

const char* DesktopOptions::Usage() {
  return "  --width N --height N   window size in pixels (default 540x960)\n"
         "  --fullscreen           start full screen (F11 toggles)\n"
         "  --no-vsync             do not wait for the display between frames\n"
         "  --data-dir DIR         where the save file lives\n"
         "  --frames N             stop after N frames (fixed 1/60 s steps)\n"
         "  --screenshot FILE      with --frames: write the last frame as a PNG\n"
         "  --inspector            open the entity inspector at start (F2 toggles)\n"
         "  --merged-meshes        draw batches of small meshes merged, not instanced\n";
}

std::string DesktopOptions::Parse(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Steps the loop's own index, so the value is not read again as an option.
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (arg == "--fullscreen") {
      fullscreen = true;
    } else if (arg == "--no-vsync") {
      vsync = false;
    } else if (arg == "--inspector") {
      inspector = true;
    } else if (arg == "--merged-meshes") {
      mergedMeshes = true;
    } else if (arg == "--width" || arg == "--height" || arg == "--frames") {
      int* target = arg == "--width" ? &width : arg == "--height" ? &height : &frames;
      if (!value(v) || !ParseInt(v, 1, arg == "--frames" ? 100000000 : 16384, *target))
        return arg + " needs a positive whole number";
    } else if (arg == "--data-dir" || arg == "--screenshot") {
      if (!value(v) || !*v) return arg + " needs a path";
      (arg == "--data-dir" ? dataDir : screenshot) = v;
    } else {
      // Unknown arguments are kept, not refused.
      rest.push_back(arg);
    }
  }
  // Tested after the loop so that the two options may come in either order.
  if (!screenshot.empty() && frames == 0) return "--screenshot needs --frames N";
  return "";
}

}  // namespace sw
