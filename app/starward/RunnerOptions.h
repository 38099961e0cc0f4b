#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sw {

/// The command line of the starward executable.
struct RunnerOptions {
  bool headless = false;
  std::string scene;    // a scene name, or a path to a scene or dump file
  std::string assets;   // folder with scenes/, templates/, data/ (empty: see ResolveAssets)
  std::string dataDir;  // persistent data directory
  std::optional<uint64_t> frames;
  std::optional<double> seconds;
  double dt = 1.0 / 60.0;  // real seconds per frame
  std::optional<double> physicsStep;
  uint64_t seed = 0;
  std::string clock;       // local clock start, YYYY-MM-DDTHH:MM:SS
  std::string input;       // input timeline file
  std::string dump;        // state dump at the end
  uint64_t dumpEvery = 0;  // also every N frames, all into `dump`
  std::string log;         // platform log with frame numbers
  bool debugDraw = false;
  /// The autopilot steers in place of a finger.
  bool autopilot = false;
  /// The autopilot holds its finger where the ship starts, so the ship never moves.
  bool autopilotStill = false;
  std::string schema;  // write the scene-data JSON Schema here and stop
  bool help = false;

  /// The frames to run: --frames, or --seconds over --dt (default 1 frame... 600).
  uint64_t FrameCount() const;
  /// The asset folder: --assets; else, for a scene file inside a folder named
  /// "scenes", that folder's parent; else the built-in assets folder.
  std::string ResolveAssets() const;
};

/// Parses argv; throws std::invalid_argument with a message for the user.
RunnerOptions ParseRunnerOptions(const std::vector<std::string>& args);

/// The usage text.
const char* RunnerUsage();

}  // namespace sw
