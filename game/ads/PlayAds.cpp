/*
 * Passes a button click on to the shared ads manager, looked up at each click.
 */
#include "game/ads/PlayAds.h"

#include "game/ads/AdsManager.h"

namespace starward {

void PlayAds::PlayAd() {
  AdsManager::Instance().ShowRegularAd();
}

}  // namespace starward
