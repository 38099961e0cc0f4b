#pragma once

// Makes an entity react to the screen's edges: meeting a volume tagged
// "Activator" runs onEnterScreen (each time), leaving one tagged "Deactivator"
// runs onExitScreen. ActivateEnemy, bound in scene data, turns the entity into
// a live enemy.

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace starward {

class Activator : public sw::Component {
 public:
  sw::EventList onEnterScreen;
  sw::EventList onExitScreen;

  void OnTriggerEnter(sw::Collider& other) override;
  void OnTriggerExit(sw::Collider& other) override;

  /// Tags the entity "Enemy", the tag the missiles, shield, laser and bomb
  /// look for, and marks its HealthSystem spawned. Throws `sw::EngineError`
  /// when the entity has no HealthSystem (after the tag is set).
  void ActivateEnemy();
};

}  // namespace starward
