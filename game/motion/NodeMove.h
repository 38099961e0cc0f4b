#pragma once

// Flies an entity along a smooth path through designer-placed nodes.
//
// Nodes at indices 0, 3, 6, ... lie on the curve and the two between each such
// pair are the control points of a cubic Bezier segment; the first segment
// starts where the entity stands, not at node 0. Each enable samples the curve
// once into a point list held in the reference entity's space (the entity's
// parent), then a walk routine moves the entity's local position towards one
// point after the other, one step per frame, optionally turning it along its
// heading with a roll that grows with the change of heading.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace sw {
class Entity;
}

namespace starward {

class NodeMove : public sw::Component {
 public:
  // Scene data.
  /// Units of the reference entity's local space per second of game time.
  float speed = 2;
  /// Slerp factor per second of game time.
  float rotateSpeed = 2;
  /// Degrees of roll per whole degree of heading change.
  float bankingValue = 5;
  bool rotateObject = false;
  bool loopMove = false;
  /// Index into `nodes` of the node a looping walk returns to.
  int32_t loopToNode = 0;
  /// World-space points; read at each enable.
  std::vector<sw::Vec3> nodes;

  /// Samples per Bezier segment; t = 1 is never sampled.
  static constexpr int32_t CURVE_SEGMENT = 20;

  // Run-time state, not scene data.
  /// Index into the sampled path that a looping walk returns to; set by `GetCurveNodes`.
  int32_t realLoopNode = 0;
  /// The reference entity, set by `GetCurveNodes`: the entity's parent, or
  /// unset for an entity without one, whose path is held in world space.
  sw::Ref<sw::Entity> parent;
  /// Game time (scaled seconds) after which the next heading refresh may happen.
  float nextAngleGrab = 0;
  /// World rotation the entity turns towards; all four components stay 0 until
  /// the first heading refresh that finds a direction. Kept across enables.
  sw::Quat rotation{0, 0, 0, 0};

  /// Samples the path from the entity's current position and the nodes, in the
  /// reference entity's space, into `path` (emptied first; 1 point, or 2 + 20
  /// per segment); sets `parent` and `realLoopNode`. Allocates only when `path`
  /// lacks the room.
  void GetCurveNodes(std::vector<sw::Vec3>& path);
  /// The same, into a new list.
  std::vector<sw::Vec3> GetCurveNodes();
  /// The cubic Bezier point at t, evaluated in single precision in a fixed
  /// order, so that a replay samples the same path bit for bit.
  static sw::Vec3 CalculateBezierPath(sw::Vec3 p0, sw::Vec3 p1, sw::Vec3 p2, sw::Vec3 p3, float t);
  /// The walk: builds the path at its first step, then one step per frame.
  /// One walk at a time: a new one resamples the path an earlier one follows.
  sw::Routine StartMove();

  void OnPrepare() override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Debug drawing of the walked path and the nodes, when switched on.
  void OnLateFrame() override;

 private:
  sw::Vec3 ToPathSpace(sw::Vec3 world) const;
  sw::Vec3 FromPathSpace(sw::Vec3 point) const;
  /// Heading refresh (at most every 0.5 s of game time) and one slerp step.
  void Turn(sw::Vec3 target, float& oldAngle);

  /// The walk's path, also drawn for debugging; its room, reserved when a copy
  /// is prepared at load, is reused by later walks.
  std::vector<sw::Vec3> path_;
};

}  // namespace starward
