#include "app/starward/HeadlessRunner.h"

#include <unistd.h>

#include <algorithm>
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
    // The process id keeps runs side by side apart. Ids are reused, so a folder left behind by a
    // killed run is emptied first.
    path = std::filesystem::temp_directory_path() /
           ("starward-replay-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TemporaryFolder() {
    // Takes the error_code form because an exception leaving a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

using Setup = starward::RunSession::Setup;

void EnsureDataDir(Setup& setup, std::unique_ptr<TemporaryFolder>& runData) {
  if (!setup.dataDir.empty()) return;
  runData = std::make_unique<TemporaryFolder>();
  setup.dataDir = runData->path.string();
}

// What feeds a headless run its input, frame by frame: a timeline of scripted events, or a
// recording made in the window. The runner calls the steps in the order they are declared.
class Driver {
 public:
  virtual ~Driver() = default;
  /// Reads the driver's file; throws std::runtime_error with a message for the user.
  virtual void Read(RunnerOptions& o, Setup& setup, std::unique_ptr<TemporaryFolder>& runData) = 0;
  /// Tells the user, before the run, what may keep it from going as it should.
  virtual void CheckAssets(const std::string& /*assetRoot*/) {}
  /// Puts the input in place before the first scene loads.
  virtual void Install(World& world, HeadlessPlatform& platform, const RunnerOptions& o,
                       uint64_t seed) = 0;
  /// Once the first scene is in, what runs inside each frame.
  virtual void AfterFirstScene(World& /*world*/) {}
  virtual uint64_t Frames(const RunnerOptions& o) const = 0;
  /// Before frame `i`'s tick; returns that frame's time, given the run's `dt`.
  virtual double BeforeTick(World& world, uint64_t i, double dt) = 0;
  /// The run's exit status, given the session's.
  virtual int Finish(int status) const { return status; }
};

class TimelineDriver final : public Driver {
 public:
  void Read(RunnerOptions& o, Setup& setup, std::unique_ptr<TemporaryFolder>& runData) override {
    if (!o.input.empty())
      timeline_ =
          InputTimeline::Parse(ReadOrThrow(o.input, "input timeline"), o.FrameTime(), o.input);
    EnsureDataDir(setup, runData);
  }

  void Install(World& world, HeadlessPlatform& platform, const RunnerOptions& o,
               uint64_t seed) override {
    // The platform's input source writes touches and keys in each frame's
    // pre-frame hooks, where the widgets see them.
    timeline_.QueueInput(*platform.input);
    if (o.autopilot || o.autopilotStill)
      starward::Autopilot::Engage(
          world, seed,
          o.autopilotStill ? starward::Autopilot::Policy::Still : starward::Autopilot::Policy::Play,
          *starward::AutopilotSkill::Named(o.skill));
  }

  void AfterFirstScene(World& world) override {
    Log* log = &world.GetLog();
    hooks_.click = [&world, log](const std::string& path) {
      Entity* e = world.FindByPath(path);
      if (!e)
        log->Warning("Input: no entity '" + path + "' to click");
      else if (!ClickWidget(*e))
        log->Warning("Input: nothing on '" + path + "' takes clicks");
    };
    hooks_.setClock = [&world](const std::string& dateTime) { SetClock(world, dateTime); };
    hooks_.advanceClock = [&world](double seconds) { AdvanceClock(world, seconds); };
    hooks_.screen = [&world](const InputTimeline::Event& e) {
      Screen& s = Screen::Of(world);
      s.SetSize(e.width, e.height);
      s.SetSafeInsets({e.insets[0], e.insets[1], e.insets[2], e.insets[3]});
    };
    // Scripted clicks and clock changes run inside the frame, after the input
    // and the widgets, like a real click: a scene load they start then waits for
    // the next poll instead of destroying the clicked widget under its handler.
    world.AddPreFrameHook(200, [this, &world, log] {
      try {
        timeline_.RunHooks(world.FrameCount(), hooks_);
      } catch (const std::exception& e) {
        log->Warning(std::string("Input: ") + e.what());
      }
    });
  }

  uint64_t Frames(const RunnerOptions& o) const override { return o.FrameCount(); }

  double BeforeTick(World& world, uint64_t, double dt) override {
    // A turn or a resize takes effect before the frame's input and widgets, as a window's does.
    timeline_.RunScreenChanges(world.FrameCount(), hooks_);
    return dt;
  }

 private:
  InputTimeline timeline_;
  InputTimeline::Hooks hooks_;
};

class ReplayDriver final : public Driver {
 public:
  void Read(RunnerOptions& o, Setup& setup, std::unique_ptr<TemporaryFolder>& runData) override {
    recording_ =
        InputRecording::Parse(ReadOrThrow(o.replay, "recording", kMaxRecordingBytes), o.replay);
    const starward::RunStart start = starward::ReadRunStart(recording_, o.replay);
    o.scene = start.scene;
    o.from = start.from;
    o.physicsStep = start.physicsStep;
    setup.seed = start.seed;
    setup.clock = start.clock;
    EnsureDataDir(setup, runData);
    starward::RestoreSaveFile(recording_, setup.dataDir);
  }

  void CheckAssets(const std::string& assetRoot) override {
    assetChanges_ = starward::CompareAssets(recording_, assetRoot);
    for (const std::string& change : assetChanges_)
      std::cerr << "Replay: " << change << "; the replay may not follow the recorded run\n";
  }

  // A replay's input already holds what the autopilot wrote when it recorded: none is engaged.
  void Install(World& world, HeadlessPlatform&, const RunnerOptions&, uint64_t) override {
    InputSource::Install(world, std::make_shared<ReplayInput>(recording_.frames));
    // A recording comes from the window, where an advert stays up until its close control is
    // tapped; closing itself here would let that tap fall on whatever lies beneath.
    LocalAdService::Settings windowAds;
    windowAds.closeItself = false;
    LocalAdService::Install(world, windowAds);
  }

  uint64_t Frames(const RunnerOptions& o) const override {
    return std::min<uint64_t>(o.frames.value_or(UINT64_MAX), recording_.frames.size());
  }

  double BeforeTick(World& world, uint64_t i, double) override {
    const InputRecording::Frame& f = recording_.frames[i];
    Screen& screen = Screen::Of(world);
    if (f.screenWidth > 0 && (f.screenWidth != screen.Width() || f.screenHeight != screen.Height()))
      screen.SetSize(f.screenWidth, f.screenHeight);
    return f.dt;
  }

  int Finish(int status) const override {
    if (status == 0 && !assetChanges_.empty()) {
      std::cerr << "Replay: ran on scene or asset files other than the recording's (see above)\n";
      return 4;
    }
    return status;
  }

 private:
  InputRecording recording_;
  std::vector<std::string> assetChanges_;
};

}  // namespace

int HeadlessRunner::Run() {
  RunnerOptions& o = options_;
  std::unique_ptr<Driver> driver;
  if (o.replay.empty())
    driver = std::make_unique<TimelineDriver>();
  else
    driver = std::make_unique<ReplayDriver>();
  Setup setup;
  std::unique_ptr<TemporaryFolder> runData;
  try {
    setup.seed = o.seed.value_or(0);
    setup.clock = o.clock;
    setup.dataDir = o.dataDir;
    driver->Read(o, setup, runData);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  setup.assetRoot = o.ResolveAssets(starward::DefaultAssetRoot());
  driver->CheckAssets(setup.assetRoot);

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
  driver->Install(world, platform, o, setup.seed);

  // The player's choices (sound, steering) are in place before the first scene's music starts.
  starward::Settings::Of(world);
  if (const int status = session->LoadFirstScene()) return status;
  driver->AfterFirstScene(world);

  const uint64_t frames = driver->Frames(o);
  const double dt = o.FrameTime();
  for (uint64_t i = 0; i < frames; ++i) {
    session->BeforeFrame();
    const double frameTime = driver->BeforeTick(world, i, dt);
    world.Tick(static_cast<float>(frameTime));
    session->AfterFrame(frameTime);
  }
  return driver->Finish(session->Finish());
}

}  // namespace sw
