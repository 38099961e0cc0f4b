#include "game/ads/AdsManager.h"

#include "engine/core/World.h"
#include "engine/platform/AdService.h"
#include "engine/platform/LocalAdService.h"
#include "game/ads/AdvertCard.h"

namespace starward {

sw::Ref<AdsManager> AdsManager::instance;

AdsManager& AdsManager::Instance() {
  // Get() yields null once the referenced manager is gone, so a stale reference falls through to a
  // new search.
  if (AdsManager* live = instance.Get()) return *live;
  sw::World& world = sw::World::Current();
  AdsManager* found = world.FindComponent<AdsManager>();
  if (!found) {
    // Its creation runs inside AddComponent, so the service is initialised before we return.
    found = world.CreateEntity("Spawned AdsManager").AddComponent<AdsManager>();
  }
  instance = found;
  return *found;
}

void AdsManager::OnCreate() {
  sw::AdService::Of(GetWorld()).Initialize(gameID, testMode);
}

void AdsManager::ShowRegularAd() {
  ShowIfReady(regularPlacementId);
}

void AdsManager::ShowRewardedAd() {
  ShowIfReady(rewardedvideoPlacementId);
}

void AdsManager::ShowIfReady(const std::string& placementId) {
  sw::AdService& service = sw::AdService::Of(GetWorld());
  if (!service.IsReady(placementId)) {
    GetWorld().GetLog().Info("Ad not ready");
    return;
  }
  // Our own service's advert is ours to draw; another service draws its own.
  AdvertCard* card = nullptr;
  if (dynamic_cast<sw::LocalAdService*>(&service)) card = &AdvertCard::Ensure(GetWorld());
  service.Show(placementId);
  if (card) card->Refresh();
}

}  // namespace starward
