#include "engine/platform/LocalAdService.h"

namespace sw {

LocalAdService::LocalAdService(std::function<double()> now, Settings settings)
    : now_(std::move(now)), settings_(settings) {}

void LocalAdService::Initialize(std::string_view gameId, bool testMode) {
  double now = Now();
  events_.push_back({EventKind::Initialize, std::string(gameId), testMode, now});
  if (initialized_ || gameId.empty()) return;
  initialized_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
  initializedAt_ = now;
}

double LocalAdService::ReadyAt(std::string_view placementId) const {
  for (const Refill& r : refills_)
    if (r.placementId == placementId) return r.readyAt;
  return initializedAt_ + settings_.fillSeconds;
}

bool LocalAdService::IsReady(std::string_view placementId) const {
  if (!initialized_ || placementId.empty() || showing_) return false;
  if (testMode_) return true;
  return Now() >= ReadyAt(placementId);
}

void LocalAdService::Show(std::string_view placementId) {
  double now = Now();
  if (!IsReady(placementId)) {
    events_.push_back({EventKind::Refused, std::string(placementId), testMode_, now});
    return;
  }
  events_.push_back({EventKind::Show, std::string(placementId), testMode_, now});
  showing_ = true;
  showingPlacement_ = placementId;
  if (settings_.closeAtOnce) Close();
}

void LocalAdService::Close() {
  if (!showing_) return;
  double now = Now();
  events_.push_back({EventKind::Close, showingPlacement_, testMode_, now});
  double readyAt = now + settings_.refillSeconds;
  bool known = false;
  for (Refill& r : refills_)
    if (r.placementId == showingPlacement_) {
      r.readyAt = readyAt;
      known = true;
    }
  if (!known) refills_.push_back({showingPlacement_, readyAt});
  showing_ = false;
  showingPlacement_.clear();
}

}  // namespace sw
