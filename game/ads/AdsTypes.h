#pragma once

namespace sw {
class Registry;
}

namespace starward {

/// Registers the ad manager and the advert button for scene data.
void RegisterAdsTypes(sw::Registry& r);

}  // namespace starward
