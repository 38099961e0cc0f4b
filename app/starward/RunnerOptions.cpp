#include "app/starward/RunnerOptions.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/scene/SceneManager.h"

namespace sw {
namespace {

double ParseNumber(const std::string& option, const std::string& text) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v))
    throw std::invalid_argument(option + " expects a number, got '" + text + "'");
  return v;
}

uint64_t ParseCount(const std::string& option, const std::string& text) {
  double v = ParseNumber(option, text);
  if (v < 0 || v != std::floor(v) || v > 1e15)
    throw std::invalid_argument(option + " expects a whole number, got '" + text + "'");
  return static_cast<uint64_t>(v);
}

}  // namespace

const char* RunnerUsage() {
  return "usage: starward [--headless] --scene NAME|PATH [options]\n"
         "       starward --schema FILE\n"
         "  --scene NAME|PATH     scene to load (assets/scenes/NAME.json, a scene file or a dump)\n"
         "  --assets DIR          folder with scenes/, templates/ and data/\n"
         "  --data-dir DIR        persistent data directory\n"
         "  --frames N            frames to run (default 600)\n"
         "  --seconds S           or run S seconds of real frame time\n"
         "  --dt SECONDS          real time per frame (default 1/60)\n"
         "  --physics-step SECS   physics step length (default 0.02)\n"
         "  --seed N              gameplay random seed (default 0)\n"
         "  --clock DATE-TIME     local clock start, YYYY-MM-DDTHH:MM:SS\n"
         "  --input FILE          input timeline (see docs/headless.md)\n"
         "  --dump FILE           state dump at the end\n"
         "  --dump-every N        also a dump every N frames, all in FILE as a list\n"
         "  --log FILE            platform log, each line with its frame number\n"
         "  --debug-draw          draw debug shapes (no effect without a window)\n"
         "  --autopilot           the autopilot steers in place of a finger (seeded by --seed)\n"
         "  --autopilot-still     the autopilot holds the ship where it starts\n"
         "  --schema FILE         write the JSON Schema of scene files and stop\n";
}

RunnerOptions ParseRunnerOptions(const std::vector<std::string>& args) {
  RunnerOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--scene") {
      o.scene = value();
    } else if (a == "--assets") {
      o.assets = value();
    } else if (a == "--data-dir") {
      o.dataDir = value();
    } else if (a == "--frames") {
      o.frames = ParseCount(a, value());
    } else if (a == "--seconds") {
      o.seconds = ParseNumber(a, value());
      if (*o.seconds < 0) throw std::invalid_argument("--seconds must not be negative");
    } else if (a == "--dt") {
      o.dt = ParseNumber(a, value());
      if (!(o.dt > 0)) throw std::invalid_argument("--dt must be above 0");
    } else if (a == "--physics-step") {
      o.physicsStep = ParseNumber(a, value());
      if (!(*o.physicsStep > 0)) throw std::invalid_argument("--physics-step must be above 0");
    } else if (a == "--seed") {
      o.seed = ParseCount(a, value());
    } else if (a == "--clock") {
      o.clock = value();
    } else if (a == "--input") {
      o.input = value();
    } else if (a == "--dump") {
      o.dump = value();
    } else if (a == "--dump-every") {
      o.dumpEvery = ParseCount(a, value());
    } else if (a == "--log") {
      o.log = value();
    } else if (a == "--debug-draw") {
      o.debugDraw = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--autopilot-still") {
      o.autopilotStill = true;
    } else if (a == "--schema") {
      o.schema = value();
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      throw std::invalid_argument("unknown option '" + a + "'");
    }
  }
  if (o.frames && o.seconds) throw std::invalid_argument("give --frames or --seconds, not both");
  if (o.dumpEvery && o.dump.empty()) throw std::invalid_argument("--dump-every needs --dump");
  return o;
}

uint64_t RunnerOptions::FrameCount() const {
  if (frames) return *frames;
  if (seconds) return static_cast<uint64_t>(std::ceil(*seconds / dt - 1e-9));
  return 600;
}

std::string RunnerOptions::ResolveAssets() const {
  if (!assets.empty()) return assets;
  std::filesystem::path p(scene);
  if (scene.find('/') != std::string::npos || p.extension() == ".json") {
    std::filesystem::path folder = p.parent_path();
    if (folder.filename() == "scenes")
      return folder.parent_path().empty() ? "." : folder.parent_path().string();
  }
  return STARWARD_ASSETS_DIR;
}

}  // namespace sw
