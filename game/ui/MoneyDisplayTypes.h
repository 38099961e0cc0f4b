/*
 * Declares the function that registers UpdateMoney with a scene registry.
 */
#pragma once

namespace sw {
class Registry;
}

namespace starward {

void RegisterMoneyDisplayTypes(sw::Registry& r);

}  // namespace starward
