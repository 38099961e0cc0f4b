/*
 * Binds two fields and three operations of UpdateMoney to the names scene data uses for them. The
 * quoted names are separate from the C++ ones, so renaming a member must leave its string alone.
 */
#include "game/ui/MoneyDisplayTypes.h"

#include "engine/scene/Registry.h"
#include "engine/widgets/TextLabel.h"
#include "game/ui/UpdateMoney.h"

namespace starward {

void RegisterMoneyDisplayTypes(sw::Registry& r) {
  r.Component<UpdateMoney>("UpdateMoney")
      .Field("moneyDisplay", &UpdateMoney::moneyDisplay)
      .Field("scoreDisplay", &UpdateMoney::scoreDisplay)
      .Operation("DisplayMoney", &UpdateMoney::DisplayMoney)
      .Operation("UpdateMoneyDisplay", &UpdateMoney::UpdateMoneyDisplay)
      .Operation("DisplayScore", &UpdateMoney::DisplayScore);
}

}  // namespace starward
