// The inspector's cost. `InspectorModel::Refresh` runs every frame the
// inspector is open: its time per entity should stay flat from 100 to 10000
// entities (a walk of the tree, no search per entity). With a display (run
// under xvfb-run), a desktop frame is timed with the inspector closed and
// open, and the heap allocations (operator new) of a closed frame are
// counted (expected 0: a closed inspector builds nothing).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/sdl/DesktopPlatform.h"
#include "engine/platform/sdl/ImGuiInspector.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/InspectorModel.h"
#include "engine/scene/Registry.h"

namespace {

// Trees of ten: a root with nine children, each with a registered component.
void BuildTrees(sw::World& world, int entities) {
  for (int root = 0; root < entities / 10; ++root) {
    sw::Entity& r = world.CreateEntity("Group" + std::to_string(root));
    for (int i = 0; i < 9; ++i)
      world.CreateEntity("Item" + std::to_string(i), &r).AddComponent<sw::BoxCollider>();
  }
}

double gPerEntity100 = 0, gPerEntity10000 = 0;

void BM_Refresh(benchmark::State& state) {
  sw::RegisterEngineTypes(sw::Registry::Instance());
  const int n = static_cast<int>(state.range(0));
  sw::World world;
  world.GetLog().SetEcho(false);
  world.CreateScene("Bench");
  BuildTrees(world, n);
  sw::InspectorModel model(world);
  model.Select(world.FindByPath("Group0/Item3"));
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    model.Refresh();
    benchmark::DoNotOptimize(model.Entities().data());
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double perEntity = 1e9 * seconds / static_cast<double>(state.iterations()) /
                           static_cast<double>(model.Entities().size());
  state.counters["entities"] = static_cast<double>(model.Entities().size());
  state.counters["ns_per_entity"] = perEntity;
  if (n == 100) gPerEntity100 = perEntity;
  if (n == 10000) gPerEntity10000 = perEntity;
}
BENCHMARK(BM_Refresh)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Desktop {
  sw::World world;
  std::unique_ptr<sw::DesktopPlatform> platform;  // null without a display

  Desktop() {
    world.GetLog().SetEcho(false);
    world.CreateScene("Bench");
    sw::DesktopOptions options;
    options.vsync = false;
    try {
      platform = std::make_unique<sw::DesktopPlatform>(world, options);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "desktop benchmarks skipped: %s\n", e.what());
      return;
    }
    BuildTrees(world, 1000);
  }
};

Desktop& TheDesktop() {
  static Desktop desktop;
  return desktop;
}

long gClosedAllocations = -1;

void BM_DesktopFrame(benchmark::State& state) {
  Desktop& d = TheDesktop();
  if (!d.platform) {
    state.SkipWithError("no display");
    return;
  }
  const bool open = state.range(0) == 1;
  d.platform->Inspector().SetVisible(open);
  for (int i = 0; i < 30; ++i) d.platform->Frame();  // settle buffers and the ImGui window
  long allocations = 0;
  for (auto _ : state) {
    const long before = sw::bench::AllocationCount();
    d.platform->Frame();
    allocations += sw::bench::AllocationCount() - before;
  }
  // Only for the closed inspector: ImGui allocates through malloc, which the
  // counter does not see, so an open frame's count would understate it.
  if (!open) {
    const double perFrame =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] = perFrame;
    gClosedAllocations = static_cast<long>(perFrame + 0.5);
  }
  d.platform->Inspector().SetVisible(false);
}
BENCHMARK(BM_DesktopFrame)->Arg(0)->Arg(1)->ArgName("open")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (gPerEntity100 > 0 && gPerEntity10000 > 0)
    std::printf("refresh time per entity, 10000 against 100 entities: %.2fx\n",
                gPerEntity10000 / gPerEntity100);
  if (gClosedAllocations >= 0)
    std::printf("heap allocations in a desktop frame with the inspector closed: %ld\n",
                gClosedAllocations);
  benchmark::Shutdown();
  return 0;
}
