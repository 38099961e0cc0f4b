/*
 * Makes the menu components available to scene data by binding each type, and chosen members of
 * it, to text names in the registry it is handed. Each chain starts with the component's type
 * name, then adds fields as member pointers and operations as method pointers; the pause menu also
 * adds a function that reports live state as JSON. No component is created and no state is kept
 * here: the registry receives the bindings, and the behaviour stays in the component classes.
 */
#include "game/ui/UiTypes.h"

#include "engine/audio/AudioMix.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Json.h"
#include "engine/scene/Registry.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/FilledImage.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TextLabel.h"
#include "game/level/BossFight.h"
#include "game/ui/AttractMode.h"
#include "game/ui/BestScoreLabel.h"
#include "game/ui/BossHealthBar.h"
#include "game/ui/BossWarning.h"
#include "game/ui/DailyBonusNotice.h"
#include "game/ui/DialogManager.h"
#include "game/ui/MenuStart.h"
#include "game/ui/MuteToggle.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/PlayRandomAudio.h"
#include "game/ui/SaveProblemNotice.h"
#include "game/ui/SceneLoader.h"
#include "game/ui/SettingsMenu.h"
#include "game/ui/SlowMotionSound.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIScreen.h"

namespace starward {

// The strings are the names scene data is matched against, separate from the C++ identifiers.
// Renaming a member needs only its pointer changed here, while changing a string cuts off scenes
// that use the old one. Bound members must be public, since this function has no special access to
// the classes.
void RegisterUiTypes(sw::Registry& r) {
  r.Component<AttractMode>("AttractMode")
      .Field("idleSeconds", &AttractMode::idleSeconds)
      .Field("sceneTarget", &AttractMode::sceneTarget)
      .Field("endLingerSeconds", &AttractMode::endLingerSeconds)
      .Field("giveUpSeconds", &AttractMode::giveUpSeconds);
  // Both speeds need to be above zero: at zero the opacity never moves, so a fade that has not yet
  // reached its target never ends and `DoneChange` is not raised. At speed 2 with frames of 0.1 s,
  // each step closes a fifth of what remains, so a fade-out goes 1, 0.8, 0.64 and so on.
  r.Component<UIScreen>("UIScreen")
      .Field("appearSpeed", &UIScreen::appearSpeed)
      .Field("hideSpeed", &UIScreen::hideSpeed)
      .Operation("Init", &UIScreen::Init)
      .Operation("Show", &UIScreen::Show)
      .Operation("Hide", &UIScreen::Hide);
  // A `screenArray` given in scene data does not last, because the manager rebuilds it at start
  // from the hierarchy. `isChanging` should stay false in a scene: while it is true,
  // `ChangeScreen` drops requests until `DoneSwitching` opens the guard. `Init` here takes a
  // screen index, unlike the show flag of the operation with the same name on UIScreen.
  r.Component<UIManager>("UIManager")
      .Field("screenArray", &UIManager::screenArray)
      .Field("currentScreen", &UIManager::currentScreen)
      .Field("previousScreen", &UIManager::previousScreen)
      .Field("isChanging", &UIManager::isChanging)
      .Operation("Init", &UIManager::Init)
      .Operation("ChangeScreen", &UIManager::ChangeScreen)
      .Operation("DoneSwitching", &UIManager::DoneSwitching);
  // ShowDialog takes actions, which only code can give; it has no scene binding.
  r.Component<DialogManager>("DialogManager")
      .Field("panel", &DialogManager::panel)
      .Field("dialogMessage", &DialogManager::dialogMessage)
      .Field("yesText", &DialogManager::yesText)
      .Field("noText", &DialogManager::noText)
      .Field("yesButton", &DialogManager::yesButton)
      .Field("noButton", &DialogManager::noButton)
      .Operation("ShowMessage", &DialogManager::ShowMessage);
  r.Component<SceneLoader>("SceneLoader")
      .Field("panel", &SceneLoader::panel)
      .Field("progressBar", &SceneLoader::progressBar)
      .Operation("ChangeScene", &SceneLoader::ChangeScene);
  r.Component<PlayRandomAudio>("PlayRandomAudio")
      .Field("audioClips", &PlayRandomAudio::audioClips)
      .Field("minPitch", &PlayRandomAudio::minPitch)
      .Field("maxPitch", &PlayRandomAudio::maxPitch)
      .Field("playOnAwake", &PlayRandomAudio::playOnAwake)
      .Operation("PlayAudio", &PlayRandomAudio::PlayAudio);
  r.Component<MuteToggle>("MuteToggle")
      .Field("label", &MuteToggle::label)
      .Field("onText", &MuteToggle::onText)
      .Field("offText", &MuteToggle::offText)
      .Operation("Toggle", &MuteToggle::Toggle);
  r.Component<BossHealthBar>("BossHealthBar")
      .Field("fill", &BossHealthBar::fill)
      .Field("nameText", &BossHealthBar::nameText)
      .Field("boss", &BossHealthBar::boss)
      .Operation("Track", &BossHealthBar::Track);
  r.Component<BossWarning>("BossWarning")
      .Field("duration", &BossWarning::duration)
      .Field("blinkInterval", &BossWarning::blinkInterval)
      .Field("dimAlpha", &BossWarning::dimAlpha)
      .Field("beeps", &BossWarning::beeps);
  // `steeringTexts` is bound whole as a single field, whereas each vibration and shake wording has
  // a field of its own.
  r.Component<SettingsMenu>("SettingsMenu")
      .Field("musicSlider", &SettingsMenu::musicSlider)
      .Field("effectsSlider", &SettingsMenu::effectsSlider)
      .Field("vibrationLabel", &SettingsMenu::vibrationLabel)
      .Field("steeringLabel", &SettingsMenu::steeringLabel)
      .Field("shakeLabel", &SettingsMenu::shakeLabel)
      .Field("vibrationOnText", &SettingsMenu::vibrationOnText)
      .Field("vibrationOffText", &SettingsMenu::vibrationOffText)
      .Field("noVibrationText", &SettingsMenu::noVibrationText)
      .Field("steeringTexts", &SettingsMenu::steeringTexts)
      .Field("fullShakeText", &SettingsMenu::fullShakeText)
      .Field("reducedShakeText", &SettingsMenu::reducedShakeText)
      .Operation("VolumeChanged", &SettingsMenu::VolumeChanged)
      .Operation("ToggleVibration", &SettingsMenu::ToggleVibration)
      .Operation("NextSteeringMode", &SettingsMenu::NextSteeringMode)
      .Operation("ToggleShake", &SettingsMenu::ToggleShake);
  // Bound by name alone: it exposes no fields or operations to scene data.
  r.Component<SaveProblemNotice>("SaveProblemNotice");
  r.Component<PauseMenu>("PauseMenu")
      .Field("pauseButton", &PauseMenu::pauseButton)
      .Field("panel", &PauseMenu::panel)
      .Field("resumeButton", &PauseMenu::resumeButton)
      .Field("restartButton", &PauseMenu::restartButton)
      .Field("quitButton", &PauseMenu::quitButton)
      .Field("countdown", &PauseMenu::countdown)
      .Field("countdownText", &PauseMenu::countdownText)
      .Field("countdownFrom", &PauseMenu::countdownFrom)
      .Field("countdownStep", &PauseMenu::countdownStep)
      .Field("duck", &PauseMenu::duck)
      .Operation("Pause", &PauseMenu::Pause)
      .Operation("Resume", &PauseMenu::Resume)
      .Operation("Restart", &PauseMenu::Restart)
      .Operation("Quit", &PauseMenu::Quit)
      .Runtime([](const PauseMenu& p) {
        // Indexed by the numeric value of the menu's state, so the order must match the enum's
        // declaration: value 1 gives "Paused". A state added to the enum needs its name added here
        // too, or the lookup reads past the end of the array.
        static constexpr const char* kStates[] = {"Running", "Paused", "CountingDown"};
        // Worked out anew at each call. `gamePaused` and `duck` come from the world's time and
        // audio mix, not from the menu, so this `duck` is the mix's current value and can differ
        // from the field of that name bound above.
        return sw::Json{{"state", kStates[static_cast<int>(p.GetState())]},
                        {"gamePaused", p.GetWorld().Time().paused},
                        {"duck", sw::FloatJson(sw::AudioMix::Of(p.GetWorld()).Duck())}};
      });
  r.Component<BestScoreLabel>("BestScoreLabel").Field("label", &BestScoreLabel::label);
  r.Component<DailyBonusNotice>("DailyBonusNotice")
      .Field("label", &DailyBonusNotice::label)
      .Field("showSeconds", &DailyBonusNotice::showSeconds);
  r.Component<MenuStart>("MenuStart")
      .Field("manager", &MenuStart::manager)
      .Field("levelList", &MenuStart::levelList)
      .Field("onLevelList", &MenuStart::onLevelList);
  // Either clip may be left unset. The audio source is not bound, as the component declares it as
  // a requirement instead.
  r.Component<SlowMotionSound>("SlowMotionSound")
      .Field("slowDown", &SlowMotionSound::slowDown)
      .Field("speedUp", &SlowMotionSound::speedUp);
}

}  // namespace starward
