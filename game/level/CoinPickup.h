#pragma once

// Takes in every coin (tagged "Coin") that enters this entity's trigger
// volume: the coin is deactivated, which frees a pooled one for reuse,
// onPickedUp runs, and one unit of money is added to the stats store.

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace starward {

class CoinPickup : public sw::Component {
 public:
  sw::EventList onPickedUp;  // invoked once per coin taken in

  void OnTriggerEnter(sw::Collider& other) override;
};

}  // namespace starward
