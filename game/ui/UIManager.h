#pragma once

// Switches between the menu screens below it: one shown, the others hidden.
// A switch fades the current screen out while the new one fades in; further
// requests are dropped until a fade of a screen that carries this manager's
// handler ends. The handler stays on every screen that was once switched to,
// so when the outgoing screen carries it too and its fade-out ends first, that
// end opens the guard while the new screen is still fading in.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/UIScreen.h"

namespace starward {

class UIManager : public sw::Component {
 public:
  /// Replaced at start by every screen on this entity and below, inactive ones included, in
  /// hierarchy order (this entity first, then its children depth-first).
  std::vector<sw::Ref<UIScreen>> screenArray;
  /// The screen shown or being shown; none until start.
  sw::Ref<UIScreen> currentScreen;
  /// The screen that was current before the last switch.
  sw::Ref<UIScreen> previousScreen;
  /// True from the start of a switch until the guard opens (see above).
  bool isChanging = false;

  void OnStart() override;

  /// Shows screen `defaultUI` at once and hides the others; no fades, no handlers attached.
  void Init(int defaultUI);
  /// Switches to `newScreen`. Dropped while switching, for the current screen, for a missing
  /// screen, and (with a log line) for a screen whose entity is inactive, which cannot fade.
  void ChangeScreen(UIScreen* newScreen);
  /// Opens the switching guard; the handler this manager attaches to screens.
  void DoneSwitching();

 private:
  DoneChangeHandler Handler();
};

}  // namespace starward
