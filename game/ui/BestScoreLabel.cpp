/*
 * Writes one level's best score into a label a single time, when the component starts.
 */
#include "game/ui/BestScoreLabel.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/widgets/TextLabel.h"
#include "game/progress/Profile.h"
#include "game/ui/LevelMenu.h"

namespace starward {

void BestScoreLabel::OnStart() {
  const LevelMenu* entry = GetEntity().GetComponent<LevelMenu>();
  if (!entry || !label) throw sw::EngineError("needs a LevelMenu beside it and a label");
  const Profile* profile = Profile::instance.Get();
  const int32_t best = profile ? profile->BestScore(entry->sceneTarget) : 0;
  // A missing profile and a best of 0 both write the empty text, so the scene's placeholder does
  // not stay.
  label->text = best > 0 ? "BEST " + std::to_string(best) : std::string();
}

}  // namespace starward
