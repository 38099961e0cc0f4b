/*
 * Builds the level the weapon tests run in and steps it frame by frame. Templates are collected
 * first, and BuildPool then hands the collected items to one pool manager; guns are given the same
 * templates to fire. When the pool activates a copy, the copy's ShotRecorder appends to this
 * level's shots through a static pointer, so only one level may be alive at a time.
 */
#include "tests/game/player/WeaponFixture.h"

#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/BulletMove.h"
#include "game/player/MissileMove.h"
#include "game/player/WeaponTypes.h"
#include "game/progress/ProgressTypes.h"
#include "tests/support/WorldFixture.h"

namespace starward::testing {

std::shared_ptr<ShootProfile> MakeProfile(float fireRate, float interval, float spread, int amount,
                                          float damage, float speed, float destroyRate) {
  auto p = std::make_shared<ShootProfile>();
  p->fireRate = fireRate;
  p->interval = interval;
  p->spread = spread;
  p->amount = amount;
  p->damage = damage;
  p->speed = speed;
  p->destroyRate = destroyRate;
  return p;
}

// Registration comes before any component is built because SetField looks fields up in the
// registry and throws when one is missing.
WeaponLevel::WeaponLevel() {
  RegisterProgressTypes(sw::Registry::Instance());
  RegisterWeaponTypes(sw::Registry::Instance());
  sw::test::QuietLog(world);
  world.CreateScene("Test");
  ShotRecorder::shots = &shots;
}

WeaponLevel::~WeaponLevel() {
  // Members die in reverse order, so shots goes before world; a null pointer keeps a recorder
  // enabled during the world's teardown from writing into a dead vector.
  ShotRecorder::shots = nullptr;
}

sw::Entity& WeaponLevel::AddBulletTemplate(const std::string& name, int copies, bool growable,
                                           bool missile) {
  sw::Entity& t = world.BuildTemplate(name);
  t.SetTag("Bullet");
  t.AddComponent<sw::RigidBody>();
  auto* shape = t.AddComponent<sw::SphereCollider>();
  shape->radius = 0.1f;
  shape->isTrigger = true;
  if (missile)
    t.AddComponent<MissileMove>();
  else
    t.AddComponent<BulletMove>();
  t.AddComponent<ShotRecorder>();
  AddPoolItem(t, copies, growable);
  return t;
}

void WeaponLevel::AddPoolItem(sw::Entity& original, int copies, bool growable) {
  items_.push_back({&original, copies, growable});
}

void WeaponLevel::BuildPool() {
  sw::Entity& host = world.BuildEntity("Pools", nullptr, &world.ActiveScene());
  pool = host.AddComponent<PoolingManager>();
  // The items go in before Realize, which runs the manager's OnCreate; templates added after this
  // copy is taken stay out of the pool.
  pool->poolItems = items_;
  sw::Entity* roots[] = {&host};
  world.Realize(roots);
}

AutoShoot& WeaponLevel::BuildGun(const std::string& name, std::shared_ptr<ShootProfile> profile,
                                 sw::Entity& bulletTemplate) {
  sw::Entity& e = world.BuildEntity(name, nullptr, &world.ActiveScene());
  auto* gun = e.AddComponent<AutoShoot>();
  gun->SwitchProfile(std::move(profile));
  // SetField casts the field's address to the type of this argument unchecked, so it must be
  // exactly a Ref.
  SetField(*gun, "bulletTemplate", sw::Ref<sw::Entity>(&bulletTemplate));
  return *gun;
}

AutoShoot& WeaponLevel::AddGun(const std::string& name, std::shared_ptr<ShootProfile> profile,
                               sw::Entity& bulletTemplate, sw::Entity* firePoint) {
  AutoShoot& gun = BuildGun(name, std::move(profile), bulletTemplate);
  if (firePoint) SetField(gun, "firePoint", sw::Ref<sw::Entity>(firePoint));
  sw::Entity* roots[] = {&gun.GetEntity()};
  world.Realize(roots);
  return gun;
}

void WeaponLevel::Run(int frames) {
  for (int i = 0; i < frames; ++i) world.Tick(frame);
}

// The tolerance keeps rounding from costing an extra frame. From time 0 at normal speed, 0.125 s
// takes 8 frames.
void WeaponLevel::RunTo(double seconds) {
  while (world.Time().time + 1e-9 < seconds) world.Tick(frame);
}

std::vector<std::string> WeaponLevel::Errors() {
  std::vector<std::string> out;
  for (const std::string& line : world.GetLog().Captured())
    if (line.rfind("Error", 0) == 0) out.push_back(line);
  return out;
}

}  // namespace starward::testing
