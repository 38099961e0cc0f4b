/*
 * Builds a world with a ship and a gate in code, ticks it a given number of times and lets two
 * small components log what happens. The ship's rigid body carries its sphere along x into the
 * gate's trigger box, where GateLog reports the crossing, while Beacon's routine reports the
 * position.
 */
#include "app/starward/Demo.h"

#include <cstdio>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace starward {
namespace {

std::string Fixed(float v) {
  // Two decimals round -0.003 to zero but keep its sign.
  if (v > -0.005f && v < 0.005f) v = 0;  // no "-0.00"
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Logs where its entity is twice a second of game time.
class Beacon : public sw::Component {
 public:
  void OnStart() override { StartRoutine(Report()); }

 private:
  sw::Routine Report() {
    for (;;) {
      const sw::Entity& e = GetEntity();
      GetWorld().GetLog().Info("t=" + Fixed(static_cast<float>(Time().time)) + " " + e.Name() +
                               " at x=" + Fixed(e.Position().x));
      // Yields to the frame; without it the endless loop would never return.
      co_await half_;
    }
  }
  sw::WaitSeconds half_{0.5f};
};

// Logs what passes through its trigger.
class GateLog : public sw::Component {
 public:
  void OnTriggerEnter(sw::Collider& other) override {
    GetWorld().GetLog().Info(other.GetEntity().Name() + " entered " + GetEntity().Name());
  }
  void OnTriggerExit(sw::Collider& other) override {
    GetWorld().GetLog().Info(other.GetEntity().Name() + " left " + GetEntity().Name());
  }
};

}  // namespace

int RunDemo(int frames, float dt) {
  sw::World world;
  world.CreateScene("Demo");

  sw::Entity& ship = world.CreateEntity("Ship");
  ship.SetPosition({-5, 0, 0});
  ship.AddComponent<sw::SphereCollider>()->radius = 0.5f;
  auto* body = ship.AddComponent<sw::RigidBody>();
  // At a steady 2 units per second from x = -5, the sphere of radius 0.5 touches a gate face at x
  // = -0.5 after (5 - 1) / 2 = 2 seconds.
  body->velocity = {2, 0, 0};
  ship.AddComponent<Beacon>();

  sw::Entity& gate = world.CreateEntity("Gate");
  auto* box = gate.AddComponent<sw::BoxCollider>();
  box->size = {1, 4, 4};
  box->isTrigger = true;
  gate.AddComponent<GateLog>();

  for (int i = 0; i < frames; ++i) world.Tick(dt);
  std::fflush(stdout);
  return 0;
}

}  // namespace starward
