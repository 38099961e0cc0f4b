/*
 * Each page turn goes through ShowPage, which clamps the index, activates one page and locks the
 * buttons at the two ends. The searches for a starting page share FirstPageWith, which walks the
 * pages in order and hands their entries to a test until one passes. OnStart tries the level last
 * played first, then the player's next level.
 */
#include "game/ui/LevelPages.h"

#include <algorithm>
#include <functional>

#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "game/progress/StatsManager.h"
#include "game/ui/LevelMenu.h"

namespace starward {

void LevelPages::OnStart() {
  const sw::Ref<LevelPages> self(this);
  if (sw::Button* previous = previousButton.Get())
    previous->onClick.AddListener([self] {
      if (LevelPages* p = self.Get()) p->PreviousPage();
    });
  if (sw::Button* next = nextButton.Get())
    next->onClick.AddListener([self] {
      if (LevelPages* p = self.Get()) p->NextPage();
    });
  // -1 stands both for nothing played and for a scene that no page lists; either way the next
  // level decides.
  const int32_t played = lastPlayed.empty() ? -1 : PageOf(lastPlayed);
  ShowPage(played >= 0 ? played : PageOfNextLevel());
}

void LevelPages::ShowPage(int32_t index) {
  const int32_t count = static_cast<int32_t>(pages.size());
  // The inner max keeps the upper bound at 0 when there are no pages, since std::clamp needs
  // bounds in order. With 3 pages, an index of 3 gives page 2.
  page = std::clamp(index, 0, std::max(0, count - 1));
  for (int32_t i = 0; i < count; ++i)
    if (sw::Entity* e = pages[static_cast<size_t>(i)].Get()) e->SetActive(i == page);
  if (sw::TextLabel* title = titleText.Get())
    title->text = page < static_cast<int32_t>(titles.size()) ? titles[static_cast<size_t>(page)]
                                                             : std::string();
  if (sw::Button* previous = previousButton.Get()) previous->interactable = page > 0;
  if (sw::Button* next = nextButton.Get()) next->interactable = page < count - 1;
}

int32_t LevelPages::FirstPageWith(const std::function<bool(const LevelMenu&)>& wanted) const {
  std::vector<LevelMenu*> entries;
  for (size_t i = 0; i < pages.size(); ++i) {
    const sw::Entity* p = pages[i].Get();
    if (!p) continue;
    // The vector is reused, and emptied so that no entry of an earlier page can count for this
    // one.
    entries.clear();
    p->GetComponentsInChildren(entries, true);
    for (const LevelMenu* entry : entries)
      if (wanted(*entry)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t LevelPages::PageOf(const std::string& scene) const {
  return FirstPageWith([&scene](const LevelMenu& entry) { return entry.sceneTarget == scene; });
}

int32_t LevelPages::PageOfNextLevel() const {
  const StatsManager* stats = StatsManager::instance.Get();
  if (!stats) return 0;
  auto completed = [stats](const std::string& level) {
    // A level with no record counts as not completed.
    auto it = stats->levelCompleted.find(level);
    return it != stats->levelCompleted.end() && it->second;
  };
  // With Level1 completed and Level2 requiring it, Level1 fails the second test and Level2 passes
  // both, so Level2's page is returned.
  const int32_t page = FirstPageWith([&completed](const LevelMenu& entry) {
    return (entry.requiredLevel.empty() || completed(entry.requiredLevel)) &&
           !completed(entry.sceneTarget);
  });
  return page >= 0 ? page : 0;
}

}  // namespace starward
