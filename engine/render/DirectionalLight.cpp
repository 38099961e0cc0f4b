/*
 * Keeps a per-world list of enabled lights, created when the first one is enabled, and answers
 * with its front entry as the main light. Disabling that light hands the role to the next in line.
 */
#include "engine/render/DirectionalLight.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Services.h"
#include "engine/core/World.h"

namespace sw {
namespace {

struct ActiveLights {
  std::vector<DirectionalLight*> lights;
};

ActiveLights& ActiveLightsOf(World& world) {
  Services& services = world.GetServices();
  if (auto* list = services.Find<ActiveLights>()) return *list;
  auto list = std::make_shared<ActiveLights>();
  services.Set(list);
  return *list;
}

}  // namespace

DirectionalLight* DirectionalLight::Main(World& world) {
  auto* list = world.GetServices().Find<ActiveLights>();
  return list && !list->lights.empty() ? list->lights.front() : nullptr;
}

void DirectionalLight::OnEnable() {
  ActiveLightsOf(GetWorld()).lights.push_back(this);
}

void DirectionalLight::OnDisable() {
  auto& lights = ActiveLightsOf(GetWorld()).lights;
  // Removes this light while keeping the rest in order, so the longest-enabled one stays in front.
  lights.erase(std::remove(lights.begin(), lights.end(), this), lights.end());
}

}  // namespace sw
