#include "app/starward/HeadlessRunner.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/starward/PlatformHooks.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/input/InputTimeline.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StateDump.h"
#include "game/player/Autopilot.h"

namespace sw {

int HeadlessRunner::Run() {
  const RunnerOptions& o = options_;
  Registry& registry = Registry::Instance();
  RegisterAllTypes(registry);
  registry.Validate();

  InputTimeline timeline;
  if (!o.input.empty()) {
    std::string text, error;
    if (!ReadTextFile(o.input, text, error)) {
      std::cerr << o.input << ": cannot open: " << error << "\n";
      return 1;
    }
    try {
      timeline = InputTimeline::Parse(text, o.dt, o.input);
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 1;
    }
  }

  // Declared before the world: the world's last log lines still reach it.
  std::ofstream logFile;
  if (!o.log.empty()) {
    logFile.open(o.log, std::ios::binary);
    if (!logFile) {
      std::cerr << o.log << ": cannot write the log\n";
      return 1;
    }
  }

  World world;
  world.MakeCurrent();
  Log& log = world.GetLog();
  if (logFile.is_open())
    log.AddSink([&logFile, &world](std::string_view line) {
      logFile << '[' << world.FrameCount() << "] " << line << '\n';
    });
  if (o.physicsStep) world.Time().fixedDeltaTime = static_cast<float>(*o.physicsStep);
  HeadlessPlatform platform = HeadlessPlatform::Install(world);
  // The platform's input source writes touches and keys in each frame's
  // pre-frame hooks, where the widgets see them.
  timeline.QueueInput(*platform.input);
  if (o.autopilot || o.autopilotStill)
    starward::Autopilot::Engage(
        world, o.seed,
        o.autopilotStill ? starward::Autopilot::Policy::Still : starward::Autopilot::Policy::Play);

  SeedGameplay(o.seed);
  if (!o.dataDir.empty()) SetPersistentDataDirectory(o.dataDir);
  try {
    InstallClock(world, o.clock);
  } catch (const std::exception& e) {
    std::cerr << "--clock: " << e.what() << "\n";
    return 1;
  }

  SceneManager& scenes = SceneManager::Of(world);
  scenes.SetAssetRoot(o.ResolveAssets());
  scenes.GetSettings().workerThread = false;
  try {
    scenes.LoadScene(o.scene);
  } catch (const SceneLoadError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }

  InputTimeline::Hooks hooks;
  hooks.click = [&](const std::string& path) {
    Entity* e = world.FindByPath(path);
    if (!e)
      log.Info("Input: no entity '" + path + "' to click");
    else if (!ClickWidget(*e))
      log.Info("Input: nothing on '" + path + "' takes clicks");
  };
  hooks.setClock = [&](const std::string& dateTime) { SetClock(world, dateTime); };
  hooks.advanceClock = [&](double seconds) { AdvanceClock(world, seconds); };

  Json dumps = Json::array();
  const uint64_t frames = o.FrameCount();
  const float dt = static_cast<float>(o.dt);
  // Scripted clicks and clock changes run inside the frame, after the input
  // and the widgets, like a real click: a scene load they start then waits for
  // the next poll instead of destroying the clicked widget under its handler.
  world.AddPreFrameHook(200, [&] {
    try {
      timeline.RunHooks(world.FrameCount(), hooks);
    } catch (const std::exception& e) {
      log.Info(std::string("Input: ") + e.what());
    }
  });
  for (uint64_t i = 0; i < frames; ++i) {
    scenes.Poll();
    world.Tick(dt);
    AdvanceClock(world, o.dt);
    if (o.dumpEvery && (i + 1) % o.dumpEvery == 0) dumps.push_back(DumpState(world));
  }
  std::fflush(stdout);

  if (!o.dump.empty()) {
    std::string text;
    if (o.dumpEvery) {
      if (frames % o.dumpEvery != 0 || frames == 0) dumps.push_back(DumpState(world));
      text = dumps.dump(2) + "\n";
    } else {
      text = DumpStateText(world);
    }
    std::ofstream out(o.dump, std::ios::binary);
    out << text;
    if (!out) {
      std::cerr << o.dump << ": cannot write the dump\n";
      return 1;
    }
  }
  if (scenes.FailedLoads() > 0) {
    std::cerr << scenes.FailedLoads() << " scene load(s) failed; see the log\n";
    return 3;
  }
  return 0;
}

}  // namespace sw
