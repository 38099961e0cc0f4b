#include "game/GameTypes.h"

#include "engine/scene/Registry.h"
#include "game/level/LevelTypes.h"
#include "game/pool/PoolTypes.h"
#include "game/progress/ProgressTypes.h"
#include "game/ui/MoneyDisplayTypes.h"

namespace starward {

void RegisterGameTypes(sw::Registry& r) {
  RegisterProgressTypes(r);
  RegisterMoneyDisplayTypes(r);
  RegisterPoolTypes(r);
  RegisterLevelTypes(r);
}

}  // namespace starward
