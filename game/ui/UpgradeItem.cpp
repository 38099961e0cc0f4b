#include "game/ui/UpgradeItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/io/Clock.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TextLabel.h"
#include "game/progress/StatsManager.h"
#include "game/ui/DialogManager.h"
#include "game/ui/UpdateMoney.h"

namespace starward {

void UpgradeItem::OnStart() {
  started = true;
  StatsUpgradeInfo& stat = Stat();
  itemNameText->text = itemName;
  ShowLevel(stat);
  if (AtHighestLevel(stat)) return;
  buyButton->onClick.AddListener([self = sw::Ref<UpgradeItem>(this)] {
    if (UpgradeItem* item = self.Get()) item->BuyUpgrade();
  });
  UpdateItemDisplay();
}

void UpgradeItem::OnEnable() {
  // Deactivating the entity ended a running countdown; coming back resumes or finishes it as
  // a visit to the shop would. The first enable comes before the start, which does that.
  if (started) UpdateItemDisplay();
}

void UpgradeItem::UpdateItemDisplay() {
  UpdateMoney::instance->UpdateMoneyDisplay();
  StatsUpgradeInfo& stat = Stat();
  ShowLevel(stat);
  if (AtHighestLevel(stat)) return;
  CheckForUpgradeStatus();
  StatsManager::instance->SaveProgress();
}

void UpgradeItem::CheckForUpgradeStatus() {
  const sw::DateTime* finish = FinishingTime();
  if (!finish) return;
  if (LocalClock().Now() < *finish) {
    if (!isUpgrading) StartRoutine(DoUpgrade());
  } else {
    // Due, also when it fell due while the game was closed.
    IncreaseStat();
  }
}

void UpgradeItem::BuyUpgrade() {
  StatsUpgradeInfo& stat = Stat();
  if (AtHighestLevel(stat)) return;
  if (!CanBuy(stat)) {
    ShowNotEnoughMoney();
    return;
  }
  // A missing duration fails the purchase itself, with its own message; the question can still
  // name the rest.
  const std::optional<std::vector<float>>* times = StatsManager::instance->GetUpgradeTime(statName);
  const auto level = static_cast<size_t>(stat.level);
  const float minutes = times && *times && level < (*times)->size() ? (**times)[level] : -1;
  DialogManager::instance->ShowDialog(
      PurchaseQuestion(statName, stat.level, Price(stat), minutes),
      [self = sw::Ref<UpgradeItem>(this)] {
        if (UpgradeItem* item = self.Get()) item->ConfirmPurchase();
      },
      nullptr, "Yes", "No");
}

void UpgradeItem::ConfirmPurchase() {
  StatsManager& store = *StatsManager::instance;
  StatsUpgradeInfo& stat = Stat();
  // Checked again: a load may have changed the money or the level while the question showed.
  if (AtHighestLevel(stat)) return;
  if (!CanBuy(stat)) {
    ShowNotEnoughMoney();
    return;
  }
  // Everything that can fail is worked out before the money moves, so a data error costs
  // the player nothing.
  const std::int32_t price = Price(stat);
  const sw::DateTime finish = LocalClock().Now().AddMinutes(UpgradeMinutes(stat));
  store.AddMoney(-price);
  store.statsTimer.insert_or_assign(statName, finish);
  // An item that is not active now resumes the countdown when it is enabled again.
  if (IsActiveAndEnabled()) StartRoutine(DoUpgrade());
  store.SaveProgress();
}

sw::Routine UpgradeItem::DoUpgrade() {
  // Clears `isUpgrading` however the routine ends: finished, stopped by IncreaseStat, or
  // stopped by the engine with the entity. A later countdown is left alone.
  struct Running {
    sw::Ref<UpgradeItem> item;
    std::uint32_t run;
    ~Running() {
      if (UpgradeItem* i = item.Get(); i && i->countdownRun == run) i->isUpgrading = false;
    }
  };
  isUpgrading = true;
  const Running running{this, ++countdownRun};

  // The finishing time is looked up anew every frame: a load may move it, or remove it.
  const sw::DateTime* finish = FinishingTime();
  if (!finish) co_return;
  sw::TimeSpan remaining = *finish - LocalClock().Now();
  // The test looks at the span of the previous frame, so the routine ends one frame after
  // the span reaches zero.
  while (remaining.Ticks() > 0) {
    finish = FinishingTime();
    if (!finish) {
      // Cancelled by a load of progress without it: the level stays, the price shows again.
      ShowLevel(Stat());
      co_return;
    }
    remaining = *finish - LocalClock().Now();
    FormatCountdown(remaining, buyText->text);
    co_await sw::NextFrame{};
  }
  isUpgrading = false;
  IncreaseStat();
  // Saved at once: an upgrade that ends while the shop is open would otherwise wait in memory
  // for the next save, and a game closed before it would finish it, and say so, once more.
  StatsManager::instance->SaveProgress();
}

void UpgradeItem::IncreaseStat() {
  StatsUpgradeInfo& stat = Stat();
  stat.level += 1;
  if (isUpgrading) {
    StopAllRoutines();
    isUpgrading = false;
  }
  ShowLevel(stat);
  StatsManager::instance->statsTimer.erase(statName);
  DialogManager::instance->ShowMessage("Finish upgrading " + statName);
}

UpgradeItem::Offer UpgradeItem::CurrentOffer() const {
  StatsManager* store = StatsManager::instance.Get();
  const StatsUpgradeInfo* stat = store ? store->GetStats(statName) : nullptr;
  if (!stat || stat->level < 0 || AtHighestLevel(*stat)) return Offer::Highest;
  if (isUpgrading || store->statsTimer.contains(statName)) return Offer::Pending;
  return store->money >= pricesLevel[static_cast<size_t>(stat->level)] ? Offer::Affordable
                                                                       : Offer::TooDear;
}

float UpgradeItem::PendingProgress() {
  StatsManager* store = StatsManager::instance.Get();
  const sw::DateTime* finish = store ? FinishingTime() : nullptr;
  const StatsUpgradeInfo* stat = store ? store->GetStats(statName) : nullptr;
  if (!finish || !stat) return 0;
  // The purchase stored only the finishing time; the whole span is the level's upgrade time.
  const std::optional<std::vector<float>>* times = store->GetUpgradeTime(statName);
  const auto level = static_cast<size_t>(stat->level);
  if (!times || !*times || stat->level < 0 || level >= (*times)->size()) return 1;
  const double whole = static_cast<double>((**times)[level]) * 60;
  const double left = (*finish - LocalClock().Now()).TotalSeconds();
  if (!(whole > 0) || left <= 0) return 1;
  return static_cast<float>(std::clamp(1 - left / whole, 0.0, 1.0));
}

void UpgradeItem::FormatCountdown(sw::TimeSpan remaining, std::string& out) {
  // Written into the label's own string: no allocation in the frames of a countdown.
  char buf[32];
  const long long hours = remaining.Ticks() / sw::TimeSpan(1, 0, 0).Ticks();
  int n = 0;
  if (remaining.Ticks() <= 0)
    n = std::snprintf(buf, sizeof buf, "00:00");
  else if (hours > 0)
    n = std::snprintf(buf, sizeof buf, "%lld:%02d:%02d", hours, remaining.Minutes(),
                      remaining.Seconds());
  else
    n = std::snprintf(buf, sizeof buf, "%02d:%02d", remaining.Minutes(), remaining.Seconds());
  out.assign(buf, static_cast<size_t>(n));
}

std::string UpgradeItem::DurationText(float minutes) {
  const long long total = minutes > 0 ? std::llround(static_cast<double>(minutes) * 60) : 0;
  if (total <= 0) return "no time";
  std::string text;
  auto part = [&text](long long value, const char* unit) {
    if (value == 0) return;
    if (!text.empty()) text += ' ';
    text += std::to_string(value) + ' ' + unit;
  };
  part(total / 3600, "h");
  part(total / 60 % 60, "min");
  part(total % 60, "s");
  return text;
}

std::string UpgradeItem::PurchaseQuestion(const std::string& statName, std::int64_t level,
                                          std::int32_t price, float minutes) {
  std::string text = "Upgrade " + statName + " to level " + std::to_string(level + 1) + " for " +
                     std::to_string(price) + (price == 1 ? " coin?" : " coins?");
  if (minutes >= 0) text += " It takes " + DurationText(minutes) + ".";
  return text;
}

const sw::DateTime* UpgradeItem::FinishingTime() const {
  const auto& timers = StatsManager::instance->statsTimer;
  auto it = timers.find(statName);
  return it == timers.end() ? nullptr : &it->second;
}

StatsUpgradeInfo& UpgradeItem::Stat() {
  StatsUpgradeInfo* stat = StatsManager::instance->GetStats(statName);
  if (!stat) throw std::invalid_argument("the stats store has no statistic \"" + statName + "\"");
  return *stat;
}

bool UpgradeItem::AtHighestLevel(const StatsUpgradeInfo& stat) const {
  // A level beyond the prices (a save from a longer table) counts as the highest too.
  return stat.level >= static_cast<std::int64_t>(pricesLevel.size());
}

std::int32_t UpgradeItem::Price(const StatsUpgradeInfo& stat) const {
  if (stat.level < 0 || AtHighestLevel(stat))
    throw std::out_of_range("\"" + statName + "\" at level " + std::to_string(stat.level) +
                            " has no price among " + std::to_string(pricesLevel.size()));
  return pricesLevel[static_cast<size_t>(stat.level)];
}

float UpgradeItem::UpgradeMinutes(const StatsUpgradeInfo& stat) const {
  const std::optional<std::vector<float>>* times = StatsManager::instance->GetUpgradeTime(statName);
  if (!times || !*times || stat.level < 0 || static_cast<size_t>(stat.level) >= (*times)->size())
    throw std::out_of_range("\"" + statName + "\" has no upgrade time for level " +
                            std::to_string(stat.level));
  return (**times)[static_cast<size_t>(stat.level)];
}

bool UpgradeItem::CanBuy(const StatsUpgradeInfo& stat) const {
  const StatsManager& store = *StatsManager::instance;
  return store.money >= Price(stat) && !isUpgrading && !store.statsTimer.contains(statName);
}

void UpgradeItem::ShowNotEnoughMoney() {
  // The same message serves a running countdown.
  DialogManager::instance->ShowMessage("You don't have enough money to upgrade " + statName);
}

void UpgradeItem::ShowLevel(const StatsUpgradeInfo& stat) {
  itemLevelBar->SetValue(static_cast<float>(stat.level));
  buyText->text = AtHighestLevel(stat) ? "MAX" : std::to_string(Price(stat));
}

const sw::Clock& UpgradeItem::LocalClock() {
  // The platform installs the device clock (tests a manual one); without one, the system's.
  static const sw::SystemClock systemClock;
  const sw::Clock* clock = GetWorld().GetServices().Find<sw::Clock>();
  return clock ? *clock : systemClock;
}

}  // namespace starward
