#pragma once

// A tint over the picture while the game runs slowed: the widget group on its
// entity fades in over `fadeIn` real seconds when the time scale drops below 1
// and out over `fadeOut` when it is back, so lifting the finger is seen as
// well as heard. What it shows is its children (in the HUD: a faint wash and
// cool strips along the edges, the screen's corners left clear for the
// labels); at full speed they are switched off and cost nothing to draw. It
// never takes a touch: a finger on the tint steers the ship, and does not
// count as over the user interface, which would keep the game slowed.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/WidgetGroup.h"

namespace starward {

class BulletTimeCue : public sw::Component {
 public:
  static void DeclareRequirements(std::vector<const sw::ComponentType*>& r) {
    r.push_back(&sw::TypeOf<sw::WidgetGroup>());
  }

  /// Real seconds from clear to full on slowing down, and back on speeding up.
  float fadeIn = 0.2f;
  float fadeOut = 0.1f;

  /// The tint's strength now, 0 (none) to 1.
  float Strength() const { return strength; }

  void OnCreate() override;
  void OnStart() override;
  /// After the frame handlers, which set the time scale of this frame.
  void OnLateFrame() override;

 private:
  void ShowChildren(bool shown);

  sw::Ref<sw::WidgetGroup> group;
  float strength = 0;
  bool childrenShown = true;  // as authored, until the start sets them
};

}  // namespace starward
