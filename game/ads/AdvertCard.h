#pragma once

// The local advertising service's interstitial, drawn with our own widgets: a
// full-screen card for the game itself (its title and a line of text), a
// countdown while the advert cannot be closed, then a close button. It
// follows the service: shown while an advert is on screen, hidden otherwise.
// While it shows, no touch or key reaches the game beneath it: the close
// button takes its touches first (the widgets run before), then a pre-frame
// hook empties the frame's input for everything else.
//
// One per world, built on the first advert of the local service and kept
// across scene changes, as the menu loads under an advert shown on leaving a
// level. Headless the service closes its advert itself as the countdown ends,
// so the close button shows only where someone can tap it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sw {
class Button;
class Entity;
class LocalAdService;
class TextLabel;
class World;
}  // namespace sw

namespace starward {

class AdvertCard : public sw::Component {
 public:
  /// Drawn above every other canvas.
  static constexpr int kSortOrder = 1000;
  /// After the widgets' hook (100), before the audio mix's (200).
  static constexpr int kBlockOrder = 150;

  // The card's texts.
  std::string sponsorText = "ADVERT";
  std::string titleText = "STARWARD";
  std::string lineText = "ONE FINGER. EVERY ENEMY.";
  std::string detailText = "Rescue humans · Collect coins · Upgrade";
  std::string countdownText = "Close in ";  // followed by the whole seconds left
  std::string closeText = "CLOSE";

  /// The world's card: the live one, else a new entity "Advert" kept across scenes.
  static AdvertCard& Ensure(sw::World& world);
  /// Whether the world has a card on screen now.
  static bool Showing(sw::World& world);

  void OnCreate() override;
  void OnFrame() override;

  /// Whether the card is on screen.
  bool Visible() const;
  /// The close button; it takes touches only once the countdown is over.
  sw::Button& CloseButton() const;
  /// The label that counts down.
  sw::TextLabel& CountdownLabel() const;
  /// Follows the service now: shown or hidden, the countdown or the close button.
  void Refresh();

 private:
  void Build();
  void Adopt(sw::Entity& built);
  void ListenToClose();
  void CloseAdvert();
  sw::LocalAdService* Service() const;

  sw::Ref<sw::Entity> screen;  // the canvas, active while the card shows
  sw::Ref<sw::Entity> countdown;
  sw::Ref<sw::TextLabel> countdownLabel;
  sw::Ref<sw::Entity> close;
  sw::Ref<sw::Button> closeButton;
  int shownSeconds = -1;  // the whole seconds the countdown label shows
};

}  // namespace starward
