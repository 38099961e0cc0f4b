#pragma once

// The end-of-level screen. Each time it is enabled it reveals this run's
// three medals, kill, rescue and untouched, one every 0.5 s of game time,
// and 0.5 s after the last one lets the exit button take clicks. The exit
// shows a regular advert and loads "Menu" through the surviving scene loader;
// the game does not wait for the advert.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"

namespace sw {
class Button;
class TextLabel;
}  // namespace sw

namespace starward {

class GameEnd : public sw::Component {
 public:
  // Scene data. The labels' texts are the scene's; only their colours change here.
  sw::Ref<sw::TextLabel> killText;
  sw::Ref<sw::TextLabel> rescueText;
  sw::Ref<sw::TextLabel> untouchedText;
  sw::Ref<sw::Button> exitButton;
  sw::Color disabledColor;  // a medal not won
  sw::Color enabledColor;   // a medal won

  void OnEnable() override;

  /// Shows a regular advert when the advertising service has one ready.
  void PlayAd();

 private:
  sw::Routine ShowAchievement();
  void BackToMenu();
  void Reveal(sw::TextLabel& label, bool won) const;

  /// Every pause of the reveal: 0.5 s of game time.
  sw::WaitSeconds intervall{0.5f};
  bool exitBound = false;  // BackToMenu is on the exit button's click list
};

}  // namespace starward
