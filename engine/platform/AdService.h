#pragma once

// The platform's advertising service as the game sees it: three operations
// and nothing read back. The game never waits for an advert and never learns
// how one ended. A platform installs its implementation in
// `World::GetServices()` under this type; `LocalAdService` is ours.

#include <string_view>

namespace sw {

class World;

class AdService {
 public:
  virtual ~AdService() = default;

  /// Starts the service for the game with this identifier; `testMode` asks for test adverts.
  /// Every ads manager calls it on creation, so it must tolerate repeated calls.
  virtual void Initialize(std::string_view gameId, bool testMode) = 0;
  /// Whether an advert of this placement can be shown now.
  virtual bool IsReady(std::string_view placementId) const = 0;
  /// Asks for an advert of this placement; returns at once.
  virtual void Show(std::string_view placementId) = 0;

  /// The service installed in `world`. When the platform installed none, a headless
  /// `LocalAdService` on the world's real time is installed first, so callers never need to ask.
  static AdService& Of(World& world);
};

}  // namespace sw
