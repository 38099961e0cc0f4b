#include "game/player/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetSystem.h"
#include "game/level/DamagePlayer.h"
#include "game/level/HealthSystem.h"
#include "game/level/HumanRescue.h"
#include "game/level/LevelManager.h"
#include "game/level/Magnet.h"
#include "game/player/Laser.h"
#include "game/player/MegaBomb.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PowerUpMenu.h"
#include "game/player/Shield.h"
#include "game/progress/StatsManager.h"

namespace starward {
namespace {

constexpr int kFinger = 0;

// Game seconds ahead at which the ship's way and the threats are compared.
constexpr float kLookAhead[] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f, 0.4f, 0.55f, 0.7f, 0.9f};
constexpr int kLookAheadCount = static_cast<int>(sizeof(kLookAhead) / sizeof(kLookAhead[0]));
static_assert(kLookAheadCount == Autopilot::kSamples);
// Beyond this many standard deviations a bell-shaped reward is left out.
constexpr float kFarSquared = 18;

// Scoring weights, in one unit: a spot right below a lone enemy earns about kAim.
constexpr float kDanger = 60;    // a hit predicted now; later hits weigh less
constexpr float kMargin = 0.3f;  // world units kept between the ship's bounds and a threat's
constexpr float kAim = 5;
constexpr float kCrowd = 2;  // standing right under an enemy leaves no time for its shots
constexpr float kBand = 3;   // leaving the preferred height, per view height squared
constexpr float kRescue = 9;
constexpr float kCoin = 0.8f;
constexpr float kStick = 0.25f;   // per world unit away from the last spot, against dithering
constexpr float kShotSpeed = 25;  // world units per second, about the guns' bullets

constexpr float kPowerUpPause = 2;  // game seconds between two power-ups
constexpr float kShieldWhenHitIn = 0.5f;
constexpr int kBombCrowd = 4;
constexpr float kToughHealth = 40;
constexpr float kLaserTough = 20;  // the beam burns through this much while it holds
constexpr float kLaserHalfWidth = 0.6f;
constexpr int kButtonWaitFrames = 12;

float DistanceXZ2(sw::Vec3 a, sw::Vec3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// Squared distance in x and z from `p` to the segment from `a` to `b`.
float SegmentDistanceXZ2(sw::Vec3 p, sw::Vec3 a, sw::Vec3 b) {
  const float abx = b.x - a.x, abz = b.z - a.z;
  const float length2 = abx * abx + abz * abz;
  float t = length2 > 0 ? ((p.x - a.x) * abx + (p.z - a.z) * abz) / length2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return DistanceXZ2(p, {a.x + abx * t, 0, a.z + abz * t});
}

// Half the larger side of the entity's own enabled colliders in x and z, or `fallback`.
float RadiusOf(const sw::Entity& e, float fallback) {
  float r = -1;
  for (size_t i = 0, n = e.ComponentCount(); i < n; ++i) {
    const auto* c = dynamic_cast<const sw::Collider*>(&e.ComponentAt(i));
    if (!c || !c->Enabled()) continue;
    const sw::Vec3 size = c->Bounds().Size();
    r = std::max(r, 0.5f * std::max(size.x, size.z));
  }
  return r > 0 ? r : fallback;
}

bool AnyKeyDown(const sw::InputState& state) {
  for (int k = 0; k < static_cast<int>(sw::Key::Count); ++k)
    if (state.GetKeyDown(static_cast<sw::Key>(k))) return true;
  return false;
}

}  // namespace

Autopilot::Autopilot(sw::World& world, std::shared_ptr<sw::InputSource> inner, uint64_t seed,
                     Policy policy, AutopilotSkill skill)
    : world_(&world), inner_(std::move(inner)), random_(seed), policy_(policy), skill_(skill) {
  // Room for a busy screen from the start, so that the lists of what it sees do not grow in play.
  constexpr size_t kSeen = 256;
  for (std::vector<Seen>* seen : {&threats_, &enemies_, &coins_, &humans_}) seen->reserve(kSeen);
  candidates_.reserve(kSeen);
  colliders_.reserve(kSeen);
  tracks_.reserve(kSeen);
  nextTracks_.reserve(kSeen);
}

Autopilot& Autopilot::Engage(sw::World& world, uint64_t seed, Policy policy, AutopilotSkill skill) {
  if (Autopilot* installed = Find(world)) {
    if (!installed->steering_) {
      installed->steering_ = true;
      installed->phase_ = Phase::Steer;
      installed->haveLastSpot_ = false;
    }
    return *installed;
  }
  auto pilot = std::make_shared<Autopilot>(world, world.GetServices().Share<sw::InputSource>(),
                                           seed, policy, skill);
  Autopilot& result = *pilot;
  sw::InputSource::Install(world, std::move(pilot));
  return result;
}

Autopilot* Autopilot::Find(sw::World& world) {
  return dynamic_cast<Autopilot*>(world.GetServices().Find<sw::InputSource>());
}

void Autopilot::Disengage() {
  steering_ = false;
  phase_ = Phase::Steer;
}

void Autopilot::WriteFrame(sw::InputState& state, uint64_t frame) {
  if (inner_) {
    inner_->WriteFrame(state, frame);
  } else {
    state.MutableTouches().clear();
    state.ClearKeys();
  }
  if (state.TouchCount() > 0 || AnyKeyDown(state)) {
    hadRealInput_ = true;
    lastRealInput_ = frame;
  }
  if (!steering_ && !down_) return;
  KeepPlayerTaps(state);
  state.MutableTouches().clear();
  // A paused game is the player's: the finger comes off the screen until time runs again.
  if (!steering_ || world_->Time().paused)
    LiftFinger(state);
  else
    Act(state);
  for (const sw::Touch& t : taps_) state.MutableTouches().push_back(t);
}

void Autopilot::KeepPlayerTaps(const sw::InputState& state) {
  // A real touch that goes down on a widget is the player's own tap (an end screen's button, the
  // pause panel): it passes through, under an id of its own, until it lifts.
  taps_.clear();
  for (int i = 0; i < state.TouchCount(); ++i) {
    sw::Touch t = state.GetTouch(i);
    auto known = std::find(tapIds_.begin(), tapIds_.end(), t.fingerId);
    if (t.phase == sw::TouchPhase::Began && known == tapIds_.end() && OverWidget({t.x, t.y, 0}))
      known = tapIds_.insert(tapIds_.end(), t.fingerId);
    if (known == tapIds_.end()) continue;
    if (t.phase == sw::TouchPhase::Ended) tapIds_.erase(known);
    t.fingerId += kPlayerTapIds;
    taps_.push_back(t);
  }
}

void Autopilot::PutFinger(sw::InputState& state, sw::Vec3 screen) {
  sw::Touch t{kFinger, screen.x, screen.y, sw::TouchPhase::Began};
  if (down_)
    t.phase = screen.x == finger_.x && screen.y == finger_.y ? sw::TouchPhase::Stationary
                                                             : sw::TouchPhase::Moved;
  down_ = true;
  finger_ = screen;
  state.MutableTouches().push_back(t);
}

void Autopilot::LiftFinger(sw::InputState& state) {
  if (!down_) return;
  down_ = false;
  state.MutableTouches().push_back({kFinger, finger_.x, finger_.y, sw::TouchPhase::Ended});
}

void Autopilot::Act(sw::InputState& state) {
  if (!See()) {
    // Nothing to steer (a menu, a loading scene): no finger on the screen.
    phase_ = Phase::Steer;
    LiftFinger(state);
    return;
  }
  const sw::Camera& camera = *camera_;
  switch (phase_) {
    case Phase::Steer: {
      if (policy_ == Policy::Still) {
        if (!haveStill_) {
          haveStill_ = true;
          stillSpot_ = camera.WorldToScreenPoint(shipAt_);
        }
        PutFinger(state, stillSpot_);
        return;
      }
      Choice best;
      if (skill_.Perfect()) {
        best = Choose();
        pending_ = PowerUpWorthUsing(best);
      } else {
        const Plan* plan = Plans();
        if (!plan) {
          // Still reacting to the first plan of the level: the finger stays as it was.
          if (down_) PutFinger(state, finger_);
          return;
        }
        best.spot = plan->spot;
        pending_ = plan->powerUp;
        applied_.powerUp = PowerUp::None;  // a power-up is asked for once
      }
      if (pending_ != PowerUp::None) {
        // Bullet time first: the panel shows its buttons once no finger is down.
        LiftFinger(state);
        phase_ = Phase::WaitForButton;
        waitFrames_ = 0;
        return;
      }
      const sw::Vec3 screen = camera.WorldToScreenPoint(best.spot);
      if (OverWidget(screen)) {
        LiftFinger(state);
        return;
      }
      lastSpot_ = best.spot;
      haveLastSpot_ = true;
      PutFinger(state, screen);
      return;
    }
    case Phase::WaitForButton: {
      sw::Button* button = ButtonFor(pending_);
      if (button && button->interactable) {
        const sw::Widget* widget = button->GetEntity().GetComponent<sw::Widget>();
        if (widget && button->GetEntity().ActiveInHierarchy()) {
          const sw::Vec2 c = widget->ScreenRect().Center();
          const sw::Vec3 screen{c.x, c.y, 0};
          if (HitsButton(*button, screen)) {
            PutFinger(state, screen);
            phase_ = Phase::Release;
            return;
          }
        }
      }
      if (++waitFrames_ > kButtonWaitFrames) phase_ = Phase::Steer;
      return;
    }
    case Phase::Release:
      // Lifting over the pressed button clicks it.
      LiftFinger(state);
      lastPowerUpTime_ = world_->Time().time;
      phase_ = Phase::Steer;
      return;
  }
}

const Autopilot::Plan* Autopilot::Plans() {
  const double now = world_->Time().unscaledTime;
  if (now >= nextPlan_) {
    const double period = skill_.replanRate > 0 ? 1.0 / skill_.replanRate : 0;
    // Plans keep their rhythm, but one missed by a long frame (or a new level) starts it anew.
    nextPlan_ = now - nextPlan_ < period ? nextPlan_ + period : now + period;
    const Choice best = Choose();
    Plan plan{now, best.spot + AimError(),
              skill_.usePowerUps ? PowerUpWorthUsing(best) : PowerUp::None};
    if (planCount_ == kPlanQueue) {
      applied_ = plans_[planHead_];
      haveApplied_ = true;
      planHead_ = (planHead_ + 1) % kPlanQueue;
      --planCount_;
    }
    plans_[(planHead_ + planCount_) % kPlanQueue] = plan;
    ++planCount_;
  }
  while (planCount_ > 0 && plans_[planHead_].at + skill_.reactionDelay <= now + 1e-9) {
    applied_ = plans_[planHead_];
    haveApplied_ = true;
    planHead_ = (planHead_ + 1) % kPlanQueue;
    --planCount_;
  }
  return haveApplied_ ? &applied_ : nullptr;
}

sw::Vec3 Autopilot::AimError() {
  if (skill_.aimNoise <= 0) return {};
  // Box-Muller: two uniform draws give two independent normal ones.
  const float u = random_.Float(1e-6f, 1.0f), v = random_.Float(0.0f, 1.0f);
  const float r = skill_.aimNoise * std::sqrt(-2 * std::log(u));
  const float a = 6.2831853f * v;
  return {r * std::cos(a), 0, r * std::sin(a)};
}

bool Autopilot::See() {
  sw::World& world = *world_;
  if (!ship_ || !ship_->ActiveInHierarchy()) ship_ = world.FindWithTag("Player");
  camera_ = sw::Camera::Main(world);
  if (!ship_ || !camera_) return false;
  sw::Entity& ship = *ship_;
  shipAt_ = ship.Position();
  shipRadius_ = RadiusOf(ship, 0.5f);
  if (PlayerMovement* move = ship.GetComponent<PlayerMovement>()) {
    // Its finger goes where it wants the ship: under the finger, whatever the player chose
    // for their own steering (the ship's start may apply that choice after the first look).
    if (steering_ && move->SteeringMode() != PlayerMovement::kUnderFinger)
      move->SetSteeringMode(PlayerMovement::kUnderFinger);
    // The ship covers speed x step of its remaining way each physics step.
    const float step = world.Time().fixedDeltaTime;
    const float fraction = std::clamp(move->speed * step, 0.0f, 0.999f);
    approachRate_ = step > 0 ? -std::log(1 - fraction) / step : 50;
  }
  const sw::Camera& camera = *camera_;
  depth_ = camera.WorldToScreenPoint(shipAt_).z;
  const float w = static_cast<float>(camera.PixelWidth());
  const float h = static_cast<float>(camera.PixelHeight());
  const sw::Vec3 a = camera.ScreenToWorldPoint({0, 0, depth_});
  const sw::Vec3 b = camera.ScreenToWorldPoint({w, h, depth_});
  minX_ = std::min(a.x, b.x);
  maxX_ = std::max(a.x, b.x);
  minZ_ = std::min(a.z, b.z);
  maxZ_ = std::max(a.z, b.z);

  if (world.FrameCount() >= nextMenuLookup_ && (!menu_ || !level_)) {
    // A walk over the scene, so not every frame while a level lacks a panel.
    nextMenuLookup_ = world.FrameCount() + 30;
    if (!menu_) menu_ = world.FindComponent<PowerUpMenu>();
    if (const Magnet* magnet = world.FindComponent<Magnet>()) magnetRange_ = magnet->magnetRange;
  }

  WatchLevel();
  const Shield* shield = menu_ ? menu_->shield.Get() : nullptr;
  shielded_ = shield && shield->GetEntity().ActiveInHierarchy() &&
              shield->GetEntity().LocalScale().x >= 0.6f;
  Gather();
  RememberTracks();
  return true;
}

sw::Vec3 Autopilot::VelocityOf(const sw::Entity& e, sw::Vec3 position) const {
  if (const sw::RigidBody* body = e.GetComponent<sw::RigidBody>();
      body && body->velocity.SqrLength() > 0)
    return body->velocity;
  const double dt = world_->Time().time - trackTime_;
  if (dt <= 0) return {};
  const int64_t id = e.InstanceId();
  auto it = std::lower_bound(tracks_.begin(), tracks_.end(), id,
                             [](const Track& t, int64_t key) { return t.id < key; });
  if (it == tracks_.end() || it->id != id) return {};
  const sw::Vec3 v = (position - it->position) / static_cast<float>(dt);
  // A pooled copy handed out again jumps; that is no velocity.
  return v.SqrLength() > 80.0f * 80.0f ? sw::Vec3{} : v;
}

Autopilot::Seen Autopilot::Observe(const sw::Entity& e, float fallbackRadius) {
  Seen s;
  s.position = e.Position();
  s.velocity = VelocityOf(e, s.position);
  s.radius = RadiusOf(e, fallbackRadius);
  s.id = e.InstanceId();
  nextTracks_.push_back({s.id, s.position});
  return s;
}

void Autopilot::Gather() {
  threats_.clear();
  enemies_.clear();
  coins_.clear();
  humans_.clear();
  humanHalfSizes_.clear();
  currentHuman_ = 0;
  // Everything the autopilot heeds has a collider, so one walk over the scene finds it all;
  // an entity's colliders come one after another.
  colliders_.clear();
  world_->FindComponents(colliders_);
  const sw::Entity* previous = nullptr;
  for (const sw::Collider* collider : colliders_) {
    const sw::Entity& e = collider->GetEntity();
    if (&e == previous) continue;
    previous = &e;
    const std::string& tag = e.Tag();
    // The ship's own bullets are the most of what flies; nothing to heed there.
    if (tag == "Bullet" || tag == "Player") continue;
    if (tag == "EnemyBullet") {
      threats_.push_back(Observe(e, 0.3f));
      continue;
    }
    if (tag == "Coin") {
      coins_.push_back(Observe(e, 0.3f));
      continue;
    }
    if (tag == "Enemy") {
      Seen s = Observe(e, 0.5f);
      if (const HealthSystem* health = e.GetComponent<HealthSystem>())
        s.health = health->CurrentHealth();
      enemies_.push_back(s);
    }
    // A rammer hurts by contact, whether or not it is live yet.
    if (const DamagePlayer* rammer = e.GetComponent<DamagePlayer>(); rammer && rammer->Enabled()) {
      Seen s = Observe(e, 0.5f);
      threats_.push_back(s);
      continue;
    }
    if (const HumanRescue* human = e.GetComponent<HumanRescue>(); human && human->Enabled())
      AddHuman(e);
  }
}

void Autopilot::AddHuman(const sw::Entity& e) {
  const int64_t id = e.InstanceId();
  if (std::find(rescued_.begin(), rescued_.end(), id) != rescued_.end()) return;
  Seen s = Observe(e, 0.5f);
  sw::Vec3 half{0.5f, 0.5f, 0.5f};
  for (size_t i = 0, n = e.ComponentCount(); i < n; ++i)
    if (const auto* c = dynamic_cast<const sw::Collider*>(&e.ComponentAt(i));
        c && c->Enabled() && c->isTrigger) {
      half = c->Bounds().Size() * 0.5f;
      s.position = c->Bounds().Center();
      break;
    }
  if (std::fabs(shipAt_.x - s.position.x) <= half.x + shipRadius_ &&
      std::fabs(shipAt_.z - s.position.z) <= half.z + shipRadius_)
    currentHuman_ = id;
  humans_.push_back(s);
  humanHalfSizes_.push_back(half);
}

void Autopilot::RememberTracks() {
  std::sort(nextTracks_.begin(), nextTracks_.end(),
            [](const Track& a, const Track& b) { return a.id < b.id; });
  tracks_.swap(nextTracks_);
  nextTracks_.clear();
  trackTime_ = world_->Time().time;
}

Autopilot::Choice Autopilot::Choose() {
  // Where the ship is along its way at each look-ahead time: the way left shrinks by this.
  for (int i = 0; i < kLookAheadCount; ++i) decay_[i] = std::exp(-approachRate_ * kLookAhead[i]);
  candidates_.clear();
  const float width = maxX_ - minX_, height = maxZ_ - minZ_;
  // The lower part of the view, kept clear of its edges; enemies come in from the top.
  const float x0 = minX_ + 0.06f * width, x1 = maxX_ - 0.06f * width;
  const float z0 = minZ_ + 0.06f * height, z1 = minZ_ + 0.72f * height;
  constexpr int kColumns = 9, kRows = 8;
  for (int i = 0; i < kColumns; ++i)
    for (int j = 0; j < kRows; ++j)
      candidates_.push_back({{x0 + (x1 - x0) * (i + 0.5f) / kColumns, shipAt_.y,
                              z0 + (z1 - z0) * (j + 0.5f) / kRows}});
  auto add = [&](sw::Vec3 p) {
    p.x = std::clamp(p.x, x0, x1);
    p.z = std::clamp(p.z, z0, maxZ_ - 0.06f * height);
    p.y = shipAt_.y;
    candidates_.push_back({p});
  };
  add(shipAt_);
  if (haveLastSpot_) add(lastSpot_);
  for (float r : {0.8f, 1.6f})
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * 0.785398f;
      add(shipAt_ + sw::Vec3{std::cos(a) * r, 0, std::sin(a) * r});
    }
  for (const Seen& h : humans_) add(h.position + h.velocity * 0.3f);
  for (size_t i = 0; i < coins_.size() && i < 6; ++i) add(coins_[i].position);

  Choice best;
  best.score = -1e30f;
  for (Choice& c : candidates_) {
    c.score = Score(c.spot, &c.firstHit);
    if (c.score > best.score) best = c;
  }
  // Over a widget the finger would stop steering; the next best spot serves then, looked at in
  // order, so that mostly one or two walks over the widgets settle it.
  if (OverWidget(camera_->WorldToScreenPoint(best.spot))) {
    std::sort(candidates_.begin(), candidates_.end(),
              [](const Choice& a, const Choice& b) { return a.score > b.score; });
    for (const Choice& c : candidates_)
      if (!OverWidget(camera_->WorldToScreenPoint(c.spot))) return c;
  }
  return best;
}

float Autopilot::Score(sw::Vec3 spot, float* firstHit) const {
  float score = 0;
  float earliest = 1e9f;
  // A grown shield takes whatever touches it.
  for (const Seen& t : shielded_ ? std::span<const Seen>() : std::span<const Seen>(threats_)) {
    const float reach = t.radius + shipRadius_ + kMargin;
    // The ship stays on the segment to the spot; a threat that cannot get near it is no threat.
    const float range = reach + t.velocity.Length() * kLookAhead[kLookAheadCount - 1];
    if (SegmentDistanceXZ2(t.position, shipAt_, spot) > range * range) continue;
    for (int i = 0; i < kLookAheadCount; ++i) {
      const float at = kLookAhead[i];
      const sw::Vec3 ship = spot + (shipAt_ - spot) * decay_[i];
      const float d2 = DistanceXZ2(ship, t.position + t.velocity * at);
      if (d2 < reach * reach) {
        score -= kDanger * (1.5f - std::sqrt(d2) / reach) / (1 + 6 * at);
        earliest = std::min(earliest, at);
        break;
      }
    }
  }
  for (const Seen& e : enemies_) {
    const float dz = e.position.z - spot.z;
    if (dz < 0.3f) continue;
    const float flight = dz / kShotSpeed + 0.2f;
    const float dx = spot.x - (e.position.x + e.velocity.x * flight);
    const float sigma = 0.5f + e.radius;
    if (dx * dx < kFarSquared * sigma * sigma)
      score += kAim / (1 + dz / 8) * std::exp(-dx * dx / (2 * sigma * sigma));
    if (dz < 1.5f + e.radius && std::fabs(dx) < 1 + e.radius) score -= kCrowd;
  }
  const float height = std::max(maxZ_ - minZ_, 1.0f);
  const float f = (spot.z - minZ_) / height - heightPreference_;
  score -= kBand * f * f;
  for (size_t i = 0; i < humans_.size(); ++i) {
    const Seen& h = humans_[i];
    const sw::Vec3 at = h.position + h.velocity * 0.3f;
    const sw::Vec3 half = humanHalfSizes_[i];
    // Out of view (above the top edge) it is not worth the trip yet.
    if (at.z > maxZ_ || at.z < minZ_) continue;
    const bool over = std::fabs(spot.x - at.x) < half.x * 0.7f + 0.05f &&
                      std::fabs(spot.z - at.z) < half.z * 0.7f + 0.05f;
    const float d2 = DistanceXZ2(spot, at);
    score += over ? kRescue : kRescue * 0.6f * std::exp(-d2 / 32);
  }
  const float coinReach2 = std::max(magnetRange_ * magnetRange_, 1.0f);
  for (const Seen& c : coins_)
    if (const float d2 = DistanceXZ2(spot, c.position); d2 < kFarSquared * coinReach2)
      score += kCoin * std::exp(-d2 / (2 * coinReach2));
  if (haveLastSpot_) score -= kStick * std::sqrt(DistanceXZ2(spot, lastSpot_));
  if (firstHit) *firstHit = earliest;
  return score;
}

Autopilot::PowerUp Autopilot::PowerUpWorthUsing(const Choice& best) const {
  const PowerUpMenu* menu = menu_.Get();
  if (!menu || world_->Time().time - lastPowerUpTime_ < kPowerUpPause) return PowerUp::None;
  auto ready = [&](PowerUp p, int32_t uses) {
    const sw::Button* b = ButtonFor(p);
    return uses > 0 && b && b->interactable;
  };
  if (ready(PowerUp::Shield, menu->shieldAmount)) {
    // A hit the best spot cannot avoid; or, over a human, one that staying would take.
    float hitIfStaying = 1e9f;
    if (currentHuman_) Score(shipAt_, &hitIfStaying);
    const Shield* shield = menu->shield.Get();
    if (shield && shield->GetEntity().LocalScale().x < 0.05f &&
        std::min(best.firstHit, hitIfStaying) <= kShieldWhenHitIn)
      return PowerUp::Shield;
  }
  if (ready(PowerUp::Bomb, menu->megaBombAmount))
    if (const MegaBomb* bomb = menu->megaBomb.Get()) {
      int inReach = 0;
      float health = 0;
      for (const Seen& e : enemies_)
        if (std::sqrt(DistanceXZ2(e.position, shipAt_)) <= bomb->radius + e.radius) {
          ++inReach;
          health += e.health;
        }
      if (inReach >= kBombCrowd || (inReach > 0 && health >= 2 * kToughHealth))
        return PowerUp::Bomb;
    }
  if (ready(PowerUp::Laser, menu->laserAmount))
    if (const Laser* laser = menu->laser.Get(); laser && !laser->IsFiring()) {
      int inLine = 0;
      float toughest = 0;
      for (const Seen& e : enemies_)
        if (e.position.z > shipAt_.z &&
            std::fabs(e.position.x - shipAt_.x) < kLaserHalfWidth + e.radius) {
          ++inLine;
          toughest = std::max(toughest, e.health);
        }
      if (inLine >= skill_.laserLine || toughest >= kLaserTough) return PowerUp::Laser;
    }
  return PowerUp::None;
}

sw::Button* Autopilot::ButtonFor(PowerUp p) const {
  const PowerUpMenu* menu = menu_.Get();
  if (!menu) return nullptr;
  switch (p) {
    case PowerUp::Shield:
      return menu->shieldButton.Get();
    case PowerUp::Laser:
      return menu->laserButton.Get();
    case PowerUp::Bomb:
      return menu->megaBombButton.Get();
    case PowerUp::None:
      break;
  }
  return nullptr;
}

bool Autopilot::OverWidget(sw::Vec3 screen) const {
  return sw::WidgetSystem::Of(*world_).HitTest({screen.x, screen.y}) != nullptr;
}

bool Autopilot::HitsButton(const sw::Button& button, sw::Vec3 screen) const {
  const sw::Widget* hit = sw::WidgetSystem::Of(*world_).HitTest({screen.x, screen.y});
  if (!hit) return false;
  const sw::Entity& target = button.GetEntity();
  const sw::Entity& e = hit->GetEntity();
  return &e == &target || e.IsDescendantOf(target);
}

void Autopilot::WatchLevel() {
  LevelManager* level = LevelManager::instance.Get();
  if (level && level_.Get() == level) {
    // A rescue counted while the ship was over a human was that human's: it is left alone
    // for the moment it lingers.
    if (level->humanRescued > rescuesSeen_) {
      rescuesSeen_ = level->humanRescued;
      if (currentHuman_) rescued_.push_back(currentHuman_);
    }
    return;
  }
  if (!level) return;
  level_ = level;
  rescued_.clear();
  rescuesSeen_ = level->humanRescued;
  levelStart_ = world_->Time().unscaledTime;
  moneyAtStart_ = StatsManager::instance ? StatsManager::instance->money : 0;
  haveStill_ = false;
  haveLastSpot_ = false;
  lastPowerUpTime_ = -1e9;
  // A person's plans of the last level do not carry into this one.
  planHead_ = planCount_ = 0;
  haveApplied_ = false;
  nextPlan_ = -1e30;
  // Each level the ship likes a slightly different height, so seeds differ in play.
  heightPreference_ = random_.Float(0.16f, 0.28f);
  Autopilot* self = this;
  const sw::Ref<LevelManager> watched(level);
  level->onGameEnd.AddListener([self, watched] {
    if (self->level_.Get() == watched.Get()) self->Report();
  });
}

void Autopilot::Report() {
  const LevelManager* level = level_.Get();
  if (!level) return;
  const sw::Entity* ship = ship_.Get();
  const HealthSystem* health = ship ? ship->GetComponent<HealthSystem>() : nullptr;
  const bool won = ship && ship->ActiveInHierarchy() && (!health || health->CurrentHealth() > 0);
  const int32_t coins =
      (StatsManager::instance ? StatsManager::instance->money : 0) - moneyAtStart_;
  std::string medals;
  if (level->medals->kill) medals += " kill";
  if (level->medals->rescue) medals += " rescue";
  if (level->medals->untouched) medals += " untouched";
  if (medals.empty()) medals = " none";
  char line[256];
  std::snprintf(line, sizeof line,
                "Autopilot: %s %s in %.2f s; kills %d/%d; rescues %d/%d; coins %d; medals%s",
                level->LevelName().c_str(), won ? "won" : "lost",
                world_->Time().unscaledTime - levelStart_, static_cast<int>(level->enemyKilled),
                static_cast<int>(level->totalEnemy), static_cast<int>(level->humanRescued),
                static_cast<int>(level->totalRescue), static_cast<int>(coins), medals.c_str());
  world_->GetLog().Info(line);
}

}  // namespace starward
