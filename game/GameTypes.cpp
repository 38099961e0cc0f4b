#include "game/GameTypes.h"

#include "engine/scene/Registry.h"
#include "game/ads/AdsTypes.h"
#include "game/progress/ProgressTypes.h"
#include "game/ui/MoneyDisplayTypes.h"
#include "game/ui/UiTypes.h"

namespace starward {

void RegisterGameTypes(sw::Registry& r) {
  RegisterProgressTypes(r);
  RegisterMoneyDisplayTypes(r);
  RegisterUiTypes(r);
  RegisterAdsTypes(r);
}

}  // namespace starward
