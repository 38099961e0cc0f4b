#pragma once

// Moves an entity by a fixed offset of its local position over a set time:
// forwards from where it stands, or in reverse (jump out by the offset, then
// glide back to where it stood at start). The speed is fixed by the offset and
// the duration, not by the distance left, so a forward move of the full offset
// takes `duration` seconds.

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec3.h"

namespace starward {

class AutoMove : public sw::Component {
 public:
  // Scene data.
  /// Offset of a move, in local-position units (the parent's space).
  sw::Vec3 moveOffeset;
  /// Start a move at start, in the direction given by `reverse`.
  bool onStart = false;
  bool reverse = false;
  /// Seconds of game time a move of the length of `moveOffeset` takes; not negative.
  float duration = 0;
  /// Invoked when a move begins (after a reverse move's jump).
  sw::EventList onStartMove;
  /// Invoked when a move arrives; not for a move stopped by disable.
  sw::EventList onMoveDone;

  /// Starts a move in the given direction; a move already running goes on beside it.
  void Move(bool reverse);
  /// One move; `time` is the duration to use.
  sw::Routine StartMove(bool reverse, float time);

  void OnStart() override;
  void OnDisable() override;

 private:
  /// Local position at which the current move ends (shared by moves running together).
  sw::Vec3 targetPos;
  /// Local position at start; the end of every reverse move.
  sw::Vec3 initialPos;
  /// Length of `moveOffeset` at start.
  float moveDistance = 0;
};

}  // namespace starward
