// The game in a browser page. The page (web/index.html) mounts the saved data
// directory and reads it in before this runs, then passes the URL's choices
// as arguments: `--scene NAME` picks the first scene (default "Menu"),
// `--builtin demo` shows the desktop's demo scene, built in code, and
// `--autopilot` lets the autopilot steer in place of a finger; `--dt SECONDS`
// makes every frame advance the world by that much, and `--seed N` seeds the
// gameplay, so a bench plays what the desktop's fixed runs play. The
// page reads a few figures and the state dump through the exported functions
// below; they change nothing.

#include <emscripten.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/starward/DesktopDemo.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/math/Random.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/render/Screen.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Json.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StateDump.h"
#include "engine/widgets/Widget.h"
#include "game/GameTypes.h"
#include "game/player/Autopilot.h"
#include "game/progress/Settings.h"

namespace {

// The page's saved files live here, on the browser's IndexedDB.
constexpr const char* kDataDirectory = "/data";

std::unique_ptr<sw::World> world;
std::unique_ptr<sw::WebPlatform> platform;
std::string dump;

// The URL chooses only among the packaged scenes, by plain name.
bool IsSceneName(std::string_view n) {
  if (n.empty() || n.size() > 64) return false;
  for (char c : n)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

void ShowError(const std::string& message) {
  std::fprintf(stderr, "starward: %s\n", message.c_str());
  EM_ASM(
      {
        if (Module.showError) Module.showError(UTF8ToString($0));
      },
      message.c_str());
}

}  // namespace

extern "C" {

/// The state dump of every loaded scene, as JSON text.
EMSCRIPTEN_KEEPALIVE const char* starward_state() {
  dump = world ? sw::DumpStateText(*world) : "null";
  return dump.c_str();
}

/// Frames run, game time, time scale, the frame loop's state and the screen's safe insets (drawable
/// pixels: left, right, top, bottom), as JSON text.
EMSCRIPTEN_KEEPALIVE const char* starward_status() {
  if (!world || !platform) return "null";
  const sw::TimeState& t = world->Time();
  const sw::InputState& in = world->Input();
  const sw::Screen::Insets& safe = sw::Screen::Of(*world).SafeInsets();
  // Drawable pixels, as the screen holds them: [left, right, top, bottom].
  const sw::Json insets = sw::Json::array({safe.left, safe.right, safe.top, safe.bottom});
  sw::Json status = {{"frames", platform->Frames()},
                     {"time", t.time},
                     {"timeScale", t.timeScale},
                     {"paused", platform->Paused()},
                     {"workMs", platform->WorkMilliseconds()},
                     {"tickMs", platform->TickMilliseconds()},
                     {"lastFrameMs", platform->LastFrameMilliseconds()},
                     {"scene", world->HasActiveScene() ? world->ActiveSceneName() : ""},
                     {"touches", in.TouchCount()},
                     {"overUi", in.IsPointerOverUi()},
                     {"insets", insets},
                     {"audio", sw::WebPlatform::AudioState()}};
  dump = status.dump();
  return dump.c_str();
}

/// The page has written asset files into /assets since it last called.
EMSCRIPTEN_KEEPALIVE void starward_files_arrived() {
  if (platform) platform->FilesArrived();
}

/// The screen rect of the widget at `path`, in drawable pixels from the
/// lower-left corner ([left, bottom, right, top]), or null without one.
EMSCRIPTEN_KEEPALIVE const char* starward_widget_rect(const char* path) {
  sw::Entity* e = world ? world->FindByPath(path) : nullptr;
  const sw::Widget* w = e ? e->GetComponent<sw::Widget>() : nullptr;
  if (!w) return "null";
  const sw::Rect r = w->ScreenRect();
  dump = sw::Json::array({r.min.x, r.min.y, r.max.x, r.max.y}).dump();
  return dump.c_str();
}
}

int main(int argc, char** argv) {
  std::string scene = "Menu";
  bool demo = false;
  bool autopilot = false;
  double frameTime = 0;
  std::optional<uint64_t> seed;
  // Plain decimal numbers only: anything else in the URL is refused.
  auto number = [](std::string_view text, double& out) {
    if (text.empty() || text.size() > 24) return false;
    for (char c : text)
      if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return false;
    const std::string copy(text);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(out);  // all of it, one number
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--scene" && i + 1 < argc) {
      scene = argv[++i];
    } else if (a == "--builtin" && i + 1 < argc && std::string_view(argv[i + 1]) == "demo") {
      demo = true;
      ++i;
    } else if (a == "--autopilot") {
      autopilot = true;
    } else if (a == "--dt" && i + 1 < argc) {
      if (!number(argv[++i], frameTime) || frameTime <= 0 || frameTime > 1) {
        ShowError("'" + std::string(argv[i]) + "' is not a frame time in seconds");
        return 1;
      }
    } else if (a == "--seed" && i + 1 < argc) {
      double n = 0;
      if (!number(argv[++i], n) || n != std::floor(n) || n > 1e15) {
        ShowError("'" + std::string(argv[i]) + "' is not a seed");
        return 1;
      }
      seed = static_cast<uint64_t>(n);
    } else {
      ShowError("unknown argument '" + std::string(a) + "'");
      return 1;
    }
  }
  if (!IsSceneName(scene)) {
    ShowError("'" + scene + "' is not a scene name");
    return 1;
  }
  try {
    sw::Registry& registry = sw::Registry::Instance();
    sw::RegisterEngineTypes(registry);
    starward::RegisterGameTypes(registry);
    registry.Validate();
    sw::SetDataDirectory(kDataDirectory);
    // Each saved file is copied to IndexedDB once it is written whole.
    sw::SetAfterChangeHook([](const std::filesystem::path&) {
      EM_ASM({
        if (Module.persist) Module.persist();
      });
    });
    world = std::make_unique<sw::World>();
    world->MakeCurrent();
    platform = std::make_unique<sw::WebPlatform>(*world, "#canvas");
    if (frameTime > 0) platform->SetFixedFrameTime(frameTime);
    if (seed) sw::seedRandom(*seed);
    if (autopilot) starward::Autopilot::Engage(*world, seed.value_or(0));
    starward::Settings::Of(*world);
    if (demo)
      starward::BuildDesktopDemo(*world);
    else
      sw::SceneManager::Of(*world).LoadScene(scene);
  } catch (const std::exception& e) {
    ShowError(e.what());
    return 1;
  }
  platform->Start();
  EM_ASM({
    if (Module.started) Module.started();
  });
  return 0;
}
