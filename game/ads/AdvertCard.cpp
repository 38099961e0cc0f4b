/*
 * Draws the local service's advert and keeps the picture in step with that service. Refresh asks
 * the service each frame, and again straight after a show or a close, then switches the canvas,
 * the countdown and the close button to match. One slot in the world's services points to the card
 * and is shared by Ensure, Showing and the input hook. OnCreate fills that slot and then builds or
 * adopts the widgets; until that is done Refresh has nothing to switch.
 */
#include "game/ads/AdvertCard.h"

#include <cmath>
#include <memory>

#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/AdService.h"
#include "engine/platform/LocalAdService.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/SafeArea.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/Widget.h"

namespace starward {
namespace {

// The world's card, kept by its services so that the hook finds it and a second card is never
// built for the same world.
struct CardSlot {
  sw::Ref<AdvertCard> card;
};

// The anchor doubles as the pivot, so a position is the gap between a point of the parent and the
// same point of the widget. With anchor {0.5, 1} and position {0, -26} the widget's top edge lies
// 26 below its parent's top.
sw::Widget& Place(sw::Entity& e, sw::Vec2 anchor, sw::Vec2 position, sw::Vec2 size) {
  auto* w = e.AddComponent<sw::Widget>();
  w->anchorMin = anchor;
  w->anchorMax = anchor;
  w->pivot = anchor;
  w->anchoredPosition = position;
  w->size = size;
  return *w;
}

sw::TextLabel& Label(sw::Entity& e, const std::string& text, float fontSize, sw::Color color) {
  auto* label = e.AddComponent<sw::TextLabel>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  // The close button's text covers the whole button, so a label that caught touches would take the
  // tap meant for it.
  label->catchesTouches = false;
  return *label;
}

// The hook is added only when the slot is made, which keeps it to one per world however many cards
// come and go.
CardSlot& SlotOf(sw::World& world) {
  sw::Services& services = world.GetServices();
  if (CardSlot* slot = services.Find<CardSlot>()) return *slot;
  auto made = std::make_shared<CardSlot>();
  CardSlot& slot = *made;
  // Moving the pointer hands over ownership but leaves the slot where it is, so the reference
  // taken above still holds.
  services.Set<CardSlot>(std::move(made));
  world.AddPreFrameHook(AdvertCard::kBlockOrder, [&world] {
    CardSlot* s = world.GetServices().Find<CardSlot>();
    AdvertCard* card = s ? s->card.Get() : nullptr;
    if (!card || !card->Visible()) return;
    // The card lies over the whole screen: nothing under it is touched or typed at.
    sw::InputState& input = world.Input();
    input.MutableTouches().clear();
    input.ClearKeys();
  });
  return slot;
}

}  // namespace

AdvertCard& AdvertCard::Ensure(sw::World& world) {
  // An empty slot and a slot whose card is gone both end in a new card. Nothing is stored here,
  // because the new card's OnCreate puts itself in the slot.
  if (AdvertCard* live = SlotOf(world).card.Get()) return *live;
  sw::Entity& root = world.CreateEntity("Advert");
  world.KeepAcrossScenes(root);
  return *root.AddComponent<AdvertCard>();
}

bool AdvertCard::Showing(sw::World& world) {
  // Looks the slot up without SlotOf, so that merely asking never makes a slot or adds the hook.
  const CardSlot* slot = world.GetServices().Find<CardSlot>();
  const AdvertCard* card = slot ? slot->card.Get() : nullptr;
  return card && card->Visible();
}

void AdvertCard::OnCreate() {
  CardSlot& slot = SlotOf(GetWorld());
  // The first live card keeps the slot; a later one does not push it out.
  if (!slot.card) slot.card = this;
  // A card read back from a state dump comes with its widgets.
  if (sw::Entity* built = GetEntity().FindChild("Screen"))
    Adopt(*built);
  else
    Build();
}

// Relies on the entity names Build gives: Screen, Safe, Card, Countdown and Close. Rename one
// there and it must be renamed here. Whatever is not found stays null, and Refresh then leaves the
// card alone.
void AdvertCard::Adopt(sw::Entity& built) {
  screen = &built;
  sw::Entity* card = built.FindChild("Safe") ? built.FindChild("Safe")->FindChild("Card") : nullptr;
  if (!card) return;
  if (sw::Entity* count = card->FindChild("Countdown")) {
    countdown = count;
    countdownLabel = count->GetComponent<sw::TextLabel>();
  }
  if (sw::Entity* button = card->FindChild("Close")) {
    close = button;
    closeButton = button->GetComponent<sw::Button>();
    ListenToClose();
  }
}

void AdvertCard::ListenToClose() {
  // The listener holds a reference it can test, not a bare pointer, so a click that outlives the
  // card does nothing.
  sw::Ref<AdvertCard> self = this;
  closeButton->onClick.AddListener([self] {
    if (AdvertCard* c = self.Get()) c->CloseAdvert();
  });
}

void AdvertCard::Build() {
  sw::World& world = GetWorld();
  const sw::Color light{0.92f, 0.95f, 1, 1};
  const sw::Color dim{0.62f, 0.68f, 0.85f, 1};

  sw::Entity& canvasEntity = world.CreateEntity("Screen", &GetEntity());
  // Hidden while it is being built; Visible reads this same flag, so input is not blocked until
  // Refresh turns the canvas on.
  canvasEntity.SetActive(false);
  auto* canvas = canvasEntity.AddComponent<sw::Canvas>();
  canvas->expand = true;
  canvas->sortOrder = kSortOrder;
  screen = &canvasEntity;

  sw::Entity& backdrop = world.CreateEntity("Backdrop", &canvasEntity);
  backdrop.AddComponent<sw::Widget>()->StretchToParent();
  backdrop.AddComponent<sw::Image>()->color = {0.01f, 0.015f, 0.04f, 0.97f};

  sw::Entity& safe = world.CreateEntity("Safe", &canvasEntity);
  safe.AddComponent<sw::Widget>()->StretchToParent();
  safe.AddComponent<sw::SafeArea>();

  sw::Entity& card = world.CreateEntity("Card", &safe);
  Place(card, {0.5f, 0.5f}, {0, 0}, {480, 660});
  card.AddComponent<sw::Image>()->color = {0.09f, 0.11f, 0.21f, 1};

  const sw::Vec2 top{0.5f, 1};
  sw::Entity& sponsor = world.CreateEntity("Sponsor", &card);
  Place(sponsor, top, {0, -26}, {440, 34});
  Label(sponsor, sponsorText, 22, dim);
  sw::Entity& title = world.CreateEntity("Title", &card);
  Place(title, top, {0, -110}, {460, 100});
  Label(title, titleText, 76, {0.4f, 0.88f, 1, 1});
  sw::Entity& stripe = world.CreateEntity("Stripe", &card);
  Place(stripe, top, {0, -226}, {300, 8});
  stripe.AddComponent<sw::Image>()->color = {1, 0.56f, 0.16f, 1};
  sw::Entity& line = world.CreateEntity("Line", &card);
  Place(line, top, {0, -268}, {460, 40});
  Label(line, lineText, 26, light);
  sw::Entity& detail = world.CreateEntity("Detail", &card);
  Place(detail, top, {0, -330}, {460, 32});
  Label(detail, detailText, 20, dim);

  const sw::Vec2 bottom{0.5f, 0};
  sw::Entity& count = world.CreateEntity("Countdown", &card);
  Place(count, bottom, {0, 48}, {400, 96});
  countdownLabel = &Label(count, countdownText, 32, dim);
  countdown = &count;

  sw::Entity& button = world.CreateEntity("Close", &card);
  // Same place as the countdown, since Refresh shows just one of the two at a time.
  Place(button, bottom, {0, 48}, {280, 96});
  button.AddComponent<sw::Image>()->color = {1, 0.56f, 0.16f, 1};
  closeButton = button.AddComponent<sw::Button>();
  ListenToClose();
  sw::Entity& text = world.CreateEntity("Text", &button);
  text.AddComponent<sw::Widget>()->StretchToParent();
  Label(text, closeText, 40, {0.04f, 0.08f, 0.1f, 1});
  button.SetActive(false);
  close = &button;
}

// Null when the world runs another advertising service; Refresh takes that as no advert showing.
sw::LocalAdService* AdvertCard::Service() const {
  return dynamic_cast<sw::LocalAdService*>(&sw::AdService::Of(GetWorld()));
}

bool AdvertCard::Visible() const {
  const sw::Entity* s = screen.Get();
  return s && s->ActiveSelf();
}

sw::Button& AdvertCard::CloseButton() const {
  return *closeButton;
}

sw::TextLabel& AdvertCard::CountdownLabel() const {
  return *countdownLabel;
}

void AdvertCard::OnFrame() {
  Refresh();
}

void AdvertCard::Refresh() {
  const sw::LocalAdService* ads = Service();
  const bool showing = ads && ads->IsShowing();
  if (!screen || !close || !countdown || !countdownLabel) return;  // a dump without its widgets
  sw::Entity& canvasEntity = *screen;
  if (canvasEntity.ActiveSelf() != showing) canvasEntity.SetActive(showing);
  if (!showing) {
    // No real countdown shows -1, so the next advert writes its label even if it starts at the
    // number the last one ended on.
    shownSeconds = -1;
    return;
  }
  const bool closable = ads->CanClose();
  if (close->ActiveSelf() != closable) close->SetActive(closable);
  if (countdown->ActiveSelf() == closable) countdown->SetActive(!closable);
  // Rounded up, so 4.2 seconds left reads 5 and the label does not reach 0 while time remains.
  const int seconds = static_cast<int>(std::ceil(ads->SecondsLeft()));
  if (!closable && seconds != shownSeconds) {
    shownSeconds = seconds;
    countdownLabel->text = countdownText + std::to_string(seconds);
  }
}

void AdvertCard::CloseAdvert() {
  sw::LocalAdService* ads = Service();
  // Asks again whether closing is allowed, so a click during the countdown closes nothing. The
  // refresh that follows updates the card at once, not a frame later.
  if (ads && ads->CanClose()) ads->Close();
  Refresh();
}

}  // namespace starward
