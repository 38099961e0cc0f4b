#pragma once

// Component, record and data-asset types registered for the scene tests, and
// a fixture that writes asset files into a fresh folder per test.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace sw::test {

struct Stats {
  int32_t hits = 0;
  float ratio = 0.5f;
  std::vector<std::string> names;
  Ref<Entity> owner;
};

struct Profile {
  float speed = 1;
  int32_t amount = 1;
  std::shared_ptr<Profile> next;
};

class Probe;

class Health : public Component {
 public:
  void OnPrepare() override {
    ++prepared;
    labelAtPrepare = label;
  }
  void OnCreate() override {
    ++created;
    sceneAtCreation = GetWorld().ActiveSceneName();
  }
  void TakeDamage(float d) { damageTaken += d; }
  void Kill() { killed = true; }
  void Rename(const std::string& name) { GetEntity().SetName(name); }
  void Follow(Ref<Entity> e) { followed = e; }
  void SetLevel(int l) { level = l; }
  void SwitchProfile(std::shared_ptr<Profile> p) { profile = std::move(p); }

  bool invulnerable = false;
  int32_t maxHealth = 10;
  float regen = 0.25f;
  std::string label = "none";
  Vec3 offset{1, 2, 3};
  Quat turn;
  std::vector<float> steps;
  std::array<int32_t, 2> pair{};
  std::map<std::string, int32_t> table;
  std::unordered_map<std::string, float> weights;
  Stats stats;
  std::vector<Stats> history;
  Ref<Entity> hitEffect;
  Ref<Probe> probe;
  Ref<Component> anything;
  std::shared_ptr<Profile> profile;
  EventList onDeath;

  static inline int created = 0;
  static inline int prepared = 0;
  std::string labelAtPrepare;
  std::string sceneAtCreation;
  float damageTaken = 0;
  bool killed = false;
  int level = 0;
  Ref<Entity> followed;
};

class Probe : public Component {
 public:
  void Ping() { ++pings; }
  void Kill() {}
  int32_t pings = 0;
  Ref<Health> health;
};

/// Requires a Probe on its entity.
class Needy : public Component {
 public:
  static void DeclareRequirements(std::vector<const ComponentType*>& r) {
    r.push_back(&TypeOf<Probe>());
  }
  float want = 0;
};

/// Registers the types above (once).
void RegisterSceneTestTypes();

class SceneTest : public ::testing::Test {
 protected:
  SceneTest();
  ~SceneTest() override;

  /// Writes `text` to ROOT/relative, making folders as needed.
  void Write(const std::string& relative, const std::string& text);
  /// Writes assets/scenes/NAME.json.
  void WriteScene(const std::string& name, const std::string& text) {
    Write("scenes/" + name + ".json", text);
  }
  std::string Root() const { return root_.string(); }
  /// The message of the SceneLoadError that loading `name` throws, or "" if it loads.
  std::string LoadError(const std::string& name);

  World world;
  SceneManager& scenes;

 private:
  std::filesystem::path root_;
};

}  // namespace sw::test
