#pragma once

// The game's one contact with the advertising service. A scene may carry a
// configured ads manager; `Instance()` finds it on first use, or makes one
// with the default configuration when the scene has none. The manager belongs
// to its scene, so after a scene change the next `Instance()` looks again.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace starward {

class AdsManager : public sw::Component {
 public:
  /// The registered ads manager: the live one registered earlier, else the first active one in
  /// the loaded scenes, else a new entity "Spawned AdsManager" in the active scene.
  static AdsManager& Instance();
  /// Replaces the registered manager (null clears it).
  static void SetInstance(AdsManager* manager) { instance = manager; }

  /// Shows the regular video placement if the service has it ready, else logs "Ad not ready".
  void ShowRegularAd();
  /// The same with the rewarded video placement; no reward is granted.
  void ShowRewardedAd();

  void OnCreate() override;

  // Config, scene data: read once, at creation and at each show.
  std::string gameID;
  bool testMode = false;
  std::string rewardedvideoPlacementId;
  std::string regularPlacementId;

 private:
  void ShowIfReady(const std::string& placementId);

  static sw::Ref<AdsManager> instance;
};

}  // namespace starward
