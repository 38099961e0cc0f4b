/*
 * Runs the end-of-level screen. Enabling it binds the buttons once, locks them, clears the markers
 * and writes the figures; a routine then reveals the medals and unlocks the buttons. Everything
 * shown about the run comes from LevelManager::instance, which must exist for as long as the
 * screen is up. The three buttons all go through Leave, which locks them again, asks for the
 * advert and hands the scene name to the SceneLoader.
 */
#include "game/ui/GameEnd.h"

#include <cctype>
#include <filesystem>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "game/ads/AdsManager.h"
#include "game/level/EndlessWaves.h"
#include "game/level/LevelManager.h"
#include "game/progress/StatsManager.h"
#include "game/ui/LevelPages.h"
#include "game/ui/MenuStart.h"
#include "game/ui/SceneLoader.h"

namespace starward {
namespace {

// Lets callers write to optional labels without a check of their own: an unset one is skipped.
void Write(const sw::Ref<sw::TextLabel>& label, const std::string& text) {
  if (sw::TextLabel* l = label.Get()) l->text = text;
}

void Mark(const sw::Ref<sw::Entity>& marker, bool shown) {
  if (sw::Entity* e = marker.Get()) e->SetActive(shown);
}

}  // namespace

void GameEnd::OnEnable() {
  // One listener per button for the life of the screen: showing it again must not make one
  // click load a scene and show an advert twice.
  if (!buttonsBound) {
    // The listeners hold a Ref instead of a bare this, so a click that comes after the screen is
    // gone finds null and does nothing.
    const sw::Ref<GameEnd> self(this);
    exitButton->onClick.AddListener([self] {
      if (GameEnd* screen = self.Get()) screen->BackToMenu();
    });
    if (sw::Button* retry = retryButton.Get())
      retry->onClick.AddListener([self] {
        if (GameEnd* screen = self.Get()) screen->Leave(LevelManager::instance->LevelName(), false);
      });
    if (sw::Button* next = nextButton.Get())
      next->onClick.AddListener([self] {
        // Tested again at the click, because the button's visibility was last decided when the
        // figures were written.
        if (GameEnd* screen = self.Get(); screen && !screen->OpenNextLevel().empty())
          screen->Leave(screen->OpenNextLevel(), false);
      });
    buttonsBound = true;
  }
  // Locked until ShowAchievement has finished, so a tap meant for the game cannot leave the screen
  // before the medals are seen.
  SetButtons(false);
  // Markers left on by an earlier showing are cleared here; the reveal then turns them on one at a
  // time.
  Mark(killNew, false);
  Mark(rescueNew, false);
  Mark(untouchedNew, false);
  const bool medals = LevelManager::instance->judgesMedals;
  Mark(medalsTitle, medals);
  for (const sw::Ref<sw::TextLabel>* row : {&killText, &rescueText, &untouchedText})
    if (sw::TextLabel* label = row->Get()) label->GetEntity().SetActive(medals);
  ShowFigures();
  StartRoutine(ShowAchievement());
}

sw::Routine GameEnd::ShowAchievement() {
  // The medals are read as each one is revealed, not once at the start.
  const LevelManager& level = *LevelManager::instance;
  co_await intervall;
  if (!level.judgesMedals) {
    SetButtons(true);
    co_return;
  }
  Reveal(*killText, level.medals->kill);
  Mark(killNew, level.rewards.newMedals.kill);
  co_await intervall;
  Reveal(*rescueText, level.medals->rescue);
  Mark(rescueNew, level.rewards.newMedals.rescue);
  co_await intervall;
  Reveal(*untouchedText, level.medals->untouched);
  Mark(untouchedNew, level.rewards.newMedals.untouched);
  co_await intervall;
  // Brings up to date whatever changed during the four pauses, 2 s in all, including whether Next
  // is shown, before clicks are allowed.
  ShowFigures();
  SetButtons(true);
}

void GameEnd::ShowFigures() {
  const LevelManager& level = *LevelManager::instance;
  const RunRewards& r = level.rewards;
  Write(scoreText, "SCORE " + std::to_string(level.score));
  Write(killsText,
        "KILLS " + std::to_string(level.enemyKilled) + " / " + std::to_string(level.totalEnemy));
  if (level.judgesMedals) {
    Write(rescuesText, "RESCUES " + std::to_string(level.humanRescued) + " / " +
                           std::to_string(level.totalRescue));
  } else {
    // A run without medals has no humans to count; endless waves say how far the run came.
    const EndlessWaves* waves = GetWorld().FindComponent<EndlessWaves>();
    Write(rescuesText, waves ? "WAVE " + std::to_string(waves->wave) : std::string());
  }
  Write(coinsText, "COINS " + std::to_string(level.coinsCollected));
  Write(bestText, r.newBest ? std::string("NEW BEST") : "BEST " + std::to_string(r.bestBefore));
  std::string reward;
  if (r.medalCoins > 0) reward = "+" + std::to_string(r.medalCoins) + " medal bonus";
  // With 30 medal coins and 40 for a first clear the label reads "+30 medal bonus   +40 first
  // clear"; the plus sign moves into the separator when there is text before it. With neither, the
  // label is emptied.
  if (r.firstClearCoins > 0)
    reward += (reward.empty() ? "+" : "   +") + std::to_string(r.firstClearCoins) + " first clear";
  Write(rewardText, reward);
  // Visibility follows whether the next level can be opened, while SetButtons controls only
  // whether a tap counts; the two are independent.
  if (sw::Button* next = nextButton.Get()) next->GetEntity().SetActive(!OpenNextLevel().empty());
}

void GameEnd::SetButtons(bool interactable) {
  exitButton->interactable = interactable;
  if (sw::Button* retry = retryButton.Get()) retry->interactable = interactable;
  if (sw::Button* next = nextButton.Get()) next->interactable = interactable;
}

// Splits the name before its trailing digits and adds one to them: "Level9" gives "Level10".
// Leading zeros are not kept, so "Level03" gives "Level4".
std::string GameEnd::NextLevelName(const std::string& level) {
  size_t start = level.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(level[start - 1]))) --start;
  // More than six digits is treated like no number at all, which keeps std::stol and the increment
  // within range.
  if (start == level.size() || level.size() - start > 6) return {};
  return level.substr(0, start) + std::to_string(std::stol(level.substr(start)) + 1);
}

// A name is returned only if the current one ends in a usable number, the current level is stored
// as completed and the next scene's file exists.
std::string GameEnd::OpenNextLevel() const {
  const std::string& level = LevelManager::instance->LevelName();
  const std::string next = NextLevelName(level);
  if (next.empty()) return {};
  const StatsManager* stats = StatsManager::instance.Get();
  if (!stats) return {};
  auto done = stats->levelCompleted.find(level);
  // An entry stored as false counts the same as no entry.
  if (done == stats->levelCompleted.end() || !done->second) return {};
  std::error_code ec;
  const std::string path = sw::SceneManager::Of(GetWorld()).ScenePath(next);
  // With the error_code overload a failed lookup reads as "no such level" instead of throwing into
  // the screen.
  return std::filesystem::is_regular_file(path, ec) ? next : std::string();
}

void GameEnd::Reveal(sw::TextLabel& label, bool won) const {
  label.color = won ? enabledColor : disabledColor;
}

void GameEnd::PlayAd() {
  AdsManager::Instance().ShowRegularAd();
}

void GameEnd::BackToMenu() {
  Leave(MenuStart::kMenu, true);
}

void GameEnd::Leave(std::string scene, bool toLevelList) {
  // A second tap while the next scene loads would queue a second load and a second advert.
  SetButtons(false);
  PlayAd();
  if (toLevelList) MenuStart::RequestLevelList();
  // The menu is not a level, so only a retry or the next level is reported to LevelPages.
  if (scene != MenuStart::kMenu) LevelPages::Played(scene);
  // The name is moved away here, so this has to stay the last use of scene.
  SceneLoader::instance->ChangeScene(std::move(scene));
}

}  // namespace starward
