#include "app/starward/DesktopMain.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/starward/AssetRoot.h"
#include "app/starward/DesktopDemo.h"
#include "app/starward/PlatformHooks.h"
#include "app/starward/RecordedRun.h"
#include "app/starward/RenderCheckScene.h"
#include "app/starward/RunSession.h"
#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputTimeline.h"
#include "engine/io/Clock.h"
#include "engine/io/Files.h"
#include "engine/platform/sdl/DesktopPlatform.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Screen.h"
#include "engine/scene/Json.h"
#include "game/player/Autopilot.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/Settings.h"

namespace starward {
namespace {

int Fail(const std::string& message, int status = 1) {
  std::fprintf(stderr, "starward: %s\n", message.c_str());
  return status;
}

// SDL falls back to an off-screen driver when there is no display, and the
// game would then run unseen until killed.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    if (value && *value) return true;
  }
  return false;
}

std::string NowToTheSecond() {
  const sw::DateTime now = sw::SystemClock().Now();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", now.Year(), now.Month(),
                now.Day(), now.Hour(), now.Minute(), now.Second());
  return text;
}

// A window's input timeline: its keys go down in their frames over the window's own input,
// which keeps the mouse and the fingers (the timeline's touches are for headless runs).
class TimelineKeys : public sw::InputSource {
 public:
  TimelineKeys(std::shared_ptr<sw::InputSource> inner, const sw::InputTimeline& timeline)
      : inner_(std::move(inner)), timeline_(&timeline) {}
  void WriteFrame(sw::InputState& state, uint64_t frame) override {
    inner_->WriteFrame(state, frame);
    const auto& events = timeline_->Events();
    for (; next_ < events.size() && events[next_].frame <= frame; ++next_)
      if (events[next_].kind == sw::InputTimeline::Kind::Key && events[next_].frame == frame)
        state.SetKeyDown(events[next_].key, true);
  }

 private:
  std::shared_ptr<sw::InputSource> inner_;
  const sw::InputTimeline* timeline_;
  size_t next_ = 0;
};

// Lets unique_ptr close the recording on each way out, early returns included.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

int RunDesktop(const sw::RunnerOptions& o) {
  if (!HasDisplay())
    return Fail(
        "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); run it in a "
        "desktop session, under xvfb-run, or add --headless");

  const std::string renderRoot = o.assets.empty() ? DefaultAssetRoot() : o.assets;
  RunSession::Setup setup;
  setup.assetRoot = o.ResolveAssets(renderRoot);
  setup.seed = o.seed ? *o.seed : std::random_device{}();
  // A recording needs a clock the replay can follow: the wall clock's time
  // at the start, moved on by each frame's time.
  setup.manualClock = !o.clock.empty() || !o.record.empty();
  setup.clock = o.clock.empty() && setup.manualClock ? NowToTheSecond() : o.clock;
  const std::string scene = o.SceneOrMenu();

  sw::InputTimeline timeline;
  if (!o.input.empty()) {
    std::string text, error;
    if (!sw::ReadTextFile(o.input, text, error)) return Fail(o.input + ": " + error);
    try {
      timeline = sw::InputTimeline::Parse(text, o.dt.value_or(1.0 / 60), o.input);
    } catch (const std::exception& e) {
      return Fail(e.what());
    }
  }

  std::unique_ptr<std::FILE, FileCloser> recordFile;
  if (!o.record.empty()) {
    recordFile.reset(std::fopen(o.record.c_str(), "wb"));
    if (!recordFile) return Fail(o.record + ": cannot write the recording");
  }
  try {
    RunSession session(o);
    // A save's disk syncs run beside the frames; the world waits for them when it ends.
    starward::SaveSystem::SetBackgroundWrites(true);
    sw::World world;
    session.Attach(world, setup);
    // Meshes, sounds and fonts come from the game's assets, also for a
    // scene file kept elsewhere.
    world.GetServices().Set(std::make_shared<sw::RenderAssets>(renderRoot));

    // The window's own settings as given; the rest from the options both modes share.
    sw::DesktopOptions desktop = o.window;
    desktop.dataDir = o.dataDir;
    desktop.frames = o.frames ? static_cast<int>(std::min<uint64_t>(*o.frames, 100000000)) : 0;
    desktop.frameTime = o.dt.value_or(0);
    sw::DesktopPlatform platform(world, desktop);
    if (o.debugDraw) platform.SetOverlayVisible(true);
    // The platform has fixed the data directory, where the player's choices are kept.
    Settings::Of(world);

    // The autopilot wraps the timeline's keys, which it passes on.
    std::shared_ptr<TimelineKeys> timelineKeys;
    if (!timeline.Events().empty()) {
      timelineKeys =
          std::make_shared<TimelineKeys>(world.GetServices().Share<sw::InputSource>(), timeline);
      sw::InputSource::Install(world, timelineKeys);
      sw::InputTimeline::Hooks hooks;
      hooks.click = [&world](const std::string& path) {
        if (sw::Entity* e = world.FindByPath(path)) sw::ClickWidget(*e);
      };
      hooks.setClock = [&world](const std::string& dateTime) { sw::SetClock(world, dateTime); };
      hooks.advanceClock = [&world](double seconds) { sw::AdvanceClock(world, seconds); };
      world.AddPreFrameHook(200, [&world, &timeline, hooks] {
        try {
          timeline.RunHooks(world.FrameCount(), hooks);
        } catch (const std::exception& e) {
          world.GetLog().Warning(std::string("Input: ") + e.what());
        }
      });
    }
    // The recorder wraps the autopilot, so a replay sees what the autopilot wrote.
    if (o.autopilot || o.autopilotStill)
      Autopilot::Engage(world, setup.seed,
                        o.autopilotStill ? Autopilot::Policy::Still : Autopilot::Policy::Play,
                        *AutopilotSkill::Named(o.skill));
    std::shared_ptr<sw::InputRecorder> recorder;
    if (recordFile) {
      recorder = std::make_shared<sw::InputRecorder>(world.GetServices().Share<sw::InputSource>(),
                                                     recordFile.get());
      RunStart start{scene, setup.seed, setup.clock, o.physicsStep, o.from};
      recorder->WriteHeader(RecordingHeader(start, setup.assetRoot, sw::DataFilePath("save.dat")));
      sw::InputSource::Install(world, recorder);
    }

    if (o.builtin == "engine-demo") {
      BuildDesktopDemo(world);
    } else if (o.builtin == "render-check") {
      BuildRenderCheckScene(world);
    } else {
      if (const int status = session.LoadFirstScene()) return status;
    }

    sw::Screen& screen = sw::Screen::Of(world);
    for (;;) {
      session.BeforeFrame();
      if (!platform.Frame()) break;
      const float dt = platform.LastDeltaTime();
      if (recorder && !recorder->EndFrame(dt, screen.Width(), screen.Height()))
        return Fail(o.record + ": cannot write the recording");
      session.AfterFrame(dt);
      if (platform.FrameLimitReached()) break;
    }
    platform.WriteScreenshot();
    platform.WriteFrameTimes();
    if (recordFile && std::fflush(recordFile.get()) != 0)
      return Fail(o.record + ": cannot write the recording");
    return session.Finish();
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}

}  // namespace starward
