/*
 * Turns command-line arguments, or the query of a page's URL, into a RunnerOptions by way of the
 * kOptions table. ParseRunnerOptions finds the row of each name, lets the row's function check and
 * store the value, and checks the combination once everything is read. UrlQueryArguments rewrites
 * a query as arguments of the same form, so the browser page goes through the same parser. Bad
 * input is thrown as std::invalid_argument with a message for the user. FrameCount and
 * ResolveAssets later derive values from what was stored.
 */
#include "app/starward/RunnerOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/scene/SceneBuilder.h"
#include "game/player/AutopilotSkill.h"

#ifndef STARWARD_VERSION
// Stands in when the build does not define a version, so VersionText still compiles.
#define STARWARD_VERSION "unknown"
#endif
#ifndef STARWARD_BUILD_TYPE
#define STARWARD_BUILD_TYPE ""
#endif

namespace sw {
namespace {

using Fail = std::invalid_argument;

// strtod stops at the first character it cannot use, so "12x" is caught by end falling short of
// the text's end. Empty text needs its own test, as there end and the text's end coincide.
// isfinite refuses "inf", "nan" and overflows such as "1e999".
double ParseNumber(const std::string& option, const std::string& text) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v))
    throw Fail(option + " expects a number, got '" + text + "'");
  return v;
}

double ParsePositive(const std::string& option, const std::string& text) {
  double v = ParseNumber(option, text);
  if (!(v > 0)) throw Fail(option + " must be above 0");
  return v;
}

// Goes through a double, so "1e3" is accepted as 1000 while "2.5" is refused. The limit of 1e15
// stays below 2^53, up to which a double holds every whole number exactly, so the cast loses
// nothing.
uint64_t ParseCount(const std::string& option, const std::string& text) {
  double v = ParseNumber(option, text);
  if (v < 0 || v != std::floor(v) || v > 1e15)
    throw Fail(option + " expects a whole number, got '" + text + "'");
  return static_cast<uint64_t>(v);
}

// Stricter than ParseCount: from_chars takes plain digits only, so "1e3", "+540" and " 540" are
// all refused. A number too large for int comes back as an error in ec.
int ParsePixels(const std::string& option, const std::string& text) {
  int v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size() || v < 1 || v > 16384)
    throw Fail(option + " expects pixels from 1 to 16384, got '" + text + "'");
  return v;
}

// An empty string in RunnerOptions means that the option was not given, so an empty value has to
// be refused here or it would pass as absent.
std::string ParsePath(const std::string& option, const std::string& text) {
  if (text.empty()) throw Fail(option + " needs a path");
  return text;
}

// Where an option applies, as a set of these. A one-shot task (--schema,
// --help, --version) ignores the rest.
namespace Mode {
// One bit per place, so that a row can combine them with |. Both is 3 and leaves Browser out; a
// row that also works in the page has to add it.
constexpr uint8_t Window = 1, Headless = 2, Browser = 4, Both = Window | Headless;
}

// The function is a plain pointer, which the lambdas below convert to because they capture
// nothing. It gets the option's name only for its error messages; a flag gets an empty value.
struct OptionRow {
  const char* name;
  const char* value;  // the value's placeholder; null for a flag
  uint8_t mode;       // the Mode places it applies to
  const char* help;
  void (*apply)(RunnerOptions& o, const std::string& name, const std::string& value);
};

// The one table: parsing, the mode checks, --help and the suggestions for a
// misspelt option all read it.
const OptionRow kOptions[] = {
    {"--headless", nullptr, Mode::Headless, "run without a window (docs/headless.md)",
     [](RunnerOptions& o, const std::string&, const std::string&) { o.headless = true; }},
    {"--scene", "NAME|PATH", Mode::Both | Mode::Browser,
     "scene to open: assets/scenes/NAME.json, a scene file or a dump (default Menu)",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.scene = ParsePath(n, v);
     }},
    {"--from", "MARK", Mode::Both,
     "open the level at a mark of its timeline, such as boss (docs/levels.md)",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.from = ParsePath(n, v);
     }},
    {"--builtin", "NAME", Mode::Window | Mode::Browser,
     "a scene built in code instead: engine-demo (an engine example) or render-check",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       if (v != "engine-demo" && v != "render-check")
         throw Fail(n + " takes engine-demo or render-check, got '" + v + "'");
       o.builtin = v;
     }},
    {"--assets", "DIR", Mode::Both, "folder with scenes/, templates/, data/, meshes/, audio/",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.assets = ParsePath(n, v);
     }},
    {"--data-dir", "DIR", Mode::Both,
     "persistent data directory (the save file; headless default: a fresh temporary one)",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.dataDir = ParsePath(n, v);
     }},
    {"--frames", "N", Mode::Both, "frames to run (headless default 600; window: until closed)",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.frames = ParseCount(n, v);
     }},
    {"--seconds", "S", Mode::Headless, "or run S seconds of frame time",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.seconds = ParseNumber(n, v);
       // Zero is allowed and makes FrameCount give 0 frames. The value is stored before the test,
       // which does no harm because a throw discards the whole RunnerOptions.
       if (*o.seconds < 0) throw Fail(n + " must not be negative");
     }},
    {"--dt", "SECONDS", Mode::Both | Mode::Browser,
     "fixed time per frame (headless default 1/60; window default: real time)",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       // Zero must not get through, since FrameCount divides by the frame time.
       o.dt = ParsePositive(n, v);
     }},
    {"--physics-step", "SECONDS", Mode::Both, "physics step length (default 0.02)",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.physicsStep = ParsePositive(n, v);
     }},
    {"--seed", "N", Mode::Both | Mode::Browser,
     "gameplay random seed (headless default 0; window: random)",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.seed = ParseCount(n, v);
     }},
    {"--clock", "DATE-TIME", Mode::Both,
     "start the local clock at YYYY-MM-DDTHH:MM:SS; it then moves with the frame time",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       // Only an empty text is refused here. The date itself is judged when RunSession::Attach
       // installs the clock, which reports a failure under the name --clock.
       o.clock = ParsePath(n, v);
     }},
    {"--input", "FILE", Mode::Both,
     "input timeline (docs/headless.md; in a window only its keys and clicks)",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.input = ParsePath(n, v);
     }},
    {"--dump", "FILE", Mode::Both, "state dump after the last frame",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.dump = ParsePath(n, v);
     }},
    {"--dump-every", "N", Mode::Headless, "also a dump every N frames, all in FILE as a list",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       // 0 is accepted and leaves periodic dumps off.
       o.dumpEvery = ParseCount(n, v);
     }},
    {"--log", "FILE", Mode::Both, "platform log, each line with its frame number",
     [](RunnerOptions& o, const std::string& n, const std::string& v) { o.log = ParsePath(n, v); }},
    {"--debug-draw", nullptr, Mode::Both, "start with the debug overlay on (F1; nothing headless)",
     [](RunnerOptions& o, const std::string&, const std::string&) { o.debugDraw = true; }},
    {"--record", "FILE", Mode::Window, "write the run's input with each frame's time to FILE",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.record = ParsePath(n, v);
     }},
    {"--replay", "FILE", Mode::Headless, "play a --record file back headless (implies --headless)",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.replay = ParsePath(n, v);
       // --replay is itself a headless-only option, so without this the mode check in
       // ParseRunnerOptions would refuse it unless --headless was given too.
       o.headless = true;
     }},
    {"--autopilot", nullptr, Mode::Both | Mode::Browser,
     "the autopilot steers in place of a finger",
     [](RunnerOptions& o, const std::string&, const std::string&) { o.autopilot = true; }},
    {"--autopilot-still", nullptr, Mode::Both | Mode::Browser,
     "the autopilot holds the ship where it starts",
     [](RunnerOptions& o, const std::string&, const std::string&) { o.autopilotStill = true; }},
    {"--skill", "NAME", Mode::Both | Mode::Browser,
     "how well the autopilot plays: perfect (default), sharp, average, casual or poor",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       // An unknown name has to stop here: the browser's main dereferences the result of Named for
       // this skill without testing it.
       if (!starward::AutopilotSkill::Named(v))
         throw std::invalid_argument(n + " wants one of " + starward::AutopilotSkill::Names() +
                                     ", not '" + v + "'");
       o.skill = v;
     }},
    {"--width", "N", Mode::Window, "window width in pixels (default 540)",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.window.width = ParsePixels(n, v);
     }},
    {"--height", "N", Mode::Window, "window height in pixels (default 960)",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.window.height = ParsePixels(n, v);
     }},
    {"--fullscreen", nullptr, Mode::Window, "start full screen (F11 toggles)",
     [](RunnerOptions& o, const std::string&, const std::string&) { o.window.fullscreen = true; }},
    {"--no-vsync", nullptr, Mode::Window, "do not wait for the display between frames",
     [](RunnerOptions& o, const std::string&, const std::string&) { o.window.vsync = false; }},
    {"--screenshot", "FILE", Mode::Window, "with --frames: write the last frame as a PNG",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.window.screenshot = ParsePath(n, v);
     }},
    {"--frame-times", "FILE", Mode::Window,
     "with --frames: write each frame's main-thread CPU time to FILE",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.window.frameTimes = ParsePath(n, v);
     }},
    {"--inspector", nullptr, Mode::Window, "open the entity inspector at start (F2 toggles)",
     [](RunnerOptions& o, const std::string&, const std::string&) { o.window.inspector = true; }},
    {"--merged-meshes", nullptr, Mode::Window, "draw batches of small meshes merged, not instanced",
     [](RunnerOptions& o, const std::string&, const std::string&) {
       o.window.mergedMeshes = true;
     }},
    {"--schema", "FILE", Mode::Both, "write the JSON Schema of scene files and stop",
     [](RunnerOptions& o, const std::string& n, const std::string& v) {
       o.schema = ParsePath(n, v);
     }},
    {"--version", nullptr, Mode::Both, "print the version and stop",
     [](RunnerOptions& o, const std::string&, const std::string&) { o.version = true; }},
    {"--help", nullptr, Mode::Both, "print this text and stop (also -h)",
     [](RunnerOptions& o, const std::string&, const std::string&) { o.help = true; }},
};

// Matches the full name with its dashes, case included. The result points into the static table,
// so it stays valid and callers may keep it; it is null for an unknown name.
const OptionRow* Find(const std::string& name) {
  for (const OptionRow& s : kOptions)
    if (name == s.name) return &s;
  return nullptr;
}

std::string Unknown(const std::string& arg) {
  // "-frames" and "frames" are near "--frames" too: compare without dashes.
  auto bare = [](const std::string& s) {
    const size_t start = s.find_first_not_of('-');
    // A text of dashes alone has no first other character; it is kept whole, because substr would
    // throw at npos.
    return start == std::string::npos ? s : s.substr(start);
  };
  std::vector<std::string> names;
  for (const OptionRow& s : kOptions) names.push_back(bare(s.name));
  std::string message = "unknown option '" + arg + "'";
  const std::string nearest = ClosestName(bare(arg), names);
  if (!nearest.empty()) message += "; did you mean --" + nearest + "?";
  return message;
}

}  // namespace

std::string RunnerUsage() {
  std::string text =
      "usage: starward [options]                    the game in a window, from the scene Menu\n"
      "       starward --scene NAME|PATH [options]  any scene in the window\n"
      "       starward --headless [options]         the same without a window\n"
      "       starward --replay FILE [options]      a --record file played back headless\n"
      "       starward --schema FILE | --version | --help\n"
      "options (W: window only, H: headless only; B: also in the browser page's URL,\n"
      "as ?name=value, a switch as ?name=1):\n";
  for (const OptionRow& s : kOptions) {
    std::string left = std::string("  ") + s.name + (s.value ? std::string(" ") + s.value : "");
    // Pads the names so that the help texts line up: "  --scene NAME|PATH" has 19 characters and
    // gets 7 spaces. The test keeps resize from cutting a longer entry short.
    if (left.size() < 26) left.resize(26, ' ');
    // Drops the Browser bit before comparing. --builtin has Window | Browser, which is 5, and 5 &
    // 3 leaves 1, so it is tagged W, with the B added separately.
    const uint8_t places = s.mode & Mode::Both;
    const char* tag = places == Mode::Window ? "W" : places == Mode::Headless ? "H" : " ";
    text += left + " " + tag + (s.mode & Mode::Browser ? "B " : "  ") + s.help + "\n";
  }
  return text;
}

// The parentheses appear only with a build type: version "unknown" and type "Debug" would give
// "starward unknown (Debug)".
std::string VersionText() {
  std::string type = STARWARD_BUILD_TYPE;
  return std::string("starward ") + STARWARD_VERSION + (type.empty() ? "" : " (" + type + ")");
}

RunnerOptions ParseRunnerOptions(const std::vector<std::string>& args, OptionReader reader) {
  RunnerOptions o;
  std::vector<const OptionRow*> given;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    // --name=value is the same as --name value.
    const size_t eq = name.rfind("--", 0) == 0 ? name.find('=') : std::string::npos;
    const bool inlineValue = eq != std::string::npos;
    if (inlineValue) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name == "-h") name = "--help";
    const OptionRow* row = Find(name);
    if (!row) throw Fail(Unknown(args[i]));
    if (row->value && !inlineValue) {
      if (i + 1 >= args.size()) throw Fail(name + " needs a value: " + name + " " + row->value);
      // The next argument is taken as it stands, even if it starts with a dash, so "--seconds -1"
      // reaches that option's own range check.
      value = args[++i];
    } else if (!row->value && inlineValue) {
      throw Fail(name + " takes no value");
    }
    // A repeated option simply overwrites the earlier value, so the last one wins. The row is also
    // remembered in given, because the checks below need to know what was typed, not only what was
    // stored.
    row->apply(o, name, value);
    given.push_back(row);
  }
  if (reader == OptionReader::Browser) {
    // Comes before the early return for one-shot tasks, so ?help=1 is refused in the page instead
    // of being accepted without effect.
    for (const OptionRow* s : given)
      if (!(s->mode & Mode::Browser))
        throw Fail(std::string(s->name) + " does not apply in the browser");
    // The page holds the engine's example only; the render check needs the desktop's files.
    if (!o.builtin.empty() && o.builtin != "engine-demo")
      throw Fail("--builtin " + o.builtin + " is not in the browser build; engine-demo is");
  }
  // Skips the combination checks for one-shot tasks, so "--help --dump-every 5" works without
  // --dump. Each value has still been parsed by now, and a malformed one has already thrown.
  if (o.help || o.version || !o.schema.empty()) return o;

  // Runs after the whole list is read, so --headless counts wherever it stands among the
  // arguments.
  for (const OptionRow* s : given) {
    if (s->mode == Mode::Window && o.headless)
      throw Fail(std::string(s->name) + " needs the window; it does not apply with --headless");
    if (s->mode == Mode::Headless && !o.headless)
      throw Fail(std::string(s->name) + " applies to the headless runner only; add --headless");
  }
  // Both are optionals and are tested for presence, so "--frames 0 --seconds 1" is refused as
  // well.
  if (o.frames && o.seconds) throw Fail("give --frames or --seconds, not both");
  if (o.dumpEvery && o.dump.empty()) throw Fail("--dump-every needs --dump");
  if (!o.window.screenshot.empty() && !o.frames) throw Fail("--screenshot needs --frames N");
  if (!o.window.frameTimes.empty() && !o.frames) throw Fail("--frame-times needs --frames N");
  if (!o.builtin.empty() && !o.scene.empty()) throw Fail("give --scene or --builtin, not both");
  if (!o.from.empty() && !o.builtin.empty()) throw Fail("--from opens a scene file, not --builtin");
  if (!o.builtin.empty() && !o.record.empty())
    throw Fail("--record records scene files only, not --builtin scenes");
  // --frames is not in the list, so a replay can still be given its own number of frames. Names
  // are compared as std::string because comparing two char pointers would compare addresses.
  if (!o.replay.empty()) {
    // The recording holds all of these; another value would only desynchronise it.
    for (const char* fixed : {"--scene", "--from", "--seed", "--clock", "--dt", "--physics-step",
                              "--input", "--seconds"})
      for (const OptionRow* s : given)
        if (std::string(s->name) == fixed)
          throw Fail(std::string(fixed) +
                     " comes from the recording; it does not go with --replay");
  }
  return o;
}

namespace {

// Returns -1 for anything that is not a hex digit, which UrlDecode relies on to spot a broken
// escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string UrlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] != '%') {
      out += text[i];
    } else {
      // Needs two characters after the '%': in "%4" the index i + 2 is already past the end, so
      // high becomes -1. low is read only after a good high, which keeps it within the text too.
      const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
      const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
      if (low < 0) throw Fail("the URL has a broken escape in '" + std::string(text) + "'");
      // For "%41" this is 4 * 16 + 1 = 65, the letter A. The result is a raw byte, so a multi-byte
      // UTF-8 character is rebuilt from its successive escapes.
      out += static_cast<char>(high * 16 + low);
      // The loop's own ++i steps over the third character of the escape.
      i += 2;
    }
  }
  return out;
}

}  // namespace

// Splits at '&' and '=' before decoding, so an escaped %26 or %3D inside a value does not split
// it. For example, "?scene=Level1&autopilot=1&seed=7" becomes "--scene=Level1", "--autopilot" and
// "--seed=7".
std::vector<std::string> UrlQueryArguments(std::string_view query) {
  if (query.starts_with('?')) query.remove_prefix(1);
  std::vector<std::string> args;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // Without a further '&' the rest becomes empty, which ends the loop after this pair.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;  // "?a=1&&b=2"
    const size_t eq = pair.find('=');
    const std::string name = "--" + UrlDecode(pair.substr(0, eq));
    const bool hasValue = eq != std::string_view::npos;
    const std::string value = hasValue ? UrlDecode(pair.substr(eq + 1)) : "";
    const OptionRow* row = Find(name);
    // A switch is passed on as its bare name, since ParseRunnerOptions refuses a flag with an
    // inline value.
    if (row && !row->value) {
      // A switch: the page's links say autopilot=1, and autopilot=0 must leave it off.
      if (value.empty() || value == "1" || value == "true")
        args.push_back(name);
      else if (value != "0" && value != "false")
        throw Fail(name + " is a switch: 1 or 0, not '" + value + "'");
    } else {
      // Unknown names and missing values are the parser's to tell, as on the command line.
      args.push_back(hasValue ? name + "=" + value : name);
    }
  }
  return args;
}

uint64_t RunnerOptions::FrameCount() const {
  // Tests for presence, not for a nonzero value, so --frames 0 gives 0 frames and not the default
  // 600.
  if (frames) return *frames;
  // Rounds a part frame up: 0.11 s at 1/60 is 6.6, so 7 frames. The small subtraction absorbs
  // rounding error, as a quotient a hair above 6 would otherwise give 7.
  if (seconds) return static_cast<uint64_t>(std::ceil(*seconds / FrameTime() - 1e-9));
  return 600;
}

// "assets/scenes/Level1.json" gives "assets", and "scenes/Level1.json" gives "." because nothing
// is left above the folder. A plain name such as "Level1", or a file outside a folder called
// "scenes", falls back to defaultRoot.
std::string RunnerOptions::ResolveAssets(const std::string& defaultRoot) const {
  if (!assets.empty()) return assets;
  std::filesystem::path p(scene);
  if (scene.find('/') != std::string::npos || p.extension() == ".json") {
    std::filesystem::path folder = p.parent_path();
    if (folder.filename() == "scenes")
      return folder.parent_path().empty() ? "." : folder.parent_path().string();
  }
  return defaultRoot;
}

}  // namespace sw
