/*
 * Drives one entry of the level select. At start it colours the medal labels from the stored
 * records, locks or unlocks the play button and fills the button's two click lists, one for an
 * open entry and one for a locked one. Progress comes from StatsManager, which must exist by then.
 */
#include "game/ui/LevelMenu.h"

#include <cctype>
#include <cstdio>

#include "engine/core/Entity.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "game/progress/StatsManager.h"
#include "game/ui/DialogManager.h"
#include "game/ui/LevelPages.h"
#include "game/ui/SceneLoader.h"

namespace starward {

void LevelMenu::OnStart() {
  UpdateMenu();
  playButton->onClick.AddListener([self = sw::Ref<LevelMenu>(this)] {
    if (LevelMenu* menu = self.Get()) menu->GoToLevel();
  });
  playButton->onLockedClick.AddListener([self = sw::Ref<LevelMenu>(this)] {
    if (LevelMenu* menu = self.Get()) menu->ShowLocked();
  });
  CheckIfUnlocked();
  // An entry takes its number from its place among its siblings: index 2 with a numberOffset of 10
  // reads "13".
  if (auto* label = playButton->GetEntity().GetComponentInChildren<sw::TextLabel>();
      label && numbered)
    label->text = LevelNumberText(GetEntity().SiblingIndex() + 1 + numberOffset);
}

// Pads to two digits, so 7 gives "07" while 123 stays "123"; the buffer has room for the longest
// 32-bit value with its sign.
std::string LevelMenu::LevelNumberText(int number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", number);
  return buf;
}

// Puts a space before the trailing number: "Level3" becomes "Level 3". A name that is all digits,
// has no trailing digits or already has the space comes back unchanged.
std::string LevelMenu::DisplayName(const std::string& sceneName) {
  size_t digits = sceneName.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(sceneName[digits - 1]))) --digits;
  if (digits == 0 || digits == sceneName.size() || sceneName[digits - 1] == ' ') return sceneName;
  return sceneName.substr(0, digits) + " " + sceneName.substr(digits);
}

std::string LevelMenu::LockedMessage(const std::string& requiredLevel,
                                     const std::string& sceneTarget) {
  return "Complete " + DisplayName(requiredLevel) + " to open " + DisplayName(sceneTarget) + ".";
}

void LevelMenu::ShowLocked() {
  // A menu without dialogs leaves a locked entry silent, as it always was.
  if (DialogManager* dialogs = DialogManager::instance.Get())
    dialogs->ShowMessage(LockedMessage(requiredLevel, sceneTarget));
}

void LevelMenu::UpdateMenu() {
  StatsManager& store = *StatsManager::instance;
  // Using find keeps the lookup from adding an empty record to the store; when there is no entry,
  // sceneMedal keeps what it held.
  if (auto it = store.achievementList.find(sceneTarget); it != store.achievementList.end())
    sceneMedal = it->second;
  auto colour = [&](const sw::Ref<sw::TextLabel>& label, bool won) {
    if (sw::TextLabel* l = label.Get()) l->color = won ? enabledColor : disabledColor;
  };
  // A stored entry may hold no record at all (a save written that way); it shows as none won.
  const Medals none;
  const Medals& medals = sceneMedal ? *sceneMedal : none;
  colour(killText, medals.kill);
  colour(rescueText, medals.rescue);
  colour(untouchedText, medals.untouched);
  CheckIfUnlocked();
}

// An empty requiredLevel means the entry is open from the beginning. Otherwise a missing entry and
// one stored as false both lock it, and taps then go to ShowLocked.
void LevelMenu::CheckIfUnlocked() {
  const auto& completed = StatsManager::instance->levelCompleted;
  auto it = completed.find(requiredLevel);
  playButton->interactable = requiredLevel.empty() || (it != completed.end() && it->second);
}

void LevelMenu::GoToLevel() {
  LevelPages::Played(sceneTarget);
  SceneLoader::instance->ChangeScene(sceneTarget);
}

}  // namespace starward
