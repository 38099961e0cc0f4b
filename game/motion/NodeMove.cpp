// Path layout: [start, start, segment 0 at t = 0, 0.05, ..., 0.95, segment 1 at
// t = 0, ...]. The start point enters twice (once on its own and once as the
// first segment's t = 0 sample, which equals it), and t = 1 is never sampled:
// a segment's end enters only as the next segment's t = 0, so the path stops at
// t = 0.95 of the last segment. Samples are computed in single precision in a
// fixed order, so that a replay samples the same path bit for bit.
//
// The walk compares the entity's local position with path points directly,
// which is why the path lives in the parent's space: it goes with the parent
// when the parent moves. A root entity's local space is the world.
#include "game/motion/NodeMove.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/MathHelpers.h"
#include "engine/render/DebugDraw.h"

namespace starward {

namespace {

// Arrival at a path point: squared distance below this (distance below 0.1).
constexpr float kArrivalSqr = 0.01f;
// A heading is taken only from a direction longer than 0.1.
constexpr float kMinHeadingSqr = 0.01f;
constexpr float kHeadingRefreshSeconds = 0.5f;
// Largest heading change, in degrees, that counts towards the roll.
constexpr float kMaxHeadingDelta = 10.0f;

constexpr sw::Color kPathColor{0, 1, 0, 1};
constexpr sw::Color kNodeColor{1, 0.92156863f, 0.015686275f, 0.5f};

// The loop point, checked: one outside the path would index past the list.
int32_t LoopTarget(int32_t realLoopNode, int32_t loopToNode, int32_t last) {
  if (realLoopNode >= 0 && realLoopNode <= last) return realLoopNode;
  throw std::out_of_range("loopToNode " + std::to_string(loopToNode) + " gives loop point " +
                          std::to_string(realLoopNode) + ", outside the path of " +
                          std::to_string(last + 1) + " points");
}

bool IsUnset(sw::Quat q) {
  return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0;
}

}  // namespace

sw::Vec3 NodeMove::ToPathSpace(sw::Vec3 world) const {
  const sw::Entity* reference = parent.Get();
  return reference ? reference->InverseTransformPoint(world) : world;
}

sw::Vec3 NodeMove::FromPathSpace(sw::Vec3 point) const {
  const sw::Entity* reference = parent.Get();
  return reference ? reference->TransformPoint(point) : point;
}

sw::Vec3 NodeMove::CalculateBezierPath(sw::Vec3 p0, sw::Vec3 p1, sw::Vec3 p2, sw::Vec3 p3,
                                       float t) {
  const float u = 1.0f - t;
  const float a = std::pow(u, 3.0f);
  const float b = ((u * u) * 3.0f) * t;
  const float c = (t * t) * (u * 3.0f);
  const float d = std::pow(t, 3.0f);
  return ((p0 * a + p1 * b) + p2 * c) + p3 * d;
}

namespace {
size_t SampledPoints(size_t nodeCount) {
  const size_t segments = nodeCount >= 4 ? (nodeCount - 1) / 3 : 0;
  return segments > 0 ? 2 + NodeMove::CURVE_SEGMENT * segments : 1;
}
}  // namespace

void NodeMove::GetCurveNodes(std::vector<sw::Vec3>& result) {
  parent.Reset(GetEntity().Parent());
  const sw::Vec3 start = ToPathSpace(GetEntity().Position());

  const int32_t nodeCount = static_cast<int32_t>(nodes.size());
  result.clear();
  result.reserve(SampledPoints(nodes.size()));
  result.push_back(start);

  for (int32_t g = 0; g < nodeCount - 3; g += 3) {
    sw::Vec3 p0 = ToPathSpace(nodes[g]);
    const sw::Vec3 p1 = ToPathSpace(nodes[g + 1]);
    const sw::Vec3 p2 = ToPathSpace(nodes[g + 2]);
    const sw::Vec3 p3 = ToPathSpace(nodes[g + 3]);
    if (g == 0) {
      // The first segment begins where the entity stands; node 0 is never a position.
      p0 = ToPathSpace(GetEntity().Position());
      result.push_back(CalculateBezierPath(p0, p1, p2, p3, 0.0f));
    }
    for (int32_t j = 0; j < CURVE_SEGMENT; ++j) {
      const float t = static_cast<float>(j) / static_cast<float>(CURVE_SEGMENT);
      result.push_back(CalculateBezierPath(p0, p1, p2, p3, t));
    }
  }

  // Proportional to the node's index, not the node's own sample: designers'
  // loop points were placed against this mapping.
  if (nodeCount == 0) {
    realLoopNode = 0;
  } else {
    const float fraction = static_cast<float>(loopToNode) / static_cast<float>(nodeCount);
    const float scaled = fraction * static_cast<float>(result.size());
    // Clamped only so that absurd values convert safely; the walk rejects them.
    realLoopNode = static_cast<int32_t>(std::clamp(scaled, -2e9f, 2e9f));
  }
}

void NodeMove::Turn(sw::Vec3 target, float& oldAngle) {
  sw::Entity& entity = GetEntity();
  const float now = static_cast<float>(Time().time);
  if (now > nextAngleGrab) {
    nextAngleGrab = now + kHeadingRefreshSeconds;
    const sw::Vec3 dir = target - entity.LocalPosition();
    if (dir.SqrLength() > kMinHeadingSqr) rotation = sw::rotationLookingAlong(dir);
    // The yaw difference is deliberately not wrapped: crossing 0/360 clamps to
    // a full roll the other way. Ceiling makes any small right turn count as 1.
    const float yaw = sw::eulerAnglesOf(rotation).y;
    const float delta = std::ceil(std::clamp(yaw - oldAngle, -kMaxHeadingDelta, kMaxHeadingDelta));
    // Roll about the entity's own forward axis, applied after the heading.
    rotation = rotation * sw::eulerRotation(0, 0, -(delta * bankingValue));
    oldAngle = sw::eulerAnglesOf(rotation).y;
  }
  // All zeros is no rotation at all; until a heading has been found the
  // entity keeps the rotation it has.
  if (IsUnset(rotation)) return;
  entity.SetRotation(sw::slerpClamped(entity.Rotation(), rotation, rotateSpeed * Time().deltaTime));
}

std::vector<sw::Vec3> NodeMove::GetCurveNodes() {
  std::vector<sw::Vec3> path;
  GetCurveNodes(path);
  return path;
}

sw::Routine NodeMove::StartMove() {
  float oldAngle = 0;
  int32_t posID = 0;
  GetCurveNodes(path_);
  const std::vector<sw::Vec3>& path = path_;
  const int32_t last = static_cast<int32_t>(path.size()) - 1;

  sw::Entity& entity = GetEntity();
  for (;;) {
    if (!loopMove && posID >= last) co_return;
    sw::Vec3 position = entity.LocalPosition();
    if ((position - path[posID]).SqrLength() < kArrivalSqr) {
      if (posID < last)
        ++posID;
      else if (loopMove)
        posID = LoopTarget(realLoopNode, loopToNode, last);
    }
    position = sw::stepTowards(position, path[posID], speed * Time().deltaTime);
    entity.SetLocalPosition(position);
    if (rotateObject) Turn(path[posID], oldAngle);
    co_await sw::NextFrame{};
  }
}

void NodeMove::OnPrepare() {
  OnCreate();
}

void NodeMove::OnCreate() {
  path_.reserve(SampledPoints(nodes.size()));
}

void NodeMove::OnEnable() {
  StartRoutine(StartMove());
  parent.Reset(GetEntity().Parent());
}

void NodeMove::OnDisable() {
  StopAllRoutines();
}

void NodeMove::OnLateFrame() {
  // Looked up, not installed: a world without debug drawing gets none.
  sw::DebugDraw* lines = GetWorld().GetServices().Find<sw::DebugDraw>();
  if (!lines || !lines->Enabled()) return;
  // The path the walk follows, carried along with its reference entity.
  for (size_t i = 1; i < path_.size(); ++i)
    lines->Line(FromPathSpace(path_[i - 1]), FromPathSpace(path_[i]), kPathColor);
  for (size_t i = 1; i < nodes.size(); ++i) lines->Line(nodes[i - 1], nodes[i], kNodeColor);
}

}  // namespace starward
