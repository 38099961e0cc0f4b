#include "app/starward/HeadlessRunner.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "app/starward/AssetRoot.h"
#include "app/starward/PlatformHooks.h"
#include "app/starward/RecordedRun.h"
#include "app/starward/RunSession.h"
#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputTimeline.h"
#include "engine/io/Files.h"
#include "engine/platform/LocalAdService.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Screen.h"
#include "engine/scene/Json.h"
#include "engine/scene/SceneManager.h"
#include "game/player/Autopilot.h"
#include "game/progress/Settings.h"

namespace sw {
namespace {

// A recording has a line per frame: hours of play pass the bound of scene files.
constexpr size_t kMaxRecordingBytes = size_t{1} << 30;

std::string ReadOrThrow(const std::string& path, const char* what,
                        size_t maxBytes = kMaxTextFileBytes) {
  std::string text, error;
  if (!ReadTextFile(path, text, error, maxBytes))
    throw std::runtime_error(path + ": cannot open the " + what + ": " + error);
  return text;
}

// A folder of its own for a run without --data-dir, removed afterwards: a
// headless run never touches the player's own save file, and runs side by
// side never share one.
struct TemporaryFolder {
  std::filesystem::path path;
  TemporaryFolder() {
    path = std::filesystem::temp_directory_path() /
           ("starward-replay-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TemporaryFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

int HeadlessRunner::Run() {
  RunnerOptions& o = options_;
  InputTimeline timeline;
  InputRecording recording;
  starward::RunSession::Setup setup;
  std::unique_ptr<TemporaryFolder> runData;
  std::vector<std::string> assetChanges;
  try {
    setup.seed = o.seed.value_or(0);
    setup.clock = o.clock;
    setup.dataDir = o.dataDir;
    if (!o.replay.empty()) {
      recording =
          InputRecording::Parse(ReadOrThrow(o.replay, "recording", kMaxRecordingBytes), o.replay);
      const starward::RunStart start = starward::ReadRunStart(recording, o.replay);
      o.scene = start.scene;
      o.from = start.from;
      o.physicsStep = start.physicsStep;
      setup.seed = start.seed;
      setup.clock = start.clock;
      if (setup.dataDir.empty()) {
        runData = std::make_unique<TemporaryFolder>();
        setup.dataDir = runData->path.string();
      }
      starward::RestoreSaveFile(recording, setup.dataDir);
    } else if (!o.input.empty()) {
      timeline =
          InputTimeline::Parse(ReadOrThrow(o.input, "input timeline"), o.FrameTime(), o.input);
    }
    if (setup.dataDir.empty()) {
      runData = std::make_unique<TemporaryFolder>();
      setup.dataDir = runData->path.string();
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  setup.assetRoot = o.ResolveAssets(starward::DefaultAssetRoot());
  if (!o.replay.empty()) {
    assetChanges = starward::CompareAssets(recording, setup.assetRoot);
    for (const std::string& change : assetChanges)
      std::cerr << "Replay: " << change << "; the replay may not follow the recorded run\n";
  }

  std::unique_ptr<starward::RunSession> session;
  try {
    session = std::make_unique<starward::RunSession>(o);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  World world;
  try {
    session->Attach(world, setup);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  // Meshes and sounds are looked for where the window finds them, so a scene that names one
  // that is not there fails to load alike in both.
  world.GetServices().Set(
      std::make_shared<RenderAssets>(o.assets.empty() ? starward::DefaultAssetRoot() : o.assets));
  HeadlessPlatform platform = HeadlessPlatform::Install(world);
  Log& log = world.GetLog();
  if (!o.replay.empty()) {
    InputSource::Install(world, std::make_shared<ReplayInput>(recording.frames));
    // A recording comes from the window, where an advert stays up until its close control is
    // tapped; closing itself here would let that tap fall on whatever lies beneath.
    LocalAdService::Settings windowAds;
    windowAds.closeItself = false;
    LocalAdService::Install(world, windowAds);
  } else {
    // The platform's input source writes touches and keys in each frame's
    // pre-frame hooks, where the widgets see them.
    timeline.QueueInput(*platform.input);
  }
  // A replay's input already holds what the autopilot wrote when it recorded.
  if ((o.autopilot || o.autopilotStill) && o.replay.empty())
    starward::Autopilot::Engage(
        world, setup.seed,
        o.autopilotStill ? starward::Autopilot::Policy::Still : starward::Autopilot::Policy::Play,
        *starward::AutopilotSkill::Named(o.skill));

  // The player's choices (sound, steering) are in place before the first scene's music starts.
  starward::Settings::Of(world);
  if (const int status = session->LoadFirstScene()) return status;

  InputTimeline::Hooks hooks;
  hooks.click = [&](const std::string& path) {
    Entity* e = world.FindByPath(path);
    if (!e)
      log.Warning("Input: no entity '" + path + "' to click");
    else if (!ClickWidget(*e))
      log.Warning("Input: nothing on '" + path + "' takes clicks");
  };
  hooks.setClock = [&](const std::string& dateTime) { SetClock(world, dateTime); };
  hooks.advanceClock = [&](double seconds) { AdvanceClock(world, seconds); };
  hooks.screen = [&](const InputTimeline::Event& e) {
    Screen& s = Screen::Of(world);
    s.SetSize(e.width, e.height);
    s.SetSafeInsets({e.insets[0], e.insets[1], e.insets[2], e.insets[3]});
  };
  // Scripted clicks and clock changes run inside the frame, after the input
  // and the widgets, like a real click: a scene load they start then waits for
  // the next poll instead of destroying the clicked widget under its handler.
  world.AddPreFrameHook(200, [&] {
    try {
      timeline.RunHooks(world.FrameCount(), hooks);
    } catch (const std::exception& e) {
      log.Warning(std::string("Input: ") + e.what());
    }
  });

  uint64_t frames = o.FrameCount();
  if (!o.replay.empty())
    frames = std::min<uint64_t>(o.frames.value_or(UINT64_MAX), recording.frames.size());
  const double dt = o.FrameTime();
  Screen& screen = Screen::Of(world);
  for (uint64_t i = 0; i < frames; ++i) {
    session->BeforeFrame();
    double frameTime = dt;
    // A turn or a resize takes effect before the frame's input and widgets, as a window's does.
    timeline.RunScreenChanges(world.FrameCount(), hooks);
    if (!o.replay.empty()) {
      const InputRecording::Frame& f = recording.frames[i];
      if (f.screenWidth > 0 &&
          (f.screenWidth != screen.Width() || f.screenHeight != screen.Height()))
        screen.SetSize(f.screenWidth, f.screenHeight);
      frameTime = f.dt;
    }
    world.Tick(static_cast<float>(frameTime));
    session->AfterFrame(frameTime);
  }
  const int status = session->Finish();
  if (status == 0 && !assetChanges.empty()) {
    std::cerr << "Replay: ran on scene or asset files other than the recording's (see above)\n";
    return 4;
  }
  return status;
}

}  // namespace sw
