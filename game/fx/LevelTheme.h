#pragma once

// A level's own look and sound over the shared level rig: at creation, before
// anything is enabled, it gives the rig's music source this level's clip and
// turns off the rig's props that this level replaces (its scenery strips), so
// the rig's music never starts and its props are never seen. Nothing happens
// later; the component only has to be in the scene.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace sw {
class AudioSource;
}

namespace starward {

class LevelTheme : public sw::Component {
 public:
  /// Scene data: the rig's music source, and the clip it plays instead (both optional).
  sw::Ref<sw::AudioSource> music;
  std::shared_ptr<sw::AudioClip> clip;
  /// Scene data: entities of the rig this level does without.
  std::vector<sw::Ref<sw::Entity>> hide;

  void OnCreate() override;
};

}  // namespace starward
