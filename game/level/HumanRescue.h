#pragma once

// A human waiting to be rescued. While the ship (tagged "Player") stays in
// this entity's trigger volume a countdown of rescueTime seconds runs, the
// rescue label shows and the timer image fills from 0 to 1. Leaving cancels
// every countdown; coming back starts again from the full time. A completed
// countdown counts the rescue (75 points), runs onRescued and destroys the
// human 1.2 s later.
//
// The countdown is counted in frame steps: its first pass runs inside the
// trigger enter and subtracts the step of the frame under way, each later pass
// one frame after the previous one, and the rescue lands in the frame after the
// one whose step brings the remainder to zero or below. Each entry starts a
// countdown of its own, so two colliders of the ship entering together run two.

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/EventList.h"
#include "engine/core/Routine.h"

namespace sw {
class FilledImage;
}

namespace starward {

class HumanRescue : public sw::Component {
 public:
  float rescueTime = 5;  // seconds of game time the ship must stay in the volume
  /// Optional: shows the progress as its fill, 0 to 1.
  sw::Ref<sw::FilledImage> timerUI;
  sw::EventList onRescued;
  /// The label shown while a countdown runs; may be unset.
  sw::Ref<sw::Entity> rescueText;

  /// Seconds between a completed rescue and the human's destruction.
  static constexpr float kLinger = 1.2f;

  void OnStart() override;
  void OnTriggerEnter(sw::Collider& other) override;
  void OnTriggerExit(sw::Collider& other) override;

 private:
  sw::Routine Rescuing(float time);
  void UpdateUI(float time);
  /// Hides the label, empties the fill and stops every countdown.
  void Cancel();

  /// The ship as found at start; a countdown stops once it is destroyed (not
  /// when it is merely inactive), and at once when there was none.
  sw::Ref<sw::Entity> player;
};

}  // namespace starward
