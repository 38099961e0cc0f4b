/*
 * Turns money and score amounts into label text; money is read from the stats store at start and
 * on refresh, while a score comes from the caller.
 */
#include "game/ui/UpdateMoney.h"

#include <cstdio>

#include "engine/widgets/TextLabel.h"
#include "game/progress/StatsManager.h"

namespace starward {

sw::Ref<UpdateMoney> UpdateMoney::instance;

void UpdateMoney::OnCreate() {
  instance = this;
}

void UpdateMoney::OnStart() {
  DisplayMoney(StatsManager::instance->money);
}

std::string UpdateMoney::MoneyText(std::int32_t value) {
  return "$ " + std::to_string(value);
}

std::string UpdateMoney::ScoreText(std::int32_t value) {
  // "00000000": a negative score keeps its sign ahead of the padded digits.
  char buf[16];
  // Widened before negating, since the lowest 32-bit value has no positive counterpart; -42 gives
  // "-00000042".
  std::snprintf(buf, sizeof buf, value < 0 ? "-%08lld" : "%08lld",
                value < 0 ? -static_cast<long long>(value) : static_cast<long long>(value));
  return buf;
}

void UpdateMoney::DisplayMoney(std::int32_t value) {
  // Without a label the amount is dropped, so one assigned later stays unchanged until the next
  // call.
  if (sw::TextLabel* label = moneyDisplay.Get()) label->text = MoneyText(value);
}

void UpdateMoney::UpdateMoneyDisplay() {
  DisplayMoney(StatsManager::instance->money);
}

void UpdateMoney::DisplayScore(std::int32_t value) {
  if (sw::TextLabel* label = scoreDisplay.Get()) label->text = ScoreText(value);
}

}  // namespace starward
