/*
 * Lays out a playable sample scene in code and gives it behaviour through three small components.
 * BuildDesktopDemo creates the camera, light, ship, rocks, coins, darts and gate, then hands the
 * ship to BuildUi, whose button listeners set off the ship's burst. After that the scene runs from
 * the components' OnFrame calls: TouchFollower turns touches into ship movement, Spin turns rocks
 * and coins, and DemoDirector reads the same touch state to fade the button group. The helpers
 * AddMesh, Part, Rect and Label keep the repeated entity setup in one place.
 */
#include "app/starward/DesktopDemo.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/MathHelpers.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/FilledImage.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetGroup.h"

namespace starward {
namespace {

// Glides its entity over the y = 0 plane to the point under touch 0 and
// rolls it by its sideways speed; a touch that starts on a widget does not steer.
class TouchFollower : public sw::Component {
 public:
  float speed = 14;       // world units per second at most
  float bankPerUnit = 6;  // degrees of roll per unit per second of sideways speed

  // Moves first and rolls second, because the roll comes from the distance covered in this frame.
  // The roll step stands outside the touch test, so a released ship eases back to level.
  void OnFrame() override {
    const sw::InputState& in = GetWorld().Input();
    sw::Entity& e = GetEntity();
    const float dt = Time().deltaTime;
    float sideways = 0;
    const sw::Camera* camera = sw::Camera::Main(GetWorld());
    if (camera && in.TouchCount() > 0 && in.GetTouch(0).fingerId == 0 && !in.IsPointerOverUi()) {
      const sw::Touch& t = in.GetTouch(0);
      // The ray through the touch, from two depths, meets the ship's plane.
      const sw::Vec3 a = camera->ScreenToWorldPoint({t.x, t.y, 1});
      const sw::Vec3 b = camera->ScreenToWorldPoint({t.x, t.y, 2});
      const sw::Vec3 dir = b - a;
      // A ray almost parallel to the plane has no usable crossing, and dividing by its tiny y
      // would throw the target far away.
      if (std::fabs(dir.y) > 1e-5f) {
        // Solves a.y + k * dir.y = 0 for k. With a.y = 20 and dir.y = -0.5, k is 40 and the
        // target's height is 20 - 0.5 * 40 = 0.
        const sw::Vec3 target = a + dir * (-a.y / dir.y);
        const sw::Vec3 before = e.Position();
        e.SetPosition(sw::stepTowards(before, target, speed * dt));
        // Uses the movement made, not the distance still to go, so the ship levels out once it
        // arrives. A frame with no time passing counts as no sideways speed and avoids the
        // division by zero.
        if (dt > 0) sideways = (e.Position().x - before.x) / dt;
      }
    }
    // Full sideways speed asks for 14 * 6 = 84 degrees; at 240 degrees per second that takes 0.35
    // seconds to reach from level.
    roll_ = sw::stepTowards(roll_, -sideways * bankPerUnit, 240 * dt);
    // Replaces the whole rotation each frame, so a heading or pitch set on this entity elsewhere
    // does not last.
    e.SetRotation(sw::eulerRotation(0, 0, roll_));
  }

 private:
  float roll_ = 0;
};

// Turns its entity about its own axes, degrees per second of game time.
class Spin : public sw::Component {
 public:
  sw::Vec3 degreesPerSecond{0, 90, 0};
  void OnFrame() override { GetEntity().Rotate(degreesPerSecond * Time().deltaTime); }
};

// Fades the power-up group in while nothing steers the ship, and draws a
// patrol path into the debug lines.
class DemoDirector : public sw::Component {
 public:
  // Set by BuildUi; while it is null the fade is skipped and just the path is drawn.
  sw::WidgetGroup* powerUps = nullptr;

  void OnFrame() override {
    const sw::InputState& in = GetWorld().Input();
    // The same touch and widget test as in TouchFollower, so pressing a power-up does not dim the
    // group.
    const bool steering = in.TouchCount() > 0 && !in.IsPointerOverUi();
    if (powerUps)
      powerUps->alpha =
          sw::stepTowards(powerUps->alpha, steering ? 0.35f : 1.0f, 3 * Time().deltaTime);
    auto& draw = sw::DebugDraw::Of(GetWorld());
    // The path is a figure of eight in 32 segments, since z swings twice for each swing of x. Step
    // 0 is at x = 0, z = 9; step 4 at about x = 3.18, z = 11.5; step 8 at x = 4.5, z = 9. Step 32
    // is a full turn, so the last segment closes the loop.
    constexpr int kSteps = 32;
    for (int i = 0; i < kSteps; ++i) {
      auto at = [](int k) {
        const float t = static_cast<float>(k) / kSteps * 6.2831853f;
        return sw::Vec3{4.5f * std::sin(t), 0.2f, 9 + 2.5f * std::sin(2 * t)};
      };
      draw.Line(at(i), at(i + 1), sw::Color{0.4f, 0.9f, 1, 1});
    }
  }
};

// The mesh is given by name, either a built-in shape such as "Box" or a file path such as
// "meshes/dart.obj".
sw::MeshRenderer& AddMesh(sw::Entity& e, const char* mesh, sw::Color color) {
  auto* r = e.AddComponent<sw::MeshRenderer>();
  r->meshName = mesh;
  r->color = color;
  return *r;
}

// Creates a child whose position, scale and turn are relative to the parent, so the parts of the
// ship follow its glide and roll without code of their own.
sw::Entity& Part(sw::World& world, const char* name, sw::Entity& parent, const char* mesh,
                 sw::Color color, sw::Vec3 pos, sw::Vec3 scale, sw::Vec3 euler = {}) {
  sw::Entity& e = world.CreateEntity(name, &parent);
  e.SetLocalPosition(pos);
  e.SetLocalScale(scale);
  e.SetLocalRotation(sw::eulerRotation(euler.x, euler.y, euler.z));
  AddMesh(e, mesh, color);
  return e;
}

// Reuses the widget the entity already has, since images and labels serve as one. Add those
// components before calling this; otherwise a plain Widget is created first and the entity ends up
// with two.
sw::Widget& Rect(sw::Entity& e, sw::Vec2 anchor, sw::Vec2 pos, sw::Vec2 size) {
  auto* w = e.GetComponent<sw::Widget>();
  if (!w) w = e.AddComponent<sw::Widget>();
  // Equal anchors pin the rectangle to one point of its parent: {0, 1} is the top left corner,
  // {0.5, 0} the middle of the bottom edge.
  w->anchorMin = w->anchorMax = anchor;
  w->anchoredPosition = pos;
  w->size = size;
  return *w;
}

sw::TextLabel& Label(sw::World& world, sw::Entity& parent, const char* name,
                     const std::string& text, float size, sw::Color color) {
  sw::Entity& e = world.CreateEntity(name, &parent);
  auto* label = e.AddComponent<sw::TextLabel>();
  label->text = text;
  label->fontSize = size;
  label->color = color;
  // Lets a touch on the text reach the button it lies on.
  label->catchesTouches = false;
  return *label;
}

// Needs the ship just for the button listeners, which look up its "Burst" child when pressed.
void BuildUi(sw::World& world, sw::Entity& ship) {
  sw::Entity& canvasEntity = world.CreateEntity("Canvas");
  canvasEntity.AddComponent<sw::Canvas>();
  auto* speaker = canvasEntity.AddComponent<sw::AudioSource>();
  // One clip is shared by the three listeners; each holds its own shared_ptr, so the clip lives as
  // long as a listener does.
  auto blip = std::make_shared<sw::AudioClip>(sw::AudioClip{"blip", 0.14f});

  sw::TextLabel& score = Label(world, canvasEntity, "Score", "Score 12480", 34, sw::Color::White());
  score.alignment = sw::TextAlignment::Left;
  Rect(score.GetEntity(), {0, 1}, {150, -40}, {260, 48});
  sw::TextLabel& money =
      Label(world, canvasEntity, "Money", "$ 317", 30, sw::Color{1, 0.85f, 0.2f, 1});
  money.alignment = sw::TextAlignment::Right;
  Rect(money.GetEntity(), {1, 1}, {-110, -40}, {180, 48});

  // Health bar: a dark back with a filled image over it.
  sw::Entity& back = world.CreateEntity("HealthBack", &canvasEntity);
  back.AddComponent<sw::Image>()->color = sw::Color{0.1f, 0.1f, 0.15f, 0.8f};
  Rect(back, {0.5f, 1}, {0, -92}, {300, 22});
  sw::Entity& health = world.CreateEntity("Health", &back);
  auto* bar = health.AddComponent<sw::FilledImage>();
  bar->color = sw::Color{0.3f, 0.9f, 0.4f, 1};
  bar->fillAmount = 0.7f;
  // FilledImage is itself the entity's Widget, so no Rect call is needed to size the bar to its
  // back.
  health.GetComponent<sw::Widget>()->StretchToParent();

  // Bottom panel: the power-up buttons in one group, with a cooldown dial each.
  sw::Entity& panel = world.CreateEntity("PowerUps", &canvasEntity);
  auto* group = panel.AddComponent<sw::WidgetGroup>();
  Rect(panel, {0.5f, 0}, {0, 110}, {520, 120});
  const char* names[3] = {"Shield", "Laser", "Bomb"};
  const sw::Color colors[3] = {{0.2f, 0.6f, 1, 1}, {1, 0.3f, 0.3f, 1}, {1, 0.7f, 0.1f, 1}};
  for (int i = 0; i < 3; ++i) {
    sw::Entity& b = world.CreateEntity(names[i], &panel);
    b.AddComponent<sw::Image>()->color = colors[i];
    auto* button = b.AddComponent<sw::Button>();
    if (i == 1) button->interactable = false;  // shows the non-interactable look
    // Offsets of -170, 0 and 170 with a width of 150 leave gaps of 20, and the row of 490 fits the
    // panel's 520.
    Rect(b, {0.5f, 0.5f}, {static_cast<float>(i - 1) * 170, 0}, {150, 100});
    Label(world, b, "Label", names[i], 28, sw::Color::White())
        .GetEntity()
        .GetComponent<sw::Widget>()
        ->StretchToParent();
    sw::Entity& dial = world.CreateEntity("Cooldown", &b);
    auto* fill = dial.AddComponent<sw::FilledImage>();
    fill->fillMethod = sw::FillMethod::Radial;
    // Gives sample fills of 0.25, 0.55 and 0.85; nothing here changes them later.
    fill->fillAmount = 0.25f + 0.3f * static_cast<float>(i);
    fill->color = sw::Color{1, 1, 1, 0.5f};
    // The dial covers a corner of its button and would otherwise take the touches there.
    fill->catchesTouches = false;
    Rect(dial, {1, 1}, {-18, -18}, {28, 28});
    sw::World* w = &world;
    // The listener outlives this function, so it holds entities and components through Ref, which
    // it can test after they are destroyed, and copies the name. The world is a plain pointer
    // because the buttons live inside that world.
    sw::Ref<sw::Entity> shipRef = &ship;
    const std::string name = names[i];
    sw::Ref<sw::AudioSource> speakerRef = speaker;
    // Pitches of 0.8, 1.0 and 1.2 tell the buttons apart by ear.
    const float pitch = 0.8f + 0.2f * static_cast<float>(i);
    button->onClick.AddListener([w, shipRef, name, speakerRef, blip, pitch] {
      w->GetLog().Info(name + " pressed");
      if (speakerRef) {
        speakerRef->pitch = pitch;
        speakerRef->PlayOneShot(blip);
      }
      // With the ship gone the press is still logged and heard; just the burst is left out.
      if (!shipRef) return;
      if (auto* burst = shipRef->FindChild("Burst"))
        burst->GetComponent<sw::ParticleEffect>()->Play();
    });
  }

  sw::Entity& sliderEntity = world.CreateEntity("Volume", &canvasEntity);
  sliderEntity.AddComponent<sw::Image>()->color = sw::Color{0.15f, 0.15f, 0.2f, 0.9f};
  auto* slider = sliderEntity.AddComponent<sw::Slider>();
  slider->value = 0.6f;
  Rect(sliderEntity, {0.5f, 0}, {0, 200}, {320, 26});

  sw::Entity& director = world.CreateEntity("Director");
  director.AddComponent<DemoDirector>()->powerUps = group;
}

}  // namespace

// Creates the ship before the widgets, as BuildUi takes a reference to it. Expects to add a new
// scene to the world, not to fill an existing one.
void BuildDesktopDemo(sw::World& world) {
  world.CreateScene("Demo");

  sw::Entity& camera = world.CreateEntity("Main Camera");
  camera.SetTag("MainCamera");
  camera.SetPosition({0, 22, -7});
  // The direction is (0, -22, 9), about 68 degrees below the horizon. So steep a view keeps touch
  // rays well away from parallel to the ship's plane.
  camera.SetRotation(sw::rotationLookingAlong(sw::Vec3{0, 0, 2} - camera.Position()));
  camera.AddComponent<sw::Camera>()->fieldOfView = 55;

  sw::Entity& sun = world.CreateEntity("Sun");
  sun.SetRotation(sw::eulerRotation(55, -35, 0));
  sun.AddComponent<sw::DirectionalLight>()->intensity = 0.9f;

  sw::Entity& ground = world.CreateEntity("Ground");
  // Lies below the rocks, whose centres are between y = -1.2 and -0.6, and below the ship's plane
  // at y = 0.
  ground.SetPosition({0, -1.5f, 2});
  ground.SetLocalScale({30, 1, 40});
  AddMesh(ground, "Plane", sw::Color{0.12f, 0.16f, 0.24f, 1});

  // The ship: a capsule body along +Z with wings, a cockpit and an engine.
  sw::Entity& ship = world.CreateEntity("Ship");
  // Starts at y = 0, the plane TouchFollower steers in; another height would be pulled to 0 during
  // the first touch.
  ship.SetPosition({0, 0, -2});
  ship.AddComponent<sw::SphereCollider>()->radius = 1.2f;
  ship.AddComponent<TouchFollower>();
  Part(world, "Body", ship, "Capsule", sw::Color{0.85f, 0.87f, 0.92f, 1}, {}, {0.9f, 1.1f, 0.9f},
       {90, 0, 0});
  Part(world, "Wings", ship, "Box", sw::Color{0.3f, 0.5f, 0.95f, 1}, {0, 0, -0.2f},
       {3.6f, 0.15f, 1.0f});
  Part(world, "Cockpit", ship, "Sphere", sw::Color{0.2f, 0.9f, 1, 1}, {0, 0.35f, 0.4f},
       {0.45f, 0.35f, 0.6f});
  Part(world, "Nose", ship, "Cone", sw::Color{1, 0.45f, 0.2f, 1}, {0, 0, 1.45f}, {0.5f, 0.6f, 0.5f},
       {90, 0, 0});
  sw::Entity& shield = Part(world, "Shield", ship, "Sphere", sw::Color{0.4f, 0.8f, 1, 0.22f}, {},
                            {3.2f, 1.4f, 3.4f});
  (void)shield;

  sw::Entity& exhaust = world.CreateEntity("Exhaust", &ship);
  exhaust.SetLocalPosition({0, 0, -1.1f});
  // Half a turn about Y points the emitter backwards, away from the nose at +Z.
  exhaust.SetLocalRotation(sw::eulerRotation(0, 180, 0));
  auto* trail = exhaust.AddComponent<sw::ParticleEffect>();
  trail->emissionRate = 90;
  trail->startLifetime = {0.3f, 0.6f};
  trail->startSpeed = {4, 7};
  trail->startSize = {0.3f, 0.6f};
  trail->coneAngle = 12;
  trail->startColor = sw::Color{1, 0.8f, 0.3f, 1};
  trail->endColor = sw::Color{1, 0.2f, 0.1f, 0};

  sw::Entity& burstEntity = world.CreateEntity("Burst", &ship);
  auto* burst = burstEntity.AddComponent<sw::ParticleEffect>();
  // Stays quiet until a button listener calls Play. With no steady emission and no looping, each
  // call gives a single puff of 120 particles, and a cone angle of 180 sends them in all
  // directions.
  burst->playOnEnable = false;
  burst->looping = false;
  burst->duration = 0.1f;
  burst->emissionRate = 0;
  burst->burstCount = 120;
  burst->coneAngle = 180;
  burst->startSpeed = {3, 9};
  burst->startLifetime = {0.5f, 1.0f};
  burst->startSize = {0.3f, 0.7f};
  burst->startColor = sw::Color{1, 1, 0.6f, 1};
  burst->endColor = sw::Color{1, 0.4f, 0.1f, 0};

  // A field of rocks: four mesh kinds sharing one material, so four draw calls.
  sw::Random random(7);
  const char* rocks[4] = {"Sphere", "Box", "Cylinder", "Cone"};
  for (int i = 0; i < 90; ++i) {
    sw::Entity& rock = world.CreateEntity("Rock");
    // Rocks draw from one generator with a fixed seed, so the field looks alike on each run.
    // Adding or removing a draw in this loop shifts the values of the rocks that follow.
    rock.SetPosition({random.Float(-9, 9), random.Float(-1.2f, -0.6f), random.Float(-6, 22)});
    const float s = random.Float(0.3f, 0.9f);
    rock.SetLocalScale({s, s, s});
    rock.SetRotation(sw::eulerRotation(random.Float(0, 360), random.Float(0, 360), 0));
    const float g = random.Float(0.35f, 0.55f);
    // Scaling green and blue down gives a warm grey: g = 0.5 becomes (0.5, 0.45, 0.4). The index
    // modulo 4 cycles through the shapes evenly.
    AddMesh(rock, rocks[i % 4], sw::Color{g, g * 0.9f, g * 0.8f, 1});
    rock.AddComponent<Spin>()->degreesPerSecond = {random.Float(-40, 40), random.Float(-40, 40), 0};
  }

  for (int i = 0; i < 6; ++i) {
    sw::Entity& coin = world.CreateEntity("Coin");
    // Six coins in a row at x = -5, -3, -1, 1, 3 and 5.
    coin.SetPosition({-5 + 2.0f * static_cast<float>(i), 0, 7});
    coin.SetLocalScale({0.8f, 0.08f, 0.8f});
    // Stands the flat cylinder on its edge. Its own Z axis is then vertical, so the Z rate given
    // to Spin turns the coin about its upright diameter.
    coin.SetRotation(sw::eulerRotation(90, 0, 0));
    AddMesh(coin, "Cylinder", sw::Color{1, 0.8f, 0.15f, 1});
    coin.AddComponent<Spin>()->degreesPerSecond = {0, 0, 120};
    coin.AddComponent<sw::SphereCollider>()->isTrigger = true;
  }

  // Enemies from an OBJ file, nose towards the ship.
  for (int i = 0; i < 5; ++i) {
    sw::Entity& enemy = world.CreateEntity("Dart");
    // Forms a wedge: x runs -6, -3, 0, 3, 6 while z runs 10, 11, 12, 11, 10, which puts the middle
    // dart farthest from the ship.
    enemy.SetPosition(
        {-6 + 3.0f * static_cast<float>(i), 0.5f, 12 - std::fabs(static_cast<float>(i) - 2)});
    enemy.SetRotation(sw::eulerRotation(0, 180, 0));
    enemy.SetLocalScale({1.3f, 1.3f, 1.3f});
    AddMesh(enemy, "meshes/dart.obj", sw::Color{0.95f, 0.25f, 0.3f, 1});
    enemy.AddComponent<sw::SphereCollider>()->radius = 0.8f;
  }

  sw::Entity& gate = world.CreateEntity("Gate");
  gate.SetPosition({0, 0, 14});
  auto* box = gate.AddComponent<sw::BoxCollider>();
  // Spans x = -5 to 5, so the posts at -5.5 and 5.5 stand just outside the trigger.
  box->size = {10, 2, 1};
  box->isTrigger = true;
  for (float x : {-5.5f, 5.5f}) {
    sw::Entity& post = world.CreateEntity("Post", &gate);
    post.SetLocalPosition({x, 0, 0});
    post.SetLocalScale({0.6f, 1.2f, 0.6f});
    AddMesh(post, "Cylinder", sw::Color{0.9f, 0.2f, 0.5f, 1});
  }

  BuildUi(world, ship);
}

}  // namespace starward
