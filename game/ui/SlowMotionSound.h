#pragma once

// The sound of the game slowing down and speeding up: a one-shot when the
// time scale drops below 1 (the finger lifted, the power-ups rising) and
// another when it is back at full speed. It follows the time scale itself,
// whoever sets it, and starts from the scale it finds: a level that begins
// slowed makes no sound as it loads.

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace starward {

class SlowMotionSound : public sw::Component {
 public:
  static void DeclareRequirements(std::vector<const sw::ComponentType*>& r) {
    r.push_back(&sw::TypeOf<sw::AudioSource>());
  }

  // Scene data; either may be unset.
  std::shared_ptr<sw::AudioClip> slowDown;
  std::shared_ptr<sw::AudioClip> speedUp;

  void OnCreate() override;
  void OnStart() override;
  /// After the frame handlers, so the change of scale is heard in the frame it is made.
  void OnLateFrame() override;

 private:
  sw::Ref<sw::AudioSource> source;
  bool slow = false;
};

}  // namespace starward
