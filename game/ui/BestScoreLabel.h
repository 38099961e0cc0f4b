#pragma once

// A level select entry's best score: on start, `label` reads "BEST 1234" from
// the profile for the entry's level (its LevelMenu's `sceneTarget`), or
// stays empty while the level has none.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sw {
class TextLabel;
}

namespace starward {

class BestScoreLabel : public sw::Component {
 public:
  // Scene data.
  sw::Ref<sw::TextLabel> label;

  void OnStart() override;
};

}  // namespace starward
