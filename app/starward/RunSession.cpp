/*
 * Carries one run of a scene from opening its log to its exit status. Attach has to come first,
 * because LoadFirstScene, BeforeFrame and AfterFrame use the world_ and scenes_ pointers it stores
 * without testing them. Frames then add to frames_ and, when periodic dumps are on, to dumps_,
 * which Finish completes and writes out.
 */
#include "app/starward/RunSession.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "app/starward/PlatformHooks.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StateDump.h"
#include "game/level/TimelineMark.h"

namespace starward {

// options_ is a reference, so the caller's options must outlive the session.
RunSession::RunSession(const sw::RunnerOptions& options)
    : options_(options), dumps_(sw::Json::array()) {
  if (options_.log.empty()) return;
  logFile_.open(options_.log, std::ios::binary);
  if (!logFile_) throw std::runtime_error(options_.log + ": cannot write the log");
}

// The log sink captures this session and reads world_ and logFile_ through it, so the session must
// stay in place for as long as the world can log.
void RunSession::Attach(sw::World& world, const Setup& setup) {
  world_ = &world;
  sw::Registry& registry = sw::Registry::Instance();
  sw::RegisterAllTypes(registry);
  registry.Validate();
  world.MakeCurrent();
  if (logFile_.is_open())
    // Each line leaves the process as it is written, so a run that is killed keeps its log.
    world.GetLog().AddSink([this](std::string_view line) {
      logFile_ << '[' << world_->FrameCount() << "] " << line << '\n' << std::flush;
    });
  if (options_.physicsStep) world.Time().fixedDeltaTime = static_cast<float>(*options_.physicsStep);
  sw::SeedGameplay(setup.seed);
  if (!setup.dataDir.empty()) sw::SetPersistentDataDirectory(setup.dataDir);
  manualClock_ = setup.manualClock;
  if (manualClock_) {
    try {
      sw::InstallClock(world, setup.clock);
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("--clock: ") + e.what());
    }
  }
  scenes_ = &sw::SceneManager::Of(world);
  scenes_->SetAssetRoot(setup.assetRoot);
  scenes_->GetSettings().workerThread = false;
}

int RunSession::LoadFirstScene() {
  const std::string scene = options_.SceneOrMenu();
  const std::string path = scenes_->ScenePath(scene);
  // Only the default scene is looked up beforehand; one named with --scene goes straight to
  // LoadScene, whose failure gives 2 instead of 1.
  if (options_.scene.empty() && !std::filesystem::exists(path)) {
    std::cerr << "starward: the game's first scene, Menu, is not there (" << path
              << "); open another with --scene NAME|PATH"
              << (options_.headless ? "" : ", or the engine example with --builtin engine-demo")
              << "\n";
    return 1;
  }
  try {
    scenes_->LoadScene(scene);
  } catch (const sw::SceneLoadError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
  if (!options_.from.empty()) {
    try {
      starward::TimelineMark::OpenAt(*world_, options_.from);
    } catch (const std::invalid_argument& e) {
      std::cerr << "starward: " << e.what() << "\n";
      return 2;
    }
  }
  return 0;
}

void RunSession::BeforeFrame() {
  scenes_->Poll();
}

void RunSession::AfterFrame(double dt) {
  if (manualClock_) sw::AdvanceClock(*world_, dt);
  ++frames_;
  // frames_ already counts the frame just run, so with dumpEvery 100 the first dump follows frame
  // 100. Zero means no periodic dumps and must not reach the division.
  if (options_.dumpEvery && frames_ % options_.dumpEvery == 0)
    dumps_.push_back(sw::DumpState(*world_));
}

int RunSession::Finish() {
  std::fflush(stdout);
  if (logFile_.is_open()) logFile_.flush();
  if (!options_.dump.empty()) {
    std::string text;
    if (options_.dumpEvery) {
      // Adds the last state unless AfterFrame has just taken it: with dumpEvery 100, 250 frames
      // give 3 entries and 200 give 2. A run of no frames still gets one.
      if (frames_ % options_.dumpEvery != 0 || frames_ == 0)
        dumps_.push_back(sw::DumpState(*world_));
      text = dumps_.dump(2) + "\n";
    } else {
      text = sw::DumpStateText(*world_);
    }
    std::ofstream out(options_.dump, std::ios::binary);
    out << text;
    if (!out) {
      std::cerr << options_.dump << ": cannot write the dump\n";
      return 1;
    }
  }
  if (scenes_ && scenes_->FailedLoads() > 0) {
    std::cerr << scenes_->FailedLoads() << " scene load(s) failed; see the log\n";
    return 3;
  }
  return 0;
}

}  // namespace starward
