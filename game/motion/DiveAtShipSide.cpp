#include "game/motion/DiveAtShipSide.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "game/motion/NodeMove.h"

namespace starward {

void DiveAtShipSide::OnCreate() {
  if (const NodeMove* move = GetComponent<NodeMove>()) authored = move->nodes;
}

void DiveAtShipSide::OnPrepare() {
  if (const NodeMove* move = GetComponent<NodeMove>()) authored.reserve(move->nodes.size());
}

void DiveAtShipSide::OnEnable() {
  NodeMove* move = GetComponent<NodeMove>();
  if (!move || authored.empty()) return;
  // Assigned in place: the capacity is the authored list's, so a release allocates nothing.
  move->nodes.assign(authored.begin(), authored.end());
  const float end = authored.back().x;
  if (std::fabs(end) < middle) return;
  // A walk over the scene, so once per rammer rather than at each of its releases.
  if (!ship || !ship->ActiveInHierarchy()) ship = GetWorld().FindWithTag("Player");
  if (!ship) return;
  const float shipX = ship->Position().x;
  if (std::fabs(shipX) < middle || (shipX > 0) == (end > 0)) return;
  for (sw::Vec3& node : move->nodes) node.x = -node.x;
}

}  // namespace starward
