#pragma once

// A scripted player for tests, balance runs and the title screen's attract
// mode. It is an input source: each frame it lets the platform's own source
// write the real touches and keys, notes whether there were any, and while it
// steers it replaces the touches with one finger of its own (id 0), placed in
// screen pixels as a person's finger would be. It never moves the ship or calls
// the game: the ship follows the finger, the guns fire on their own, and
// power-ups are used by lifting the finger (bullet time) and tapping the
// panel's buttons where the widgets' hit test finds them. Keys pass through, and so
// do the player's own taps on widgets (under finger ids from 16 up); while the
// game is paused the autopilot's finger is off the screen.
//
// Steering scores candidate spots on the ship's plane each frame (a grid over
// the lower part of the view, a ring around the ship, the humans and coins
// themselves) and puts the finger over the best one that no widget covers. A
// spot loses for every enemy bullet or rammer that the ship's way there would
// meet within about a second, the threats flying straight on from their
// present velocity and the ship closing in exponentially as it steers; it gains
// for standing below enemies (the guns fire along +z), for a human to rescue
// (most of all while the ship is over one, so it stays until the rescue counts)
// and for coins nearby. A hit that the best spot cannot avoid raises the
// shield; crowds in the bomb's reach and tough or lined-up enemies ahead spend
// the bomb and the laser.
//
// At the end of each level (its manager's game-end list) one line goes to the
// log: "Autopilot: Level1 won in 61.50 s; kills 40/42; rescues 1/1; coins 31;
// medals kill rescue", the time in real seconds from the level's start.
//
// Its skill (AutopilotSkill) makes it play like a person: each plan is chosen
// only so many times a second, lands off the chosen spot by a random error, and
// reaches the finger a reaction time later; the power-ups may be left unused.
// The perfect skill plans every frame and puts the finger on the spot at once.
//
// Everything it reads comes from the world in frame order, and its only random
// draws come from its own seeded generator, so a run stays reproducible.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/math/Random.h"
#include "engine/math/Vec3.h"
#include "game/player/AutopilotSkill.h"

namespace sw {
class Button;
class Camera;
class Collider;
class Entity;
class World;
}  // namespace sw

namespace starward {

class LevelManager;
class PowerUpMenu;

class Autopilot : public sw::InputSource {
 public:
  /// Play: fights, dodges, rescues and collects. Still: holds the finger where the ship
  /// stands when it is first seen, so the ship never moves (a baseline for balancing).
  enum class Policy : uint8_t { Play, Still };
  /// Times ahead at which the ship's way is checked against the threats.
  static constexpr int kSamples = 10;

  Autopilot(sw::World& world, std::shared_ptr<sw::InputSource> inner, uint64_t seed, Policy policy,
            AutopilotSkill skill = {});

  /// Steers the world's ship from the next frame, over the world's current input source: the
  /// installed autopilot when there is one (its seed, policy and skill are then kept), else a
  /// new one wrapping the source installed now.
  static Autopilot& Engage(sw::World& world, uint64_t seed = 0, Policy policy = Policy::Play,
                           AutopilotSkill skill = {});
  /// The autopilot installed in `world`, or null.
  static Autopilot* Find(sw::World& world);

  /// Lifts the autopilot's finger in the next frame, then passes the real input through.
  void Disengage();
  bool Steering() const { return steering_; }
  /// Whether the real source had a touch on the screen or a key down in `frame` or later.
  bool RealInputSince(uint64_t frame) const { return hadRealInput_ && lastRealInput_ >= frame; }

  void WriteFrame(sw::InputState& state, uint64_t frame) override;

 private:
  /// Something seen this frame, on the ship's plane.
  struct Seen {
    sw::Vec3 position;
    sw::Vec3 velocity;  // world units per second of game time
    float radius = 0;   // half the larger side of its bounds in x and z
    float health = 0;
    int64_t id = 0;
  };
  struct Track {
    int64_t id;
    sw::Vec3 position;
  };
  enum class Phase : uint8_t { Steer, WaitForButton, Release };
  enum class PowerUp : uint8_t { None, Shield, Laser, Bomb };
  struct Choice {
    sw::Vec3 spot;
    float score = 0;
    float firstHit = 1e9f;  // game seconds to the earliest predicted hit on the way there
  };
  /// A plan on its way to the finger: what was chosen, and when (real seconds).
  struct Plan {
    double at = 0;
    sw::Vec3 spot;
    PowerUp powerUp = PowerUp::None;
  };
  /// Plans waiting out the reaction time; one a frame at most, so this holds a reaction time
  /// of about four seconds at 60 frames a second, and the oldest is taken early beyond that.
  static constexpr size_t kPlanQueue = 256;

  void Act(sw::InputState& state);
  /// Looks up what lives per level and gathers this frame's view; false without a ship and a
  /// camera.
  bool See();
  /// Sorts what this frame shows into threats, enemies, coins and humans.
  void Gather();
  Seen Observe(const sw::Entity& e, float fallbackRadius);
  void AddHuman(const sw::Entity& e);
  sw::Vec3 VelocityOf(const sw::Entity& e, sw::Vec3 position) const;
  void RememberTracks();

  Choice Choose();
  /// With a person's skill: plans when a plan is due and returns the newest plan whose
  /// reaction time is over, or null while none is.
  const Plan* Plans();
  /// A normally distributed offset on the ship's plane of the skill's aim noise.
  sw::Vec3 AimError();
  float Score(sw::Vec3 spot, float* firstHit) const;
  PowerUp PowerUpWorthUsing(const Choice& best) const;
  sw::Button* ButtonFor(PowerUp p) const;

  /// Finger ids the player's own taps take while the autopilot steers.
  static constexpr int kPlayerTapIds = 16;
  void KeepPlayerTaps(const sw::InputState& state);
  void PutFinger(sw::InputState& state, sw::Vec3 screen);
  void LiftFinger(sw::InputState& state);
  bool OverWidget(sw::Vec3 screen) const;
  bool HitsButton(const sw::Button& button, sw::Vec3 screen) const;

  void WatchLevel();
  void Report();

  sw::World* world_;
  std::shared_ptr<sw::InputSource> inner_;
  sw::Random random_;
  Policy policy_;
  AutopilotSkill skill_;
  bool steering_ = true;
  bool hadRealInput_ = false;
  std::vector<int> tapIds_;      // real fingers that went down on a widget, not lifted yet
  std::vector<sw::Touch> taps_;  // this frame's real taps, as passed through
  uint64_t lastRealInput_ = 0;

  // The finger.
  bool down_ = false;
  sw::Vec3 finger_;  // screen pixels; z unused
  Phase phase_ = Phase::Steer;
  PowerUp pending_ = PowerUp::None;
  int waitFrames_ = 0;
  double lastPowerUpTime_ = -1e9;

  // Per level, looked up again when gone.
  sw::Ref<sw::Entity> ship_;
  sw::Ref<PowerUpMenu> menu_;
  sw::Ref<LevelManager> level_;
  uint64_t nextMenuLookup_ = 0;
  bool haveStill_ = false;
  sw::Vec3 stillSpot_;
  float heightPreference_ = 0.22f;  // where in the view's height the ship likes to be
  std::vector<int64_t> rescued_;    // humans already counted
  int32_t rescuesSeen_ = 0;
  int64_t currentHuman_ = 0;  // the human the ship was over last frame
  double levelStart_ = 0;
  int32_t moneyAtStart_ = 0;

  // This frame's view.
  sw::Camera* camera_ = nullptr;
  sw::Vec3 shipAt_;
  float shipRadius_ = 0.5f;
  float approachRate_ = 5;  // per game second
  float depth_ = 10;
  float minX_ = 0, maxX_ = 0, minZ_ = 0, maxZ_ = 0;
  float magnetRange_ = 2;
  std::array<float, kSamples> decay_{};  // the ship's way left at each look-ahead time
  bool shielded_ = false;
  sw::Vec3 lastSpot_;
  bool haveLastSpot_ = false;
  std::vector<Seen> threats_, enemies_, coins_, humans_;
  std::vector<sw::Vec3> humanHalfSizes_;
  std::vector<Choice> candidates_;
  std::vector<sw::Collider*> colliders_;
  std::vector<Track> tracks_, nextTracks_;
  double trackTime_ = 0;

  // A person's plans (skill_), in real seconds.
  std::array<Plan, kPlanQueue> plans_{};
  size_t planHead_ = 0, planCount_ = 0;
  double nextPlan_ = -1e30;
  Plan applied_;
  bool haveApplied_ = false;
};

}  // namespace starward
