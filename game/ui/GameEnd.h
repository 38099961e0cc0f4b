#pragma once

// The end-of-level screen. Each time it is enabled it writes this run's
// figures from the level's manager (score, kills out of enemies, rescues,
// coins picked up, the level's best score, the coins the run paid for medals
// and a first clear), then reveals the three medals, kill, rescue and
// untouched, one every 0.5 s of game time, marking those earned for the
// first time, and 0.5 s after the last one lets its buttons take clicks:
// Retry loads this level again, Next the level whose number follows (shown
// only when it exists and is open: this level completed), Levels the menu on
// its level list. Each shows a regular advert and goes on through the
// surviving scene loader; the game does not wait for the advert. Every
// figure and button but the exit (Levels) is optional scene data. A run that
// judges no medals (endless waves) hides the medal rows and their title, shows
// the wave the run reached in place of the rescues, and opens its buttons
// 0.5 s after it shows.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"

namespace sw {
class Button;
class Entity;
class TextLabel;
}  // namespace sw

namespace starward {

class GameEnd : public sw::Component {
 public:
  // Scene data. The medal labels' texts are the scene's; only their colours change here.
  sw::Ref<sw::TextLabel> killText;
  sw::Ref<sw::TextLabel> rescueText;
  sw::Ref<sw::TextLabel> untouchedText;
  /// Shown beside a medal earned on this level for the first time.
  sw::Ref<sw::Entity> killNew;
  sw::Ref<sw::Entity> rescueNew;
  sw::Ref<sw::Entity> untouchedNew;
  /// "SCORE 1234", "KILLS 40 / 42", "RESCUES 1 / 1", "COINS 31".
  sw::Ref<sw::TextLabel> scoreText;
  sw::Ref<sw::TextLabel> killsText;
  sw::Ref<sw::TextLabel> rescuesText;
  sw::Ref<sw::TextLabel> coinsText;
  /// The heading over the medal rows, hidden with them on a run without medals.
  sw::Ref<sw::Entity> medalsTitle;
  /// "BEST 1500", or "NEW BEST" when this run beat the level's best.
  sw::Ref<sw::TextLabel> bestText;
  /// "+30 medal bonus", "+40 first clear", both, or nothing.
  sw::Ref<sw::TextLabel> rewardText;
  /// Levels: the menu on its level list.
  sw::Ref<sw::Button> exitButton;
  sw::Ref<sw::Button> retryButton;
  sw::Ref<sw::Button> nextButton;
  sw::Color disabledColor;  // a medal not won
  sw::Color enabledColor;   // a medal won

  void OnEnable() override;

  /// Shows a regular advert when the advertising service has one ready.
  void PlayAd();

  /// The level after `level` by the number its name ends with ("Level3": "Level4"); empty
  /// when the name ends with no number.
  static std::string NextLevelName(const std::string& level);

 private:
  sw::Routine ShowAchievement();
  void ShowFigures();
  void SetButtons(bool interactable);
  /// The exit (Levels) button's action: the menu, on its level list.
  void BackToMenu();
  void Leave(std::string scene, bool toLevelList);
  void Reveal(sw::TextLabel& label, bool won) const;
  /// The next level's name when it may be played now, else empty.
  std::string OpenNextLevel() const;

  /// Every pause of the reveal: 0.5 s of game time.
  sw::WaitSeconds intervall{0.5f};
  bool buttonsBound = false;  // the buttons' listeners are on their click lists
};

}  // namespace starward
