#pragma once

// The title's word on the daily bonus. When the title starts it claims the
// day's bonus from the profile (never during the attract demo, whose saves go
// elsewhere); when one is paid, `label` reads "Daily bonus +25 coins" for
// `showSeconds` of real time, and is hidden otherwise.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sw {
class TextLabel;
}

namespace starward {

class DailyBonusNotice : public sw::Component {
 public:
  // Scene data.
  sw::Ref<sw::TextLabel> label;
  float showSeconds = 5;

  void OnStart() override;
  void OnFrame() override;

 private:
  float shownFor = -1;  // real seconds the notice has shown; -1 while hidden
};

}  // namespace starward
