#include "game/progress/StatsManager.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "game/progress/SaveData.h"
#include "game/progress/SaveDataCodec.h"
#include "game/ui/LevelMenu.h"
#include "game/ui/UpdateMoney.h"
#include "game/ui/UpgradeItem.h"

namespace starward {

sw::Ref<StatsManager> StatsManager::instance;

void StatsManager::OnCreate() {
  if (instance && instance.Get() != this) {
    // A scene loaded again brings a second store: the first one stays in force.
    GetWorld().Destroy(GetEntity());
    return;
  }
  instance = this;
  GetWorld().KeepAcrossScenes(GetEntity());
  // Loaded at creation, not at start: the first scene's components read their statistics as
  // they are enabled (the ship's health), and every enable comes before the first start.
  LoadProgress();
}

void StatsManager::OnStart() {
  // The items and level entries of the first scene exist and are enabled only now.
  if (instance.Get() == this) UpdateItemDisplay();
}

void StatsManager::AddMoney(std::int32_t value) {
  // A save can hold any 32-bit amount; stop at the limits rather than wrap.
  const std::int64_t sum = std::int64_t{money} + value;
  money = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  if (UpdateMoney::instance) UpdateMoney::instance->DisplayMoney(money);
}

const StatsUpgradeInfo* StatsManager::Find(std::string_view statName) const {
  // The first entry with the name wins; later duplicates are never reached.
  for (const StatsUpgradeInfo& info : stats)
    if (!info.isNull && info.name == statName) return &info;
  return nullptr;
}

size_t StatsManager::CheckedIndex(const StatsUpgradeInfo& info, size_t size) {
  if (info.level < 1 || static_cast<size_t>(info.level) > size)
    throw std::out_of_range("level " + std::to_string(info.level) + " of \"" + info.name +
                            "\" is outside its value list of " + std::to_string(size));
  return static_cast<size_t>(info.level - 1);
}

const std::optional<std::vector<float>>* StatsManager::GetUpgradeTime(
    std::string_view statName) const {
  const StatsUpgradeInfo* info = Find(statName);
  return info ? &info->upgrdeTime : nullptr;
}

StatsUpgradeInfo* StatsManager::GetStats(std::string_view statName) {
  return const_cast<StatsUpgradeInfo*>(Find(statName));
}

void StatsManager::AddMedals(const std::string& levelName, std::shared_ptr<Medals> medal) {
  auto it = achievementList.find(levelName);
  if (it == achievementList.end() || it->second == nullptr) {
    // A null record (from a save file) is no medals stored.
    achievementList.insert_or_assign(levelName, std::move(medal));
    return;
  }
  const Medals& stored = *it->second;
  auto merged = std::make_shared<Medals>();
  merged->kill = medal->kill || stored.kill;
  merged->rescue = medal->rescue || stored.rescue;
  merged->untouched = medal->untouched || stored.untouched;
  it->second = std::move(merged);
}

void StatsManager::SaveProgress() {
  SaveData data;
  data.lives = lives;
  data.money = money;
  data.achievementList = achievementList;
  for (const auto& [name, time] : statsTimer)
    data.statsTimer.emplace(name, static_cast<std::int64_t>(time.ToRawBinary()));
  data.levelCompleted = levelCompleted;
  data.stats = stats;
  SaveSystem::Save(std::move(data));
}

void StatsManager::LoadProgress() {
  std::optional<SaveData> data = SaveSystem::Load<SaveData>();
  if (!data) return;
  // Convert everything before touching the store, so a bad value leaves it whole.
  std::map<std::string, sw::DateTime> timers;
  for (const auto& [name, raw] : data->statsTimer)
    timers.emplace(name, sw::DateTime::FromRawBinary(static_cast<std::uint64_t>(raw)));
  lives = data->lives;
  money = data->money;
  achievementList = std::move(data->achievementList);
  statsTimer = std::move(timers);
  levelCompleted = std::move(data->levelCompleted);
  stats = std::move(data->stats);
  UpdateItemDisplay();
}

void StatsManager::UpdateItemDisplay() {
  // Collected first: a refresh may show a dialog, which changes what is active. Inactive
  // items and entries refresh themselves when they start. Each refresh fails on its own, so
  // one broken item leaves the others refreshed.
  sw::World& world = GetWorld();
  std::vector<UpgradeItem*> items;
  world.FindComponents(items);
  for (UpgradeItem* item : items)
    if (item->IsActiveAndEnabled())
      world.Guard(*item, "UpdateItemDisplay", [item] { item->UpdateItemDisplay(); });
  std::vector<LevelMenu*> menus;
  world.FindComponents(menus);
  for (LevelMenu* menu : menus)
    if (menu->IsActiveAndEnabled())
      world.Guard(*menu, "UpdateMenu", [menu] { menu->UpdateMenu(); });
}

}  // namespace starward
