/*
 * Tests the panel that turns clicks and keys into shield, laser and bomb, counts their uses and
 * slows time while the player is not steering. A test calls MakePanel, which builds the buttons,
 * then the panel that points to them, and runs a first frame. After that it clicks buttons or
 * writes touch and key state, ticks where the panel has to see the change, and reads labels, time
 * scale, log and power-ups. With no finger down, that first frame already starts bullet time.
 */
#include "game/player/PowerUpMenu.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "game/player/Laser.h"
#include "game/player/MegaBomb.h"
#include "game/player/PowerUpReady.h"
#include "game/player/Shield.h"
#include "tests/game/player/PowerUpFixture.h"

namespace starward::test {
namespace {

// The values index buttons and labels, so their order must match the names in MakePanel.
enum PowerUp { kShield, kLaser, kBomb };

// The buttons and their labels sit on their own root ("UI"), apart from the panel ("Panel").
class PowerUpMenuTest : public PowerUpTest {
 protected:
  // Builds the power-ups without running a frame; they get their first one from the tick in
  // MakePanel.
  PowerUpMenuTest() : shield(MakeShield()), laser(MakeLaser()), bomb(MakeBomb()) {}

  // Can be called again for a fresh panel: buttons and labels then point to the new set, while the
  // earlier entities stay in the world.
  PowerUpMenu& MakePanel(int32_t shieldUses = 3, int32_t laserUses = 3, int32_t bombUses = 1,
                         bool buttonsShown = true,
                         const std::function<void(PowerUpMenu&)>& adjust = {}) {
    // Built before the panel, whose fields need these pointers.
    Build("UI", [&](sw::Entity& ui) {
      const char* names[] = {"ShieldButton", "LaserButton", "MegaBombButton"};
      for (int i = 0; i < 3; ++i) {
        sw::Entity& b = world.BuildEntity(names[i], &ui, nullptr);
        b.SetActive(buttonsShown);
        buttons[i] = b.AddComponent<sw::Button>();
        labels[i] = world.BuildEntity("Text", &b, nullptr).AddComponent<sw::TextLabel>();
      }
    });
    PowerUpMenu* menu = nullptr;
    Build("Panel", [&](sw::Entity& e) {
      menu = e.AddComponent<PowerUpMenu>();
      menu->shieldButton = buttons[kShield];
      menu->laserButton = buttons[kLaser];
      menu->megaBombButton = buttons[kBomb];
      menu->shieldText = labels[kShield];
      menu->laserText = labels[kLaser];
      menu->megaBombText = labels[kBomb];
      menu->shieldAmount = shieldUses;
      menu->laserAmount = laserUses;
      menu->megaBombAmount = bombUses;
      menu->shield = &shield;
      menu->laser = &laser;
      menu->megaBomb = &bomb;
      // Runs after the defaults are set and before the panel is realized, so a test can clear
      // references as if the scene had never set them.
      if (adjust) adjust(*menu);
    });
    // By the end of this frame the labels are written, the buttons react to clicks and the time
    // scale is set.
    Tick();
    return *menu;
  }

  std::vector<std::string> Labels() const {
    return {labels[0]->text, labels[1]->text, labels[2]->text};
  }
  // Reads the active flag, which follows bullet time. It is separate from interactable, which is
  // cleared when the last use is spent.
  bool Shown(PowerUp p) const { return buttons[p]->GetEntity().ActiveSelf(); }
  // The shield's collider is enabled while the shield is up, so it is read as the shield's state.
  bool ShieldUp() { return shield.GetEntity().GetComponent<sw::Collider>()->Enabled(); }
  // Counts the line that a deployed bomb logs. Log() returns a reference, so begin and end belong
  // to the same vector; with a returned copy they would not.
  long Blasts() { return std::count(Log().begin(), Log().end(), "Bombe sluppet"); }
  // Leaves touch 0 or no touch at all. The panel sees the change at the next Tick.
  void SetFinger(bool down, bool overUi) {
    world.Input().MutableTouches().clear();
    if (down) world.Input().MutableTouches().push_back({0, 300, 200, sw::TouchPhase::Stationary});
    world.Input().SetPointerOverUi(overUi);
  }

  Shield& shield;
  Laser& laser;
  MegaBomb& bomb;
  std::array<sw::Button*, 3> buttons{};
  std::array<sw::TextLabel*, 3> labels{};
};

using Lines = std::vector<std::string>;

TEST_F(PowerUpMenuTest, BulletTimeWheneverThePlayerIsNotSteering) {
  struct Step {
    const char* what;
    bool fingerDown, overUi;
    float timeScale;
    bool shown;
  };
  const Step steps[] = {
      {"no finger", false, false, 0.25f, true},
      {"steering", true, false, 1, false},
      {"first finger on a widget", true, true, 0.25f, true},
      {"steering again", true, false, 1, false},
      {"finger lifted", false, false, 0.25f, true},
  };
  // Authored hidden: the first frame already shows them, as no finger is down.
  MakePanel(3, 3, 1, false);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The first row is checked on the frame MakePanel has already run; another tick here would
    // hide a panel that reacts one frame late.
    if (&s != &steps[0]) {
      SetFinger(s.fingerDown, s.overUi);
      Tick();
    }
    EXPECT_EQ(world.Time().timeScale, s.timeScale);
    EXPECT_EQ(Shown(kShield), s.shown);
    EXPECT_EQ(Shown(kLaser), s.shown);
    EXPECT_EQ(Shown(kBomb), s.shown);
  }
}

TEST_F(PowerUpMenuTest, EachButtonSpendsItsUsesAndTheLastTurnsItOff) {
  MakePanel();
  EXPECT_EQ(Labels(), (Lines{"S3", "L3", "M1"}));

  // No frame passes between the clicks: each is handled at once, and the second and third are
  // spent although the shield is already up.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(buttons[kShield]->Click());
  EXPECT_TRUE(ShieldUp());
  EXPECT_FALSE(buttons[kShield]->interactable);
  // Click returns false on a button that is not interactable.
  EXPECT_FALSE(buttons[kShield]->Click());

  EXPECT_TRUE(buttons[kLaser]->Click());
  EXPECT_TRUE(buttons[kLaser]->interactable);
  EXPECT_EQ(labels[kLaser]->text, "L2");
  // Spent although the beam is still firing and ignores them.
  EXPECT_TRUE(buttons[kLaser]->Click());
  EXPECT_TRUE(buttons[kLaser]->Click());
  EXPECT_FALSE(buttons[kLaser]->interactable);

  EXPECT_TRUE(buttons[kBomb]->Click());
  // The single use went with the first click, so the second is refused by the button and no other
  // blast follows.
  EXPECT_FALSE(buttons[kBomb]->Click());
  EXPECT_EQ(Blasts(), 1);
  EXPECT_EQ(Labels(), (Lines{"S0", "L0", "M0"}));

  // Spent buttons are still shown in bullet time.
  Tick();
  EXPECT_TRUE(Shown(kShield) && Shown(kLaser) && Shown(kBomb));
  EXPECT_TRUE(Errors().empty());
}

// The ready sound comes when a firing of the laser ends and a use is left to fire it again;
// not for the last use, not once the panel is off, and not for the shield or the bomb.
TEST_F(PowerUpMenuTest, TheLaserSoundsReadyWhenAFiringEndsWithAUseLeft) {
  // Two laser uses: the first firing leaves one and is followed by the sound, the second leaves
  // none.
  PowerUpMenu& menu = MakePanel(3, 2, 1);
  PowerUpReady* ready = nullptr;
  Build("Ready", [&](sw::Entity& e) {
    ready = e.AddComponent<PowerUpReady>();
    ready->powerUpMenu = &menu;
    ready->readySound = std::make_shared<sw::AudioClip>(sw::AudioClip{"sfx_power_ready", 0.32f});
  });
  // Held by reference, the journal keeps counting, so Total is the number of sounds so far.
  // Nothing here adds the AudioSource; it comes with PowerUpReady.
  const sw::ActionJournal& played = ready->GetComponent<sw::AudioSource>()->Journal();
  auto fireAndWait = [&](PowerUp p) {
    EXPECT_TRUE(buttons[p]->Click());
    // 4.5 s of game time outlasts both the laser's 1.5 s and the shield's 2 s, so the effect has
    // ended on return.
    RunFor(kLaserHold + 3);
  };

  fireAndWait(kShield);
  fireAndWait(kBomb);
  EXPECT_EQ(played.Total(), 0u);
  fireAndWait(kLaser);
  EXPECT_FALSE(laser.IsFiring());
  EXPECT_EQ(played.Total(), 1u);
  menu.SetEnabled(false);  // the level is over
  // Fired directly, the laser spends no use. One is still left, so the silence can only come from
  // the panel being off.
  laser.ShootLaser();
  RunFor(kLaserHold + 3);
  EXPECT_EQ(played.Total(), 1u);
  menu.SetEnabled(true);
  fireAndWait(kLaser);  // the last use
  EXPECT_EQ(played.Total(), 1u);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PowerUpMenuTest, ButtonsWithoutUsesFromTheSceneStayInteractableButFireNothing) {
  MakePanel(0, -1, 0);
  EXPECT_EQ(Labels(), (Lines{"S0", "L-1", "M0"}));
  for (sw::Button* b : buttons) {
    // The button accepts the click, hence true; it is the panel that finds no use left and does
    // nothing. Only spending the last use turns a button off, and here there is none to spend.
    EXPECT_TRUE(b->Click());
    EXPECT_TRUE(b->interactable);
  }
  EXPECT_FALSE(ShieldUp());
  EXPECT_FALSE(laser.IsFiring());
  EXPECT_EQ(Blasts(), 0);
  EXPECT_EQ(Labels(), (Lines{"S0", "L-1", "M0"}));
}

TEST_F(PowerUpMenuTest, TheDebugKeysFireWithoutSpendingUses) {
  MakePanel();
  // All three keys are down for a single frame, so each power-up is fired once.
  for (sw::Key k : {sw::Key::S, sw::Key::L, sw::Key::B}) world.Input().SetKeyDown(k, true);
  Tick();
  world.Input().ClearKeys();
  EXPECT_TRUE(ShieldUp());
  EXPECT_TRUE(laser.IsFiring());
  EXPECT_EQ(Blasts(), 1);
  EXPECT_EQ(Labels(), (Lines{"S3", "L3", "M1"}));
  for (sw::Button* b : buttons) EXPECT_TRUE(b->interactable);
}

// A level that ends in bullet time turns its panel off; a scene change destroys it. Either way
// what comes next (the end screen, the menu) runs at normal speed.
TEST_F(PowerUpMenuTest, APanelThatStopsInBulletTimePutsNormalSpeedBack) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "disabled");
    PowerUpMenu& menu = MakePanel();
    // On the second pass this also shows that a new panel slows time again, with the disabled one
    // from the first pass still in the world.
    ASSERT_EQ(world.Time().timeScale, 0.25f);
    if (destroy)
      world.Destroy(menu.GetEntity());
    else
      menu.SetEnabled(false);
    Tick();
    EXPECT_EQ(world.Time().timeScale, 1);
  }
}

TEST_F(PowerUpMenuTest, MissingReferencesAreNamedOnceAndTheRestWorks) {
  MakePanel(3, 3, 1, false, [](PowerUpMenu& m) {
    m.laserButton = nullptr;
    m.megaBomb = nullptr;
  });
  // Together with the frame in MakePanel this makes six, and the error must still appear just
  // once.
  Tick(5);
  // Start uses the buttons, not the power-ups: a missing one fails only where it is used.
  EXPECT_EQ(Errors(), (Lines{"Error in PowerUpMenu.OnStart on 'Panel': no laserButton set"}));
  EXPECT_EQ(world.Time().timeScale, 0.25f);
  EXPECT_TRUE(Shown(kShield) && Shown(kBomb));
  EXPECT_TRUE(buttons[kShield]->Click());
  // The laser's label is written even though its button is missing.
  EXPECT_EQ(Labels(), (Lines{"S2", "L3", "M1"}));
  // This button is connected although its power-up is missing, so the click reaches the panel,
  // which logs the error before any use is taken off.
  buttons[kBomb]->Click();
  EXPECT_EQ(Errors().back(), "Error in PowerUpMenu.EnableMegaBomb on 'Panel': no megaBomb set");
  EXPECT_EQ(Labels(), (Lines{"S2", "L3", "M1"}));  // nothing fired, nothing spent
}

TEST_F(PowerUpMenuTest, APanelWithoutItsPowerUpsStartsWithoutAnError) {
  MakePanel(3, 3, 1, true, [](PowerUpMenu& m) {
    m.shield = nullptr;
    m.laser = nullptr;
    m.megaBomb = nullptr;
  });
  // Four frames in all without a click, so no missing power-up is ever needed.
  Tick(3);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Labels(), (Lines{"S3", "L3", "M1"}));
}

TEST_F(PowerUpMenuTest, ButtonsThatOutliveThePanelDoNothing) {
  PowerUpMenu& menu = MakePanel();
  world.Destroy(menu.GetEntity());
  Tick();
  // The button sits on the UI root, outlives the panel and still accepts clicks, hence true. What
  // it calls must cope with a panel that no longer exists.
  EXPECT_TRUE(buttons[kBomb]->Click());
  EXPECT_TRUE(buttons[kShield]->Click());
  EXPECT_EQ(Blasts(), 0);
  EXPECT_FALSE(ShieldUp());
  EXPECT_EQ(Labels(), (Lines{"S3", "L3", "M1"}));
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace starward::test
