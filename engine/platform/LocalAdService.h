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
// Presentation: a shown advert stays on screen over real time. For its first
// `countdownSeconds` it cannot be closed (`SecondsLeft()` counts down); then a
// close control may end it (`Close()`). Headless (`closeItself`, the default)
// nobody is there to tap, so it closes itself as its countdown ends, on the
// frame clock, and runs repeat exactly. A platform that draws the advert and
// its close control installs the service with `closeItself` false. `Update`
// (a pre-frame hook that `Install` adds) moves the countdown on.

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
    double fillSeconds = 3;       // from initialisation to a placement's first advert
    double refillSeconds = 5;     // from an advert's close to that placement's next one
    double countdownSeconds = 5;  // from an advert's show until it can be closed
    bool closeItself = true;      // headless: closes as its countdown ends
  };
  /// Runs before the widgets, so a close control shown this frame takes this frame's touches.
  static constexpr int kPreFrameOrder = 50;

  /// Makes a service on `world`'s real time with its frame clock and its countdown hook, and
  /// installs it as the world's `AdService`.
  static LocalAdService& Install(World& world, Settings settings);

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
  /// Seconds until the advert on screen can be closed: 0 once it can, or when none shows.
  double SecondsLeft() const;
  /// Whether an advert shows and its countdown is over.
  bool CanClose() const { return showing_ && SecondsLeft() <= 0; }
  /// One frame: closes an advert whose countdown is over when it closes itself.
  void Update();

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
  double shownAt_ = 0;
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
