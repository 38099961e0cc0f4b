#include "game/ui/AttractMode.h"

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "game/ads/AdvertCard.h"
#include "game/level/LevelManager.h"
#include "game/player/Autopilot.h"
#include "game/progress/Profile.h"
#include "game/progress/StatsManager.h"
#include "game/ui/SceneLoader.h"

namespace starward {
namespace {

bool AnyInput(const sw::InputState& input) {
  if (input.TouchCount() > 0) return true;
  for (int k = 0; k < static_cast<int>(sw::Key::Count); ++k)
    if (input.GetKeyDown(static_cast<sw::Key>(k))) return true;
  return false;
}

// How many demos this program has started: the autopilot's seed, so that one demo differs
// from the next while a run stays reproducible.
uint64_t demos = 0;

}  // namespace

bool AttractMode::DemoRunning(sw::World& world) {
  std::vector<AttractMode*> found;
  world.FindComponents(found);
  for (const AttractMode* a : found)
    if (a->state != State::Waiting) return true;
  return false;
}

void AttractMode::OnEnable() {
  if (state == State::Waiting) idle = 0;
}

void AttractMode::OnFrame() {
  const float dt = Time().unscaledDeltaTime;
  switch (state) {
    case State::Waiting:
      // With the autopilot installed but idle, the input state is the real one. An advert
      // takes every touch while it shows, and the player is watching it: not idle either.
      idle = AnyInput(GetWorld().Input()) || AdvertCard::Showing(GetWorld()) ? 0 : idle + dt;
      if (idle >= idleSeconds) StartDemo();
      return;
    case State::Playing:
      idle += dt;
      Play();
      return;
    case State::Leaving:
      idle += dt;
      if (GetWorld().ActiveSceneName() == kMenu || idle >= giveUpSeconds) Finish();
      return;
  }
}

void AttractMode::StartDemo() {
  idle = 0;
  SceneLoader* loader = SceneLoader::instance.Get();
  if (!loader || sceneTarget.empty()) {
    // Counting on would only repeat this line; the title screen stays as it is.
    SetEnabled(false);
    throw sw::EngineError(!loader ? "no SceneLoader to load the demo with"
                                  : "no sceneTarget for the demo");
  }
  sw::World& world = GetWorld();
  // The demo's saves go elsewhere; what the player has is on file first, to be reloaded.
  if (StatsManager* stats = StatsManager::instance.Get()) stats->SaveProgress();
  const std::filesystem::path data = sw::DataDirectory();

  sw::Entity& runner = world.CreateEntity("Attract Demo");
  AttractMode& demo = *runner.AddComponent<AttractMode>();
  demo.sceneTarget = sceneTarget;
  demo.endLingerSeconds = endLingerSeconds;
  demo.giveUpSeconds = giveUpSeconds;
  demo.state = State::Playing;
  demo.playerData = data;
  demo.startFrame = world.FrameCount();
  world.KeepAcrossScenes(runner);

  sw::SetDataDirectory(data / "attract");
  Autopilot::Engage(world, demos++);
  loader->ChangeScene(sceneTarget);
}

void AttractMode::Play() {
  sw::World& world = GetWorld();
  const Autopilot* pilot = Autopilot::Find(world);
  if (!pilot || pilot->RealInputSince(startFrame)) return Leave();
  const bool inLevel = world.ActiveSceneName() == sceneTarget;
  if (!inLevel) {
    if (idle >= giveUpSeconds) Leave();
    return;
  }
  if (!watching) {
    if (LevelManager* level = LevelManager::instance.Get()) {
      watching = true;
      const sw::Ref<AttractMode> self(this);
      level->onGameEnd.AddListener([self] {
        if (AttractMode* demo = self.Get(); demo && demo->ended < 0) demo->ended = 0;
      });
    }
  }
  if (ended >= 0) {
    ended += Time().unscaledDeltaTime;
    if (ended >= endLingerSeconds) Leave();
  }
}

void AttractMode::Leave() {
  state = State::Leaving;
  idle = 0;
  if (SceneLoader* loader = SceneLoader::instance.Get()) loader->ChangeScene(kMenu);
}

void AttractMode::Finish() {
  sw::World& world = GetWorld();
  if (Autopilot* pilot = Autopilot::Find(world)) pilot->Disengage();
  sw::SetDataDirectory(playerData);
  if (StatsManager* stats = StatsManager::instance.Get()) stats->LoadProgress();
  if (Profile* profile = Profile::instance.Get()) profile->Load();
  world.Destroy(GetEntity());
}

}  // namespace starward
