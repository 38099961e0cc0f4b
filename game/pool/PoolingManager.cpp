#include "game/pool/PoolingManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace starward {
namespace {

// The scaled length of the frame under way. Inside a physics step the engine's
// deltaTime is the step length, so the frame's is rebuilt from its real length
// and the time scale, as the frame loop made it.
float FrameStep(const sw::TimeState& t) {
  return t.inPhysicsStep ? t.unscaledDeltaTime * t.timeScale : t.deltaTime;
}

}  // namespace

void PoolingManager::OnCreate() {
  instance = this;
  PoolInit();
}

void PoolingManager::PoolInit() {
  sw::World& world = GetWorld();
  sw::Entity& root = world.CreateEntity("Pool Group");
  for (size_t i = 0; i < poolItems.size(); ++i) {
    const PoolItem& item = poolItems[i];
    sw::Entity* original = item.poolObject.Get();
    // A bad item is reported and skipped so that the pools after it are still built.
    if (!original) {
      world.ReportFailure(*this, "OnCreate",
                          "pool item " + std::to_string(i) + " has no template; it is skipped");
      continue;
    }
    const int64_t key = original->InstanceId();
    if (poolQueue.contains(key)) {
      world.ReportFailure(*this, "OnCreate",
                          "template '" + original->Name() + "' is listed again in pool item " +
                              std::to_string(i) + "; the repeat is skipped");
      continue;
    }
    sw::Entity& group = world.CreateEntity(original->Name() + " Group", &root);
    // Copies inherit the template's own active flag, so this makes every copy start free.
    original->SetActive(false);
    RingQueue<sw::Ref<sw::Entity>>& queue = poolQueue[key];
    growableBool[key] = item.growable;
    parents[key] = &group;
    queue.Reserve(static_cast<size_t>(std::max(item.poolAmount, 0)));
    for (int32_t n = 0; n < item.poolAmount; ++n) queue.Push(&MakeCopy(*original, key));
  }
}

sw::Entity& PoolingManager::MakeCopy(const sw::Entity& obj, int64_t key) {
  sw::Entity* group = parents[key].Get();
  if (!group) throw sw::EngineError("the group entity of pool '" + obj.Name() + "' is gone");
  return GetWorld().Instantiate(obj, group);
}

sw::Entity* PoolingManager::UseObject(sw::Ref<sw::Entity> obj, sw::Vec3 pos, sw::Quat rot) {
  sw::Entity* original = obj.Get();
  if (!original) {
    throw sw::EngineError(obj.IsAssigned() ? "UseObject: the template has been destroyed"
                                           : "UseObject: no template given");
  }
  const int64_t key = original->InstanceId();
  auto found = poolQueue.find(key);
  if (found == poolQueue.end())
    throw sw::EngineError("UseObject: no pool holds copies of '" + original->Name() + "'");
  RingQueue<sw::Ref<sw::Entity>>& queue = found->second;
  if (queue.Empty())
    throw sw::EngineError("UseObject: the pool of '" + original->Name() + "' has no copies");

  sw::Ref<sw::Entity> head = queue.Pop();
  sw::Entity* copy = head.Get();
  if (!copy) {
    // Someone else destroyed this copy; a new one takes its place so the pool keeps its size.
    copy = &MakeCopy(*original, key);
    head = copy;
  } else if (copy->ActiveInHierarchy()) {
    queue.Push(std::move(head));
    if (!growableBool.find(key)->second) return nullptr;
    copy = &MakeCopy(*original, key);
    head = copy;
  }
  copy->SetPosition(pos);
  copy->SetRotation(rot);
  copy->SetActive(true);
  queue.Push(std::move(head));
  return copy;
}

void PoolingManager::ReturnObject(sw::Ref<sw::Entity> obj, float delay) {
  if (!obj) {
    throw sw::EngineError(obj.IsAssigned() ? "ReturnObject: the entity has been destroyed"
                                           : "ReturnObject: no entity given");
  }
  if (delay == 0) {
    obj->SetActive(false);
    return;
  }
  StartRoutine(DelayReturn(obj, delay));
}

sw::Routine PoolingManager::DelayReturn(sw::Ref<sw::Entity> obj, float delay) {
  // Counted in frames: the asking frame's step counts, and the entity goes inactive in the frame
  // after the one whose step brings the remainder to zero or below.
  while (delay > 0) {
    delay -= FrameStep(Time());
    co_await sw::NextFrame{};
  }
  if (sw::Entity* e = obj.Get()) e->SetActive(false);
}

}  // namespace starward
