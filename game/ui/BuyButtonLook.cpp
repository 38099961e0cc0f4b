/*
 * Each late frame asks the item for its current offer, redraws the widgets around the price when
 * that differs from the last one drawn, and then moves the pending bar. OnStart has to run first,
 * because Show later overwrites the button's tint.
 */
#include "game/ui/BuyButtonLook.h"

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/FilledImage.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/Widget.h"

namespace starward {

void BuyButtonLook::OnStart() {
  button = GetComponent<sw::Button>();
  // Show writes into this same button field, so this copy is what brings the original colour back.
  if (sw::Button* b = button.Get()) normalTint = b->normalTint;
  if (!item) throw sw::EngineError("no item set");
}

// After the frame handlers: a purchase or a countdown that ended this frame shows at once.
void BuyButtonLook::OnLateFrame() {
  UpgradeItem* upgrade = item.Get();
  if (!upgrade) return;
  const UpgradeItem::Offer offer = upgrade->CurrentOffer();
  // `shown` starts as Highest, so without `anyShown` an item already at its highest level would
  // never get its first draw.
  if (!anyShown || offer != shown) Show(offer);
  // Runs after Show, which empties the bar, so a new countdown shows its real progress in the same
  // frame.
  if (offer == UpgradeItem::Offer::Pending)
    if (sw::FilledImage* bar = progress.Get()) bar->fillAmount = upgrade->PendingProgress();
}

void BuyButtonLook::Show(UpgradeItem::Offer offer) {
  using Offer = UpgradeItem::Offer;
  shown = offer;
  anyShown = true;
  const bool priced = offer == Offer::Affordable || offer == Offer::TooDear;
  if (sw::TextLabel* line = caption.Get())
    line->text = priced ? kBuyCaption : offer == Offer::Pending ? kPendingCaption : "";
  if (sw::Widget* icon = coin.Get()) icon->GetEntity().SetActive(priced);
  if (sw::FilledImage* bar = progress.Get()) {
    bar->GetEntity().SetActive(offer == Offer::Pending);
    bar->fillAmount = 0;
  }
  // With a coin set, a priced label starts at 0.3 by default; "MAX" and the countdown start at 0.
  if (sw::TextLabel* price = item->buyText.Get())
    if (auto* rect = price->GetEntity().GetComponent<sw::Widget>())
      rect->anchorMin.x = priced && coin ? priceInsetWithCoin : 0;
  if (sw::Button* b = button.Get())
    b->normalTint = offer == Offer::TooDear   ? tooDearTint
                    : offer == Offer::Pending ? pendingTint
                                              : normalTint;
}

}  // namespace starward
