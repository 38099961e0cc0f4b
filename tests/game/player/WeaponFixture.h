#pragma once

// A small level for the weapon tests: a pool of bullet (or missile) copies
// and guns built in code, with every shot noted as the pool hands it out.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "game/player/AutoShoot.h"
#include "game/pool/PoolingManager.h"
#include "game/progress/ShootProfile.h"

namespace starward::testing {

/// Sets a registered field of `c` the way scene data does, for fields the component keeps private.
template <class T>
void SetField(sw::Component& c, const std::string& name, T value) {
  const sw::ComponentInfo* info = sw::Registry::Instance().FindComponent(c.Type());
  const sw::FieldInfo* field = info ? info->FindField(name) : nullptr;
  if (!field) throw std::logic_error("no registered field " + name);
  *static_cast<T*>(field->In(static_cast<void*>(&c))) = std::move(value);
}

/// On a bullet template: notes each copy the pool activates, in order, with the game time.
class ShotRecorder : public sw::Component {
 public:
  struct Shot {
    sw::Entity* bullet;
    double time;
  };
  static inline std::vector<Shot>* shots = nullptr;
  void OnEnable() override {
    if (shots) shots->push_back({&GetEntity(), GetWorld().Time().time});
  }
};

std::shared_ptr<ShootProfile> MakeProfile(float fireRate, float interval, float spread, int amount,
                                          float damage = 1, float speed = 0,
                                          float destroyRate = 10);

class WeaponLevel {
 public:
  WeaponLevel();
  ~WeaponLevel();

  /// A bullet template (RigidBody, SphereCollider trigger, BulletMove, tag "Bullet") of
  /// `copies` pooled copies; `missile`: a MissileMove instead of the BulletMove. Call before
  /// BuildPool.
  sw::Entity& AddBulletTemplate(const std::string& name, int copies, bool growable = false,
                                bool missile = false);
  /// Pools `copies` copies of any template. Call before BuildPool.
  void AddPoolItem(sw::Entity& original, int copies, bool growable = false);
  /// Realizes the pool manager with every template added so far.
  void BuildPool();
  /// A gun at the scene root, realized (so enabled) at once.
  AutoShoot& AddGun(const std::string& name, std::shared_ptr<ShootProfile> profile,
                    sw::Entity& bulletTemplate, sw::Entity* firePoint = nullptr);
  /// The same, built but not realized: fields may still be set before Realize.
  AutoShoot& BuildGun(const std::string& name, std::shared_ptr<ShootProfile> profile,
                      sw::Entity& bulletTemplate);

  void Run(int frames);
  /// Runs until game time reaches `seconds`.
  void RunTo(double seconds);
  /// Logged lines that are errors.
  std::vector<std::string> Errors();

  float frame = 1.0f / 64;  // binary-exact, so waits of 1/8 s end on whole frames
  sw::World world;
  std::vector<ShotRecorder::Shot> shots;
  PoolingManager* pool = nullptr;

 private:
  std::vector<PoolItem> items_;
};

}  // namespace starward::testing
