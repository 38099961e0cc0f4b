#include "game/level/HumanRescue.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/widgets/FilledImage.h"
#include "game/level/LevelManager.h"

namespace starward {
namespace {

// The scaled length of the frame under way. Inside a physics step (the
// trigger enter) the engine's deltaTime is the step length, so the frame's is
// rebuilt from its real length and the time scale, as the frame loop made it.
float FrameStep(const sw::TimeState& t) {
  return t.inPhysicsStep ? t.unscaledDeltaTime * t.timeScale : t.deltaTime;
}

}  // namespace

void HumanRescue::OnStart() {
  LevelManager::instance->totalRescue += 1;
  player = GetWorld().FindWithTag("Player");
}

void HumanRescue::OnTriggerEnter(sw::Collider& other) {
  if (other.GetEntity().CompareTag("Player")) StartRoutine(Rescuing(rescueTime));
}

void HumanRescue::OnTriggerExit(sw::Collider& other) {
  if (other.GetEntity().CompareTag("Player")) Cancel();
}

void HumanRescue::Cancel() {
  if (sw::Entity* label = rescueText.Get()) label->SetActive(false);
  StopAllRoutines();
  if (sw::FilledImage* image = timerUI.Get()) image->fillAmount = 0;
}

void HumanRescue::UpdateUI(float time) {
  if (sw::FilledImage* image = timerUI.Get())
    image->fillAmount = std::clamp(1 - time / rescueTime, 0.0f, 1.0f);
}

sw::Routine HumanRescue::Rescuing(float time) {
  while (time > 0) {
    if (sw::Entity* label = rescueText.Get()) label->SetActive(true);
    time -= FrameStep(Time());
    UpdateUI(time);
    if (!player) {
      Cancel();  // stops this countdown too, at the suspension below
      co_return;
    }
    co_await sw::NextFrame{};
  }
  LevelManager::instance->AddRescue();
  onRescued.Invoke();
  GetWorld().Destroy(GetEntity(), kLinger);
}

}  // namespace starward
