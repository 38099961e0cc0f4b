#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace sw {
class TextLabel;
}

namespace starward {

/// The scene's money and score labels; keeps no value of its own.
class UpdateMoney : public sw::Component {
 public:
  /// The scene's display; the last one created wins.
  static sw::Ref<UpdateMoney> instance;

  sw::Ref<sw::TextLabel> moneyDisplay;  // may be unset
  sw::Ref<sw::TextLabel> scoreDisplay;  // may be unset

  void OnCreate() override;
  void OnStart() override;

  /// "$ " followed by the amount.
  void DisplayMoney(std::int32_t value);
  void UpdateMoneyDisplay();
  /// At least eight digits, padded with leading zeros.
  void DisplayScore(std::int32_t value);

  static std::string MoneyText(std::int32_t value);
  static std::string ScoreText(std::int32_t value);
};

}  // namespace starward
