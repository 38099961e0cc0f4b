#pragma once

// Sends a diving enemy down the side of the screen the ship is on. Each time
// its entity is enabled (a wave releases it), the node path of its `NodeMove`
// is the authored one when the ship is on the side the path ends on, and the
// authored one mirrored about x = 0 when the ship is on the other side. A path
// that ends near the middle, or a ship near the middle, keeps the authored
// path. It must come before the `NodeMove` on its entity, whose enable reads
// the nodes.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vec3.h"

namespace sw {
class Entity;
}

namespace starward {

class NodeMove;

class DiveAtShipSide : public sw::Component {
 public:
  /// Scene data: world units off the middle within which a path's end, or the ship, counts as
  /// being in the middle.
  float middle = 1;

  /// Keeps the authored nodes of the entity's NodeMove.
  void OnCreate() override;
  /// Reserves the room OnCreate's keeping fills, for a copy prepared at load.
  void OnPrepare() override;
  void OnEnable() override;

 private:
  std::vector<sw::Vec3> authored;
  sw::Ref<sw::Entity> ship;  // found at the first release, again only once it is gone
};

}  // namespace starward
