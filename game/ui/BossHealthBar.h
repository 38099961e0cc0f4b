#pragma once

// The HUD's bar for a boss fight. `Track` (bound to the boss's arrival list)
// shows it for that boss; each frame the fill shows the health left over all
// of the boss's parts (BossFight), and the name label its name. Once the boss
// is out of play, killed or gone, the bar hides itself.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sw {
class FilledImage;
class TextLabel;
}  // namespace sw

namespace starward {

class BossFight;

class BossHealthBar : public sw::Component {
 public:
  // Scene data.
  sw::Ref<sw::FilledImage> fill;    // its fill amount is the share of health left
  sw::Ref<sw::TextLabel> nameText;  // optional; shows the boss's name
  /// The boss shown; set by `Track`, or in scene data.
  sw::Ref<BossFight> boss;

  /// Shows the bar for `fight` (activating its entity).
  void Track(sw::Ref<BossFight> fight);

  /// Late, so the bar shows the hits of this frame's physics steps and handlers; the parts'
  /// health is whole by then even when the arrival ran before their enable.
  void OnLateFrame() override;
};

}  // namespace starward
