#pragma once

// One menu panel that fades its widget group in and out.
//
// The fade closes the fraction min(1, speed * frame time) of the remaining
// opacity each frame and snaps to the target once strictly within 0.1 of it;
// the step after the one that reaches the target ends the fade: the callback
// (if any) runs, then `DoneChange` is raised. At 60 frames per second a fade
// at speed 0.5 thus ends 276 frames after it starts, at speed 2 after 68.
// Show and Hide first stop the fade already running on the screen, so an old
// fade-out can never end after a newer Show and turn the screen's input off.
// Deactivating the screen mid-fade ends that fade at once as if it had run to
// its target (opacity, input, callback and `DoneChange`), so the screen is
// never left half-faded and a manager waiting on it is never left switching.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sw {
class WidgetGroup;
}

namespace starward {

/// A handler of `UIScreen::DoneChange`: a member operation of a component, compared by value
/// (same component, same operation) so that it can be removed as it was added. A handler whose
/// component has been destroyed is skipped.
struct DoneChangeHandler {
  sw::Ref<sw::Component> target;
  void (*call)(sw::Component& target) = nullptr;

  bool operator==(const DoneChangeHandler& o) const { return target == o.target && call == o.call; }
};

class UIScreen : public sw::Component {
 public:
  /// Fade-in rate: the fraction of the remaining opacity closed per second of game time.
  float appearSpeed = 0.5f;
  /// Fade-out rate, the same way.
  float hideSpeed = 0.5f;

  void OnCreate() override;
  void OnDisable() override;

  /// Shown (opacity 1, input on, catches touches) or hidden (all off) at once; no notification.
  void Init(bool show);
  /// Opacity 0 with input and touches on at once, then fades in at `appearSpeed`.
  void Show();
  /// Fades out at `hideSpeed`, keeping input until the fade ends, then hides. A screen whose
  /// entity is inactive cannot run a fade and is hidden at once.
  void Hide();

  /// Adds a handler of the end of every fade of this screen; the same handler may be added twice.
  void AddDoneChange(const DoneChangeHandler& handler);
  /// Removes the last attachment of this handler; nothing when it is not attached.
  void RemoveDoneChange(const DoneChangeHandler& handler);
  size_t DoneChangeCount() const { return DoneChange.size(); }

 private:
  using FadeCallback = void (*)(UIScreen&);

  sw::Routine ModifyAlpha(float alphaTarget, float speed, FadeCallback callback);
  void StartFade(float alphaTarget, float speed, FadeCallback callback);
  void StopFade();
  void EndFade(FadeCallback callback);
  void RaiseDoneChange();

  /// Raised each time a fade of this screen ends.
  std::vector<DoneChangeHandler> DoneChange;
  sw::Ref<sw::WidgetGroup> canvasGroup;
  // The one running fade, if any, and where it was heading.
  sw::RoutineHandle fade_;
  bool fading_ = false;
  float fadeTarget_ = 0;
  FadeCallback fadeCallback_ = nullptr;
};

}  // namespace starward
