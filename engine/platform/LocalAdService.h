#pragma once

// Our own advertising service: no network, adverts are local interstitials.
//
// Readiness (docs/ads.md): nothing is ready before the service has been
// initialised with a non-empty game identifier, nor for an empty placement
// identifier, nor while an advert is showing. In test mode every placement is
// ready otherwise. Outside it, a placement fills `fillSeconds` after the
// initialisation and refills `refillSeconds` after each of its adverts closes.
// Only the first initialisation with a game identifier counts; later calls are
// recorded and change nothing, as an advertising library initialises once per
// process.
//
// Presentation: headless, a shown advert closes at once. A renderer that draws
// the interstitial while `IsShowing()` constructs the service with
// `closeAtOnce` false and calls `Close()` from its close control.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AdService.h"

namespace sw {

class LocalAdService final : public AdService {
 public:
  struct Settings {
    double fillSeconds = 3;    // from initialisation to a placement's first advert
    double refillSeconds = 5;  // from an advert's close to that placement's next one
    bool closeAtOnce = true;   // headless: no interstitial to wait for
  };

  enum class EventKind { Initialize, Show, Refused, Close, Ready };
  /// One call or happening, in the order they came; for tests and the headless runner. Ready,
  /// a readiness question with its answer, is kept in the journal only.
  struct Event {
    EventKind kind;
    std::string id;  // game identifier for Initialize, else the placement
    bool testMode = false;
    double time = 0;          // seconds on the service's clock
    std::uint64_t frame = 0;  // on the frame clock, when one is set
    bool ready = false;       // the answer, for Ready
  };
  /// "Initialize", "Show", "Refused", "Close", "Ready".
  static const char* KindName(EventKind kind);

  /// `now` gives the service's clock in seconds (real time; it must never go back).
  explicit LocalAdService(std::function<double()> now) : LocalAdService(std::move(now), {}) {}
  LocalAdService(std::function<double()> now, Settings settings);

  void Initialize(std::string_view gameId, bool testMode) override;
  bool IsReady(std::string_view placementId) const override;
  /// Shows the placement if it is ready; otherwise the request is recorded as refused.
  void Show(std::string_view placementId) override;

  bool IsInitialized() const { return initialized_; }
  const std::string& GameId() const { return gameId_; }
  bool TestMode() const { return testMode_; }
  bool IsShowing() const { return showing_; }
  /// The placement on screen; empty when none.
  const std::string& ShowingPlacement() const { return showingPlacement_; }
  /// Ends the advert on screen (the interstitial's close control); nothing when none shows.
  void Close();

  const std::vector<Event>& Events() const { return events_; }
  /// Every event and readiness question in order, for state dumps.
  const std::vector<Event>& Journal() const { return journal_; }
  /// Gives each event the frame it happened in.
  void SetFrameClock(std::function<std::uint64_t()> frame) { frame_ = std::move(frame); }

 private:
  double Now() const { return now_(); }
  /// The time from which a placement is ready, outside test mode.
  double ReadyAt(std::string_view placementId) const;

  void Record(Event e) const;

  std::function<double()> now_;
  std::function<std::uint64_t()> frame_;
  Settings settings_;
  bool initialized_ = false;
  std::string gameId_;
  bool testMode_ = false;
  double initializedAt_ = 0;
  bool showing_ = false;
  std::string showingPlacement_;
  struct Refill {
    std::string placementId;
    double readyAt;
  };
  std::vector<Refill> refills_;  // one per placement that has closed an advert
  bool ReadyNow(std::string_view placementId) const;

  mutable std::vector<Event> events_;
  mutable std::vector<Event> journal_;  // readiness questions are recorded too
};

}  // namespace sw
