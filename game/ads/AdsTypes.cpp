/*
 * Ties the advert components to the names scene data uses. Fields are bound by member pointer, so
 * loaded data can fill them, and operations by method pointer, so they can be called by name.
 */
#include "game/ads/AdsTypes.h"

#include "engine/scene/Registry.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdvertCard.h"
#include "game/ads/PlayAds.h"

namespace starward {

void RegisterAdsTypes(sw::Registry& r) {
  r.Component<AdsManager>("AdsManager")
      .Field("gameID", &AdsManager::gameID)
      .Field("testMode", &AdsManager::testMode)
      .Field("rewardedvideoPlacementId", &AdsManager::rewardedvideoPlacementId)
      .Field("regularPlacementId", &AdsManager::regularPlacementId)
      .Operation("ShowRegularAd", &AdsManager::ShowRegularAd)
      .Operation("ShowRewardedAd", &AdsManager::ShowRewardedAd);
  r.Component<PlayAds>("PlayAds").Operation("PlayAd", &PlayAds::PlayAd);
  // Only the texts are registered. The widget references are not, so OnCreate has to find them
  // again by entity name.
  r.Component<AdvertCard>("AdvertCard")
      .Field("sponsorText", &AdvertCard::sponsorText)
      .Field("titleText", &AdvertCard::titleText)
      .Field("lineText", &AdvertCard::lineText)
      .Field("detailText", &AdvertCard::detailText)
      .Field("countdownText", &AdvertCard::countdownText)
      .Field("closeText", &AdvertCard::closeText);
}

}  // namespace starward
