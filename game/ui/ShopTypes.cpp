/*
 * Registers the components of the level select, the upgrade shop and the end screen, tying text
 * names to member pointers. Fields name data members and operations name methods; UpgradeItem also
 * has a runtime function that computes JSON from its present state. The names are plain strings,
 * so renaming a C++ member does not rename its entry, and whatever refers to an entry by name
 * depends on the string staying the same.
 */
#include "game/ui/ShopTypes.h"

#include "engine/scene/Registry.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/FilledImage.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/Widget.h"
#include "game/progress/ProgressTypes.h"
#include "game/progress/StatsManager.h"
#include "game/ui/BuyButtonLook.h"
#include "game/ui/GameEnd.h"
#include "game/ui/LevelMenu.h"
#include "game/ui/LevelPages.h"
#include "game/ui/UpgradeItem.h"

namespace starward {

void RegisterShopTypes(sw::Registry& r) {
  // The three medal labels share one type, as do the two colours, so a name paired with the wrong
  // one of them would still compile. The private `sceneMedal` is not registered; it is filled from
  // the store while the game runs.
  r.Component<LevelMenu>("LevelMenu")
      .Field("sceneTarget", &LevelMenu::sceneTarget)
      .Field("requiredLevel", &LevelMenu::requiredLevel)
      .Field("playButton", &LevelMenu::playButton)
      .Field("killText", &LevelMenu::killText)
      .Field("rescueText", &LevelMenu::rescueText)
      .Field("untouchedText", &LevelMenu::untouchedText)
      .Field("disabledColor", &LevelMenu::disabledColor)
      .Field("enabledColor", &LevelMenu::enabledColor)
      .Field("numberOffset", &LevelMenu::numberOffset)
      .Field("numbered", &LevelMenu::numbered)
      .Operation("UpdateMenu", &LevelMenu::UpdateMenu)
      .Operation("GoToLevel", &LevelMenu::GoToLevel);
  // `page` is a field although ShowPage computes it: OnStart calls ShowPage, which overwrites any
  // value set before. The static `lastPlayed` belongs to the whole program, not to one component,
  // and is not registered.
  r.Component<LevelPages>("LevelPages")
      .Field("pages", &LevelPages::pages)
      .Field("titles", &LevelPages::titles)
      .Field("titleText", &LevelPages::titleText)
      .Field("previousButton", &LevelPages::previousButton)
      .Field("nextButton", &LevelPages::nextButton)
      .Field("page", &LevelPages::page)
      .Operation("ShowPage", &LevelPages::ShowPage)
      .Operation("NextPage", &LevelPages::NextPage)
      .Operation("PreviousPage", &LevelPages::PreviousPage);
  // `statName` is also the key under which the runtime function below looks up the item's timer.
  r.Component<UpgradeItem>("UpgradeItem")
      .Field("statName", &UpgradeItem::statName)
      .Field("itemName", &UpgradeItem::itemName)
      .Field("itemNameText", &UpgradeItem::itemNameText)
      .Field("buyText", &UpgradeItem::buyText)
      .Field("itemLevelBar", &UpgradeItem::itemLevelBar)
      .Field("buyButton", &UpgradeItem::buyButton)
      .Field("pricesLevel", &UpgradeItem::pricesLevel)
      .Operation("BuyUpgrade", &UpgradeItem::BuyUpgrade)
      .Operation("UpdateItemDisplay", &UpgradeItem::UpdateItemDisplay)
      .Operation("CheckForUpgradeStatus", &UpgradeItem::CheckForUpgradeStatus)
      .Runtime([](const UpgradeItem& item) {
        // Stays null when there is no store or no timer under this stat, so the result keeps its
        // `finishesAt` key either way.
        sw::Json finishes = nullptr;
        // Looked up with find on a const store, so reading an item's state never adds a timer for
        // it.
        if (const StatsManager* store = StatsManager::instance.Get())
          if (auto it = store->statsTimer.find(item.statName); it != store->statsTimer.end())
            finishes = DateTimeJson(it->second);
        // The two values have separate sources: the item answers whether it is upgrading, and the
        // finish time comes from the store's timer.
        return sw::Json{{"upgrading", item.IsUpgrading()}, {"finishesAt", finishes}};
      });
  r.Component<BuyButtonLook>("BuyButtonLook")
      .Field("item", &BuyButtonLook::item)
      .Field("caption", &BuyButtonLook::caption)
      .Field("coin", &BuyButtonLook::coin)
      .Field("progress", &BuyButtonLook::progress)
      .Field("priceInsetWithCoin", &BuyButtonLook::priceInsetWithCoin)
      .Field("tooDearTint", &BuyButtonLook::tooDearTint)
      .Field("pendingTint", &BuyButtonLook::pendingTint);
  // The buttons are registered as fields, while PlayAd is the one method that can be reached by
  // name.
  r.Component<GameEnd>("GameEnd")
      .Field("killText", &GameEnd::killText)
      .Field("rescueText", &GameEnd::rescueText)
      .Field("untouchedText", &GameEnd::untouchedText)
      .Field("killNew", &GameEnd::killNew)
      .Field("rescueNew", &GameEnd::rescueNew)
      .Field("untouchedNew", &GameEnd::untouchedNew)
      .Field("scoreText", &GameEnd::scoreText)
      .Field("killsText", &GameEnd::killsText)
      .Field("rescuesText", &GameEnd::rescuesText)
      .Field("coinsText", &GameEnd::coinsText)
      .Field("medalsTitle", &GameEnd::medalsTitle)
      .Field("bestText", &GameEnd::bestText)
      .Field("rewardText", &GameEnd::rewardText)
      .Field("exitButton", &GameEnd::exitButton)
      .Field("retryButton", &GameEnd::retryButton)
      .Field("nextButton", &GameEnd::nextButton)
      .Field("disabledColor", &GameEnd::disabledColor)
      .Field("enabledColor", &GameEnd::enabledColor)
      .Operation("PlayAd", &GameEnd::PlayAd);
}

}  // namespace starward
