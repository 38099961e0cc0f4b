/*
 * Makes the game's component types known to the scene registry by passing that one registry to
 * each feature's own registration function in turn. A new feature's types reach scene data from
 * here only once its function joins this sequence.
 */
#include "game/GameTypes.h"

#include "engine/scene/Registry.h"
#include "game/ads/AdsTypes.h"
#include "game/fx/FxTypes.h"
#include "game/level/LevelTypes.h"
#include "game/motion/MotionTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/pool/PoolTypes.h"
#include "game/progress/ProgressTypes.h"
#include "game/ui/MoneyDisplayTypes.h"
#include "game/ui/ShopTypes.h"
#include "game/ui/UiTypes.h"

namespace starward {

void RegisterGameTypes(sw::Registry& r) {
  RegisterProgressTypes(r);
  RegisterPoolTypes(r);
  RegisterMotionTypes(r);
  RegisterPlayerTypes(r);
  RegisterMoneyDisplayTypes(r);
  RegisterLevelTypes(r);
  RegisterUiTypes(r);
  RegisterShopTypes(r);
  RegisterAdsTypes(r);
  RegisterFxTypes(r);
}

}  // namespace starward
