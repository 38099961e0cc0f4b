/*
 * Simulates adverts against a supplied clock, one on screen at a time. Show applies the same
 * readiness test as IsReady; the advert then runs until Update or an outside caller ends it
 * through Close, which sets when that placement is ready again. Requests, closes and readiness
 * questions are logged with time and frame, even from const methods, so the logs are mutable.
 */
#include "engine/platform/LocalAdService.h"

#include <memory>

#include "engine/core/Services.h"
#include "engine/core/World.h"

namespace sw {

LocalAdService& LocalAdService::Install(World& world, Settings settings) {
  // The service lives in the world's services, so the world's time outlives it.
  const TimeState* time = &world.Time();
  auto local = std::make_shared<LocalAdService>([time] { return time->unscaledTime; }, settings);
  local->SetFrameClock([&world] { return static_cast<std::uint64_t>(world.FrameCount()); });
  LocalAdService& service = *local;
  Services& services = world.GetServices();
  if (!services.Find<AdService>()) {
    // The hook looks the service up each frame, so a replacement needs no second hook.
    world.AddPreFrameHook(kPreFrameOrder, [&world] {
      // The cast gives null while another kind of service is installed, and the frame then does
      // nothing here.
      if (auto* ads = dynamic_cast<LocalAdService*>(world.GetServices().Find<AdService>()))
        ads->Update();
    });
  }
  services.Set<AdService>(std::move(local));
  return service;
}

LocalAdService::LocalAdService(std::function<double()> now, Settings settings)
    : now_(std::move(now)), settings_(settings) {}

void LocalAdService::Initialize(std::string_view gameId, bool testMode) {
  double now = Now();
  // Recorded ahead of the guard, so repeated and empty calls show up too, with the test mode they
  // asked for. An empty identifier leaves the service open to a later valid call.
  Record({EventKind::Initialize, std::string(gameId), testMode, now});
  if (initialized_ || gameId.empty()) return;
  initialized_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
  initializedAt_ = now;
}

double LocalAdService::ReadyAt(std::string_view placementId) const {
  for (const Refill& r : refills_)
    if (r.placementId == placementId) return r.readyAt;
  // No entry means no advert of this placement has closed yet: initialised at 10 with a 3 second
  // fill, it is ready from 13.
  return initializedAt_ + settings_.fillSeconds;
}

const char* LocalAdService::KindName(EventKind kind) {
  switch (kind) {
    case EventKind::Initialize:
      return "Initialize";
    case EventKind::Show:
      return "Show";
    case EventKind::Refused:
      return "Refused";
    case EventKind::Close:
      return "Close";
    case EventKind::Ready:
      return "Ready";
  }
  return "?";
}

void LocalAdService::Record(Event e) const {
  if (frame_) e.frame = frame_();
  if (e.kind != EventKind::Ready) events_.push_back(e);
  journal_.push_back(std::move(e));
}

bool LocalAdService::IsReady(std::string_view placementId) const {
  const bool ready = ReadyNow(placementId);
  Event question{EventKind::Ready, std::string(placementId), testMode_, Now()};
  question.ready = ready;
  Record(std::move(question));
  return ready;
}

bool LocalAdService::ReadyNow(std::string_view placementId) const {
  // One advert on screen blocks every placement, in test mode as well.
  if (!initialized_ || placementId.empty() || showing_) return false;
  if (testMode_) return true;
  return Now() >= ReadyAt(placementId);
}

void LocalAdService::Show(std::string_view placementId) {
  double now = Now();
  // Asking ReadyNow instead of IsReady keeps this check out of the journal.
  if (!ReadyNow(placementId)) {
    Record({EventKind::Refused, std::string(placementId), testMode_, now});
    return;
  }
  Record({EventKind::Show, std::string(placementId), testMode_, now});
  showing_ = true;
  shownAt_ = now;
  showingPlacement_ = placementId;
}

double LocalAdService::SecondsLeft() const {
  if (!showing_) return 0;
  const double left = shownAt_ + settings_.countdownSeconds - Now();
  // The frame clock sums frame times; a hair short of the end counts as the end.
  return left > 1e-7 ? left : 0;
}

void LocalAdService::Update() {
  if (showing_ && settings_.closeItself && SecondsLeft() <= 0) Close();
}

void LocalAdService::Close() {
  if (!showing_) return;
  double now = Now();
  Record({EventKind::Close, showingPlacement_, testMode_, now});
  // The refill counts from the close, not the show: closed at 20 with 5 seconds to refill, ready
  // from 25.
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
