#pragma once

// The level select's pages (a world of levels each, then the endless mode),
// one shown at a time, turned by a previous and a next button; each button is
// locked on the page it cannot leave by. The title label names the page.
//
// At start the select opens on the page that holds the entry last played
// from this menu (kept while the program runs), or else on the page of the
// player's next level: the first open entry whose level is not completed yet,
// in page order; with none, the first page.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace sw {
class Button;
class TextLabel;
}  // namespace sw

namespace starward {

class LevelMenu;

class LevelPages : public sw::Component {
 public:
  // Scene data.
  std::vector<sw::Ref<sw::Entity>> pages;
  std::vector<std::string> titles;  // one per page; a missing one shows empty
  sw::Ref<sw::TextLabel> titleText;
  sw::Ref<sw::Button> previousButton;
  sw::Ref<sw::Button> nextButton;

  /// The page shown, from 0; shown in state dumps.
  int32_t page = 0;

  void OnStart() override;

  /// Shows page `index` (clamped to the pages there are) and hides the rest.
  void ShowPage(int32_t index);
  void NextPage() { ShowPage(page + 1); }
  void PreviousPage() { ShowPage(page - 1); }

  /// Remembers the level an entry or an end screen is about to load, so the select opens on
  /// its page when the menu comes back.
  static void Played(const std::string& scene) { lastPlayed = scene; }
  /// Forgets the level last played, as a fresh start of the program has it.
  static void ForgetPlayed() { lastPlayed.clear(); }

 private:
  /// The first page holding an entry that `wanted` accepts, or -1.
  int32_t FirstPageWith(const std::function<bool(const LevelMenu&)>& wanted) const;
  /// The page whose entries include `scene`, or -1.
  int32_t PageOf(const std::string& scene) const;
  /// The page of the first open entry not completed yet, or 0.
  int32_t PageOfNextLevel() const;

  static inline std::string lastPlayed;
};

}  // namespace starward
