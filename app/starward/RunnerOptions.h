#pragma once

// The command line of the starward executable: one table of options for the
// window, the headless runner and the browser page (whose URL parameters are
// the same options by name), so an option means the same in all of them. Each
// option says where it applies; one given where it does not apply is an error
// naming the mode it needs, and an unknown one names the nearest known one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/sdl/DesktopOptions.h"

namespace sw {

struct RunnerOptions {
  /// Which program runs: the window (the default), the headless runner
  /// (--headless, --replay), or a one-shot task (--help, --version, --schema).
  bool headless = false;
  bool help = false;
  bool version = false;
  std::string schema;  // write the scene-data JSON Schema here and stop

  std::string from;     // a timeline mark of the scene to open it at (empty: its start)
  std::string scene;    // a scene name, or a path to a scene or dump file (default "Menu")
  std::string builtin;  // a scene built in code instead: "engine-demo" or "render-check"
  std::string assets;   // folder with scenes/, templates/, data/ (empty: see ResolveAssets)
  std::string dataDir;  // persistent data directory

  std::optional<uint64_t> frames;
  std::optional<double> seconds;
  /// Seconds per frame. Headless: always fixed, 1/60 unless given. Window:
  /// the real time between frames unless given (a screenshot run steps 1/60).
  std::optional<double> dt;
  std::optional<double> physicsStep;
  std::optional<uint64_t> seed;  // gameplay random seed; headless default 0
  std::string clock;             // local clock start, YYYY-MM-DDTHH:MM:SS
  std::string input;             // input timeline file (headless)
  std::string dump;              // state dump at the end
  uint64_t dumpEvery = 0;        // also every N frames, all into `dump`
  std::string log;               // platform log with frame numbers
  bool debugDraw = false;
  std::string record;  // the window writes its input, frame by frame, here
  std::string replay;  // the headless runner plays a recording back
  /// The autopilot steers in place of a finger (seeded by the gameplay seed).
  bool autopilot = false;
  /// The autopilot holds its finger where the ship starts, so the ship never moves.
  bool autopilotStill = false;
  /// How well the autopilot plays: a name AutopilotSkill knows ("perfect" unless given).
  std::string skill = "perfect";

  /// The window's own settings, as the desktop platform takes them; the run's
  /// length, frame time and data directory are the shared ones above.
  DesktopOptions window;

  /// Headless frames to run: --frames, or --seconds over the frame time (default 600).
  uint64_t FrameCount() const;
  /// The fixed frame time of a headless run.
  double FrameTime() const { return dt.value_or(1.0 / 60.0); }
  /// The scene to open: --scene, or "Menu".
  std::string SceneOrMenu() const { return scene.empty() ? "Menu" : scene; }
  /// The asset folder: --assets; else, for a scene file inside a folder named
  /// "scenes", that folder's parent; else `defaultRoot`.
  std::string ResolveAssets(const std::string& defaultRoot) const;
};

/// Who reads the options: the executable's command line, or the browser page,
/// which takes only the options marked for it.
enum class OptionReader : uint8_t { CommandLine, Browser };

/// Parses the arguments after the program name; throws std::invalid_argument
/// with a message for the user.
RunnerOptions ParseRunnerOptions(const std::vector<std::string>& args,
                                 OptionReader reader = OptionReader::CommandLine);

/// The arguments a page URL's query ("?scene=Level1&autopilot=1") stands for:
/// each parameter is the option of that name, `--name=value`. A switch takes
/// 1 or true (or nothing) to be on, 0 or false to stay off. Values are
/// percent-decoded, '+' being a space. Throws std::invalid_argument for a
/// switch given another value or a malformed escape.
std::vector<std::string> UrlQueryArguments(std::string_view query);

/// The complete usage text, every option with the modes it applies to.
std::string RunnerUsage();

/// "starward VERSION (BUILD TYPE)".
std::string VersionText();

}  // namespace sw
