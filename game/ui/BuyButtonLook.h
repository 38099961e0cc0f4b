#pragma once

// How an upgrade item's buy button reads at a glance. The price label itself
// keeps what the item writes (the price, "MAX" or the countdown); around it
// this shows what a tap would do:
//   affordable  "BUY" above a coin and the price, in the button's own colours;
//   too dear    the same, greyed (a tap still says why nothing can be bought);
//   pending     "UPGRADING" above the countdown, no coin, a bar filling as the
//               upgrade's time passes;
//   highest     "MAX" alone.
// It looks at the item each frame and changes texts and tints only when the
// offer changes, so a frame costs a comparison and, while pending, a fill.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "game/ui/UpgradeItem.h"

namespace sw {
class Button;
class FilledImage;
class TextLabel;
class Widget;
}  // namespace sw

namespace starward {

class BuyButtonLook : public sw::Component {
 public:
  // Scene data; only `item` is needed, the rest is shown where set.
  sw::Ref<UpgradeItem> item;
  /// The line above the price.
  sw::Ref<sw::TextLabel> caption;
  /// The coin beside the price; its entity is shown while there is a price.
  sw::Ref<sw::Widget> coin;
  /// Fills from empty to full over a pending upgrade's time.
  sw::Ref<sw::FilledImage> progress;
  /// Where the price label's rect begins across the button while the coin shows beside it
  /// (0 to 1 of the button's width); without the coin it spans the whole button.
  float priceInsetWithCoin = 0.3f;
  sw::Color tooDearTint{0.62f, 0.62f, 0.66f, 0.5f};
  sw::Color pendingTint{0.72f, 0.8f, 0.92f, 1};

  static constexpr const char* kBuyCaption = "BUY";
  static constexpr const char* kPendingCaption = "UPGRADING";

  void OnStart() override;
  void OnLateFrame() override;

 private:
  void Show(UpgradeItem::Offer offer);

  sw::Ref<sw::Button> button;  // the entity's own, found at start
  sw::Color normalTint;        // the button's own, taken at start
  UpgradeItem::Offer shown = UpgradeItem::Offer::Highest;
  bool anyShown = false;
};

}  // namespace starward
