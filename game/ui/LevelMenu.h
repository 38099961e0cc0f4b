#pragma once

// One entry of the level select: a play button numbered by the entry's place
// among its siblings, three medal labels coloured by what the stats store
// holds for the level, and a lock that opens once `requiredLevel` has been
// completed. The store refreshes every active entry after a load; an entry
// that is inactive then refreshes itself when it starts. A tap on a locked
// entry says which level opens it, in a message of the scene's dialogs.
// The medal labels are optional (an entry for a mode without medals), and an
// entry on a later page of the select counts on from `numberOffset`; one that
// is not `numbered` keeps its label's own text.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "game/progress/Medals.h"

namespace sw {
class Button;
class TextLabel;
}  // namespace sw

namespace starward {

class LevelMenu : public sw::Component {
 public:
  // Scene data.
  std::string sceneTarget;    // the level's scene; also the key of its medals in the store
  std::string requiredLevel;  // a level that must be completed first; empty: always open
  /// Starts the level; the first text label on it or below it shows the level number.
  sw::Ref<sw::Button> playButton;
  sw::Ref<sw::TextLabel> killText;
  sw::Ref<sw::TextLabel> rescueText;
  sw::Ref<sw::TextLabel> untouchedText;
  sw::Color disabledColor;  // a medal never won
  sw::Color enabledColor;   // a medal won
  /// Added to the entry's place among its siblings for its number: the entries before its page.
  int32_t numberOffset = 0;
  /// Whether the play button's label shows the entry's number.
  bool numbered = true;

  void OnStart() override;

  /// Recolours the medal labels from the store and re-tests the lock.
  void UpdateMenu();
  /// Loads the level through the scene loader; the play button's action.
  void GoToLevel();

  /// The entry number as shown: at least two digits ("01", "09", "10", "100").
  static std::string LevelNumberText(int number);
  /// A level's scene name as a player reads it: a number at its end set apart ("Level3" reads
  /// "Level 3"); other names as they are.
  static std::string DisplayName(const std::string& sceneName);
  /// What a tap on a locked entry says: "Complete Level 3 to open Level 4."
  static std::string LockedMessage(const std::string& requiredLevel,
                                   const std::string& sceneTarget);

 private:
  void CheckIfUnlocked();
  void ShowLocked();

  /// The level's medals as last found in the store. Kept when a later load brings a store
  /// without them, so the labels keep showing what was once won.
  std::shared_ptr<Medals> sceneMedal;
};

}  // namespace starward
