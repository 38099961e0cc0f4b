// The game in a browser page. The page (web/index.html) mounts the saved data
// directory and reads it in before this runs, then passes the URL's query as
// the one argument. Its parameters are the desktop's options by name, read by
// the same table (RunnerOptions.h) with the same messages: `?scene=NAME` picks
// the first scene (default "Menu"), `?builtin=engine-demo` shows the engine's
// example scene, built in code, `?autopilot=1` lets the autopilot steer in
// place of a finger (`?skill=`, `?autopilot-still=1` as on the desktop);
// `?dt=SECONDS` makes every frame advance the world by that much, and
// `?seed=N` seeds the gameplay, so a bench plays what the desktop's fixed runs
// play. The page reads a few figures and the state dump through the exported
// functions below; they change nothing.

#include <emscripten.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "app/starward/DesktopDemo.h"
#include "app/starward/RunnerOptions.h"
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
#include "game/player/AutopilotSkill.h"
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
  sw::RunnerOptions options;
  try {
    options = sw::ParseRunnerOptions(sw::UrlQueryArguments(argc > 1 ? argv[1] : ""),
                                     sw::OptionReader::Browser);
  } catch (const std::exception& e) {
    ShowError(e.what());
    return 1;
  }
  const std::string scene = options.SceneOrMenu();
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
    if (options.dt) platform->SetFixedFrameTime(*options.dt);
    if (options.seed) sw::seedRandom(*options.seed);
    if (options.autopilot || options.autopilotStill)
      starward::Autopilot::Engage(*world, options.seed.value_or(0),
                                  options.autopilotStill ? starward::Autopilot::Policy::Still
                                                         : starward::Autopilot::Policy::Play,
                                  *starward::AutopilotSkill::Named(options.skill));
    starward::Settings::Of(*world);
    if (!options.builtin.empty())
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
