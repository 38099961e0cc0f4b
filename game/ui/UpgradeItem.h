#pragma once

// One statistic's entry in the upgrade shop. A purchase takes the price at
// once and starts a countdown on the local wall clock; the level rises by one
// when it ends. The finishing time lives in the store's `statsTimer` and is
// saved with the purchase, so the countdown goes on while the game is closed:
// the next display refresh resumes it, or finishes it when it fell due.
//
// The `statsTimer` entry is the single source of truth for a pending upgrade:
// the countdown routine reads it every frame, `CheckForUpgradeStatus` acts on
// it, and the save file keeps it. `isUpgrading` only guards against a second
// routine for the same item.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/io/TimeSpan.h"

namespace sw {
class Button;
class Clock;
class DateTime;
class Slider;
class TextLabel;
}  // namespace sw

namespace starward {

struct StatsUpgradeInfo;

class UpgradeItem : public sw::Component {
 public:
  /// What the buy button offers at this moment, for its looks.
  enum class Offer : std::uint8_t {
    Highest,     // at the highest level: nothing more to buy
    Pending,     // an upgrade is bought and runs, or is due
    Affordable,  // the money covers the next level
    TooDear,     // it does not
  };

  // "Upgrade Menu Objects", scene data.
  std::string statName;  // names the store's `stats` entry and `statsTimer` key
  std::string itemName;  // shown on the item
  sw::Ref<sw::TextLabel> itemNameText;
  sw::Ref<sw::TextLabel> buyText;  // the next price, "MAX" or the countdown
  sw::Ref<sw::Slider> itemLevelBar;
  sw::Ref<sw::Button> buyButton;
  // "Item Prices Setup", scene data.
  /// Element L is the price of the upgrade from level L; the length is the highest level.
  std::vector<std::int32_t> pricesLevel;

  void OnStart() override;
  void OnEnable() override;

  /// The buy button's action: asks to confirm a purchase, or says why there is none.
  void BuyUpgrade();
  /// Refreshes the item, finishes or resumes a pending upgrade and saves the progress.
  void UpdateItemDisplay();
  /// Starts the countdown for a pending upgrade, or finishes one that is due.
  void CheckForUpgradeStatus();

  /// A time left as "MM:SS", or "H:MM:SS" from an hour on (the hours in total, days included);
  /// a span at or below zero shows "00:00".
  static void FormatCountdown(sw::TimeSpan remaining, std::string& out);
  /// An upgrade's duration for the purchase question: "30 s", "5 min", "1 h 30 min", "2 h";
  /// rounded to the second; "no time" for none.
  static std::string DurationText(float minutes);
  /// The purchase question for the upgrade from `level`: "Upgrade Shield to level 2 for 100
  /// coins? It takes 5 min.", without its last sentence when the duration is unknown (< 0).
  static std::string PurchaseQuestion(const std::string& statName, std::int64_t level,
                                      std::int32_t price, float minutes);

  /// Whether the item's countdown is running.
  bool IsUpgrading() const { return isUpgrading; }

  /// The offer now; an item whose statistic the store lacks offers nothing (`Highest`).
  Offer CurrentOffer() const;
  /// How much of the pending upgrade's time has passed, 0 to 1; 0 when none is pending, 1 for
  /// an upgrade without a duration or one already due.
  float PendingProgress();

 private:
  sw::Routine DoUpgrade();
  void IncreaseStat();
  void ConfirmPurchase();

  /// The store's entry for `statName`, looked up at each use: a load replaces the entries,
  /// and an item that missed the refresh would otherwise change a discarded one.
  StatsUpgradeInfo& Stat();
  /// The pending upgrade's finishing time in the store, or null when none is pending.
  const sw::DateTime* FinishingTime() const;
  bool AtHighestLevel(const StatsUpgradeInfo& stat) const;
  /// The price of the upgrade from the stat's level; throws for a level without one.
  std::int32_t Price(const StatsUpgradeInfo& stat) const;
  /// Shows the level on the bar and the next price or "MAX" on the label.
  void ShowLevel(const StatsUpgradeInfo& stat);
  /// The minutes of the upgrade from the stat's level; throws when the store has none.
  float UpgradeMinutes(const StatsUpgradeInfo& stat) const;
  /// Whether a purchase may go ahead: the money covers the price and no upgrade is pending.
  bool CanBuy(const StatsUpgradeInfo& stat) const;
  void ShowNotEnoughMoney();
  const sw::Clock& LocalClock();

  /// True exactly while a countdown routine of this item exists: the routine clears it when it
  /// ends in any way, also when the engine stops it with the entity.
  bool isUpgrading = false;
  std::uint32_t countdownRun = 0;  // tells the live countdown from an earlier, ended one
  bool started = false;
};

}  // namespace starward
