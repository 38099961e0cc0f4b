// Rendering cost of a busy scene at 540x960: 2,000 meshes of 5 kinds in one
// material (a batch per kind and level of detail in view), 5 effects holding
// about 500 particles, and a full widget layout (labels, bars, buttons with
// dials, a slider). And of the game at its busiest (BM_GameFrame): the
// game's own meshes (ship, five enemy kinds, bullets of both sides, missiles,
// coins), the layered starfield, explosions of every size going off in turn
// with their blast rings, engine trails, the shield bubble and the laser
// beam, and 400 half-transparent glows of 4 kinds around the bullets and
// coins, which batch by kind like the opaque meshes.
// Under Mesa's software renderer the cost follows the triangle count (vertex
// work runs on the calling thread, and every small triangle costs the raster
// threads whole 4x4 blocks of shading), so the mesh detail and the triangles
// per frame are printed with it.
//   BM_RenderCpu/gl:0   the renderer's CPU work per frame with the null backend
//   BM_RenderCpu/gl:1   the same with the GL backend (main-thread CPU time)
//   BM_RenderCpu/gl:2   the same with small meshes' batches drawn merged
//   BM_Frame/mode:0     the desktop platform's frames in a loop (tick,
//                       particles, render, swap to the window), the backend
//                       set up as the platform does; the rate is the frames
//                       per second
//   BM_Frame/mode:1     the same without flushes between mesh batches
//                       (GlRenderBackend::SetFlushBetweenBatches, on by
//                       default under llvmpipe)
//   BM_Frame/mode:2     the same with every mesh at full detail
//                       (Renderer::levelsOfDetail off)
//   BM_Frame/mode:3     the same with small meshes' batches drawn merged
//                       (GlRenderBackend::SetMergedVertexLimit)
//   BM_GameFrame        the game scene's frames the same way, in a window of
//                       its own
//   BM_Level8Frame      a recorded frame of the real Level8: the level played
//                       by the autopilot for 41 s (without drawing), then held
//                       paused and drawn the same way, in a window of its own;
//                       beside BM_GameFrame it says how far the synthetic
//                       scene's load is from the busiest shipped level's
//   BM_Reference/quads:N  the frame-rate target's reference workload: N plain
//                       instanced quads at 1280x720 (see Reference below)
// The modes run in one process, so their ratios hold on a noisy machine even
// when the rates do not. all_cpu_ms is the CPU time of every thread of the
// process per frame, the raster threads' included.
// The GL runs need a display: run under
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/RenderBench
// Without one they are skipped. The summary after the table gives the frame
// rate, draw calls and triangles, the ratio of the two CPU times and the heap
// allocations of a steady frame (expected 0); every rate in it is the
// median of the benchmark's repetitions. For a two-core machine:
//   LP_NUM_THREADS=2 taskset -c 2,3 xvfb-run ...
// With STARWARD_BENCH_FRAMES=N the program only warms up, draws N frames in
// mode STARWARD_BENCH_MODE (0 when unset) and exits: run it under `valgrind --tool=callgrind
// --separate-threads=yes` for two values of N, and the difference of the
// instruction counts over the difference of N is a frame's work per thread,
// a figure that does not move with the machine's load.

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/math/MathHelpers.h"
#include "engine/math/Random.h"
#include "engine/platform/sdl/DesktopPlatform.h"
#include "engine/platform/gl/GlApi.h"
#include "engine/platform/gl/GlRenderBackend.h"
#include "engine/platform/gl/GlShader.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/FilledImage.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/Widget.h"
#include "game/GameTypes.h"
#include "game/fx/BlastRing.h"
#include "game/fx/Starfield.h"
#include "game/player/Autopilot.h"

namespace {

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU time of every thread of the process: the renderer's raster threads
// included, which a frame's wall time hides while they wait on each other.
double ProcessSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void Place(sw::Entity& e, sw::Vec2 anchor, sw::Vec2 pos, sw::Vec2 size) {
  auto* w = e.GetComponent<sw::Widget>();
  if (!w) w = e.AddComponent<sw::Widget>();
  w->anchorMin = w->anchorMax = anchor;
  w->anchoredPosition = pos;
  w->size = size;
}

// Mesh detail: the engine's own (low-poly) shapes, or with
// STARWARD_BENCH_DETAIL=high the 16-segment shapes the engine once drew by
// default, to compare the two in the same scene.
bool HighDetail() {
  const char* d = std::getenv("STARWARD_BENCH_DETAIL");
  return d && std::string(d) == "high";
}

// Triangles handed to the GPU in a frame, back faces included (they are culled
// only after the vertex work).
size_t FrameTriangles(const sw::RenderFrame& f) {
  size_t n = f.ParticleQuadCount() * 2 + f.uiIndices.size() / 3;
  for (const sw::MeshBatch& b : f.batches) n += b.mesh->TriangleCount() * b.instanceCount;
  return n;
}

void BuildScene(sw::World& world) {
  world.CreateScene("Bench");
  sw::RenderAssets& assets = sw::RenderAssets::Of(world);
  if (HighDetail()) {
    assets.AddMesh("Sphere", std::make_shared<sw::Mesh>(sw::PrimitiveMeshes::Sphere(16, 10)));
    assets.AddMesh("Cylinder", std::make_shared<sw::Mesh>(sw::PrimitiveMeshes::Cylinder(16)));
    assets.AddMesh("Cone", std::make_shared<sw::Mesh>(sw::PrimitiveMeshes::Cone(16)));
    assets.AddMesh("Capsule", std::make_shared<sw::Mesh>(sw::PrimitiveMeshes::Capsule(16, 10)));
  }
  std::printf("mesh detail: %s; vertices/triangles:", HighDetail() ? "high" : "default");
  for (const char* k : {"Box", "Sphere", "Cylinder", "Cone", "Capsule"}) {
    const auto m = assets.GetMesh(k);
    std::printf(" %s %zu/%zu", k, m->vertices.size(), m->TriangleCount());
  }
  std::printf("\n");
  sw::Entity& cam = world.CreateEntity("Camera");
  cam.SetPosition({0, 30, -8});
  cam.SetRotation(sw::rotationLookingAlong(sw::Vec3{0, 0, 4} - cam.Position()));
  cam.AddComponent<sw::Camera>();
  world.CreateEntity("Sun").AddComponent<sw::DirectionalLight>();

  const char* kinds[5] = {"Box", "Sphere", "Cylinder", "Cone", "Capsule"};
  sw::Random random(3);
  for (int i = 0; i < 2000; ++i) {
    sw::Entity& e = world.CreateEntity("Mesh");
    e.SetPosition({random.Float(-12, 12), random.Float(-2, 0), random.Float(-8, 24)});
    e.SetRotation(sw::eulerRotation(random.Float(0, 360), random.Float(0, 360), 0));
    const float s = random.Float(0.3f, 0.8f);
    e.SetLocalScale({s, s, s});
    auto* r = e.AddComponent<sw::MeshRenderer>();
    r->meshName = kinds[i % 5];
    r->color = sw::Color{random.Float(0.3f, 1), random.Float(0.3f, 1), random.Float(0.3f, 1), 1};
  }
  for (int i = 0; i < 5; ++i) {
    sw::Entity& e = world.CreateEntity("Effect");
    e.SetPosition({-8 + 4.0f * static_cast<float>(i), 1, 6});
    auto* fx = e.AddComponent<sw::ParticleEffect>();
    fx->emissionRate = 50;
    fx->startLifetime = 2;  // 50 per second for 2 seconds: 100 alive per effect
    fx->startSpeed = {1, 3};
    fx->startSize = {0.3f, 0.6f};
    fx->coneAngle = 180;
  }

  sw::Entity& canvas = world.CreateEntity("Canvas");
  canvas.AddComponent<sw::Canvas>();
  auto label = [&](const char* text, sw::Vec2 anchor, sw::Vec2 pos, sw::Entity* parent) {
    sw::Entity& e = world.CreateEntity("Label", parent ? parent : &canvas);
    e.AddComponent<sw::TextLabel>()->text = text;
    Place(e, anchor, pos, {240, 48});
  };
  label("Score 123456", {0, 1}, {130, -40}, nullptr);
  label("$ 9876", {1, 1}, {-130, -40}, nullptr);
  label("Wave 7 of 12", {0.5f, 1}, {0, -130}, nullptr);
  sw::Entity& bar = world.CreateEntity("Health", &canvas);
  bar.AddComponent<sw::FilledImage>()->fillAmount = 0.6f;
  Place(bar, {0.5f, 1}, {0, -90}, {300, 20});
  for (int i = 0; i < 3; ++i) {
    sw::Entity& b = world.CreateEntity("Button", &canvas);
    b.AddComponent<sw::Image>()->color = sw::Color{0.2f, 0.5f, 1, 1};
    b.AddComponent<sw::Button>();
    Place(b, {0.5f, 0}, {static_cast<float>(i - 1) * 170, 100}, {150, 100});
    label("Power", {0.5f, 0.5f}, {0, 0}, &b);
    sw::Entity& dial = world.CreateEntity("Dial", &b);
    auto* fill = dial.AddComponent<sw::FilledImage>();
    fill->fillMethod = sw::FillMethod::Radial;
    fill->fillAmount = 0.3f * static_cast<float>(i + 1);
    Place(dial, {1, 1}, {-18, -18}, {28, 28});
  }
  sw::Entity& slider = world.CreateEntity("Slider", &canvas);
  slider.AddComponent<sw::Image>();
  slider.AddComponent<sw::Slider>()->value = 0.4f;
  Place(slider, {0.5f, 0}, {0, 200}, {320, 26});
}

struct Bench {
  sw::World world;
  std::unique_ptr<sw::DesktopPlatform> platform;  // null without a display
  sw::NullRenderBackend nullBackend;
  std::unique_ptr<sw::Renderer> nullRenderer;
  std::shared_ptr<sw::ParticleSystem> headlessParticles;

  Bench() {
    world.GetLog().SetEcho(false);
    sw::DesktopOptions options;
    options.vsync = false;
    try {
      platform = std::make_unique<sw::DesktopPlatform>(world, options);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "GL benchmarks skipped: %s\n", e.what());
      headlessParticles = std::make_shared<sw::ParticleSystem>(world);
      world.GetServices().Set<sw::ParticleBackend>(headlessParticles);
      world.GetServices().Set<sw::ParticleSystem>(headlessParticles);
    }
    BuildScene(world);
    nullRenderer = std::make_unique<sw::Renderer>(world, nullBackend);
    // Two seconds of play fill the particle effects to their steady count.
    for (int i = 0; i < 120; ++i) Step();
  }
  void Step() {
    if (platform) {
      platform->Frame();
    } else {
      world.Tick(1.0f / 60);
      headlessParticles->Update(world.Time().deltaTime);
    }
  }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

constexpr int kRepetitions = 3;

// Keeps the frame rate of each benchmark's median over its repetitions, as
// the table prints it, for the summary. The runs' own calls cannot: the
// library calls a benchmark more than once to settle its iteration count.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.aggregate_name == "median")
        if (auto fps = run.counters.find("fps"); fps != run.counters.end())
          fps_[run.run_name.function_name + "/" + run.run_name.args] = fps->second.value;
    ConsoleReporter::ReportRuns(runs);
  }
  /// 0 when the benchmark did not run.
  double Fps(const std::string& function, const std::string& args = "") const {
    auto it = fps_.find(function + "/" + args);
    return it == fps_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> fps_;
};

double gCpuNull = 0, gCpuGl = 0, gCpuGlMerged = 0, gFps = 0;
int gBatches = 0;
size_t gTrianglesFull = 0;
long gSteadyAllocations = -1, gSteadyAllocationsGl = -1, gSteadyAllocationsMerged = -1;
int gDrawCalls = 0;
size_t gTriangles = 0;

void BM_RenderCpu(benchmark::State& state) {
  Bench& b = TheBench();
  const bool gl = state.range(0) >= 1;
  if (gl && !b.platform) {
    state.SkipWithError("no display");
    return;
  }
  if (gl)
    b.platform->Backend().SetMergedVertexLimit(
        state.range(0) == 2 ? sw::GlRenderBackend::kSmallMeshVertices : 0);
  sw::Renderer& renderer = gl ? b.platform->GetRenderer() : *b.nullRenderer;
  double cpu = 0;
  long n = 0;
  for (auto _ : state) {
    const long allocationsBefore = sw::bench::AllocationCount();
    const double t0 = ThreadSeconds();
    renderer.Render();
    cpu += ThreadSeconds() - t0;
    // Mesa allocates through malloc, so this counts the engine's own only.
    (state.range(0) == 1 ? gSteadyAllocationsGl
     : gl                ? gSteadyAllocationsMerged
                         : gSteadyAllocations) = sw::bench::AllocationCount() - allocationsBefore;
    ++n;
    if (gl) {
      state.PauseTiming();
      b.platform->Backend().Finish();  // the GPU's work is not the renderer's CPU time
      state.ResumeTiming();
    }
  }
  const sw::RenderFrame& f = renderer.Frame();
  state.counters["draw_calls"] = f.DrawCalls();
  state.counters["instances"] = static_cast<double>(f.instances.size());
  state.counters["particles"] = static_cast<double>(f.ParticleQuadCount());
  state.counters["triangles"] = static_cast<double>(FrameTriangles(f));
  state.counters["cpu_ms"] = 1000 * cpu / static_cast<double>(n);
  (state.range(0) == 2 ? gCpuGlMerged : gl ? gCpuGl : gCpuNull) = cpu / static_cast<double>(n);
  if (gl) b.platform->Backend().SetMergedVertexLimit(0);
}
BENCHMARK(BM_RenderCpu)->Arg(0)->Arg(1)->Arg(2)->ArgName("gl")->Unit(benchmark::kMillisecond);

// A backend set up as the desktop platform does, then changed for one mode.
struct FrameMode {
  explicit FrameMode(Bench& b, int mode) : b(b) {
    sw::GlRenderBackend& backend = b.platform->Backend();
    flush = backend.FlushesBetweenBatches();
    if (mode == 1) backend.SetFlushBetweenBatches(false);
    if (mode == 2) b.platform->GetRenderer().levelsOfDetail = false;
    if (mode == 3) backend.SetMergedVertexLimit(sw::GlRenderBackend::kSmallMeshVertices);
  }
  ~FrameMode() {
    b.platform->Backend().SetFlushBetweenBatches(flush);
    b.platform->Backend().SetMergedVertexLimit(0);
    b.platform->GetRenderer().levelsOfDetail = true;
  }
  Bench& b;
  bool flush;
};

void BM_Frame(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.platform) {
    state.SkipWithError("no display");
    return;
  }
  const int mode = static_cast<int>(state.range(0));
  FrameMode setup(b, mode);
  const double cpu0 = ProcessSeconds();
  // The game's own loop: each Frame() ends with the swap, which under llvmpipe
  // waits for the frame's pixels, and a GPU's driver lets the loop run at most
  // a few frames ahead; over many frames the rate is the loop's sustained one.
  for (auto _ : state) b.platform->Frame();
  b.platform->Backend().Finish();
  if (mode == 0) {
    gDrawCalls = b.platform->Backend().LastDrawCalls();
    gBatches = static_cast<int>(b.platform->GetRenderer().Frame().batches.size());
    gTriangles = FrameTriangles(b.platform->GetRenderer().Frame());
  }
  if (mode == 2) gTrianglesFull = FrameTriangles(b.platform->GetRenderer().Frame());
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["all_cpu_ms"] =
      1000 * (ProcessSeconds() - cpu0) / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = b.platform->Backend().LastDrawCalls();
  state.counters["triangles"] =
      static_cast<double>(FrameTriangles(b.platform->GetRenderer().Frame()));
}
BENCHMARK(BM_Frame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->ArgName("mode")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->UseRealTime();

// The game at its busiest, built from the game's meshes and effect templates
// in a world and window of its own.
struct GameBench {
  static constexpr int kEnemies = 30, kPlayerBullets = 60, kEnemyBullets = 60, kMissiles = 8,
                       kCoins = 24, kGlows = 400;
  sw::World world;
  std::unique_ptr<sw::DesktopPlatform> platform;
  std::unique_ptr<sw::SceneManager> scenes;
  std::vector<sw::Entity*> explosions;
  std::vector<sw::Entity*> movers;  // bullets and glows, scrolled and wrapped each frame
  std::vector<sw::ParticleEffect*> scratch;
  int frame = 0;

  GameBench() {
    world.GetLog().SetEcho(false);
    sw::RegisterEngineTypes(sw::Registry::Instance());
    starward::RegisterGameTypes(sw::Registry::Instance());
    sw::DesktopOptions options;
    options.vsync = false;
    platform = std::make_unique<sw::DesktopPlatform>(world, options);
    scenes =
        std::make_unique<sw::SceneManager>(world, STARWARD_ASSETS_DIR, sw::Registry::Instance());
    Build();
    for (int i = 0; i < 120; ++i) Step();
  }

  sw::Entity& Mesh(const char* mesh, sw::Vec3 at, sw::Color color, float scale = 1,
                   std::shared_ptr<sw::Material> material = nullptr) {
    sw::Entity& e = world.CreateEntity(mesh);
    e.SetPosition(at);
    e.SetLocalScale({scale, scale, scale});
    auto* r = e.AddComponent<sw::MeshRenderer>();
    r->meshName = mesh;
    r->color = color;
    r->material = std::move(material);
    return e;
  }

  void Build() {
    world.CreateScene("Busiest");
    sw::Entity& cam = world.CreateEntity("Main Camera");
    cam.SetTag("MainCamera");
    cam.SetPosition({0, 12, 0});
    cam.SetRotation(sw::eulerRotation(90, 0, 0));
    cam.AddComponent<sw::Camera>()->fitAspect = 9.0f / 16;
    world.CreateEntity("Sun").AddComponent<sw::DirectionalLight>();
    sw::Entity& sky = world.CreateEntity("Background");
    sky.SetPosition({0, -4, 0});
    sky.AddComponent<starward::Starfield>()->starsPerLayer = 60;

    auto unlit = std::make_shared<sw::Material>("Unlit", sw::Color::White(), true);
    auto glow = std::make_shared<sw::Material>("Glow", sw::Color::White(), true);
    glow->additive = true;
    sw::Random random(11);
    auto anywhere = [&] { return sw::Vec3{random.Float(-3.5f, 3.5f), 0, random.Float(-6, 6.5f)}; };

    Mesh("meshes/ship.obj", {0, 0, -4}, {0.8f, 0.9f, 1, 1});
    const char* kinds[] = {"meshes/dart.obj", "meshes/rammer.obj", "meshes/gunship.obj",
                           "meshes/turret.obj", "meshes/missileboat.obj"};
    for (int i = 0; i < kEnemies; ++i)
      Mesh(kinds[i % 5], anywhere(), {random.Float(0.5f, 1), 0.4f, random.Float(0.3f, 1), 1}, 0.7f)
          .SetRotation(sw::eulerRotation(0, 180, 0));
    Mesh("meshes/carrier.obj", {0, -0.5f, 5}, {0.7f, 0.7f, 0.8f, 1});
    for (int i = 0; i < kPlayerBullets; ++i)
      movers.push_back(&Mesh("meshes/bullet_player.obj", anywhere(), {0.5f, 1, 1, 1}, 1, unlit));
    for (int i = 0; i < kEnemyBullets; ++i)
      movers.push_back(&Mesh("meshes/bullet_enemy.obj", anywhere(), {1, 0.5f, 0.8f, 1}, 1, unlit));
    for (int i = 0; i < kMissiles; ++i) Mesh("meshes/missile.obj", anywhere(), {1, 1, 1, 1});
    for (int i = 0; i < kCoins; ++i) Mesh("meshes/coin.obj", anywhere(), {1, 1, 1, 1});
    // Half-transparent glows of four kinds: the load the transparent batching is for.
    const char* glowKinds[] = {"Sphere", "meshes/ring.obj", "Plane", "meshes/beam.obj"};
    for (int i = 0; i < kGlows; ++i)
      movers.push_back(&Mesh(glowKinds[i % 4], anywhere(), {0.4f, 0.8f, 1, 0.35f}, 0.25f, glow));
    Mesh("Sphere", {0, 0, -4}, {0.3f, 0.75f, 1, 0.3f}, 2.4f, glow);  // the shield
    Mesh("meshes/beam.obj", {0, 0, 2}, {0.5f, 1, 1, 0.6f}, 1, glow).SetLocalScale({0.5f, 0.5f, 12});
    for (int side : {-1, 1}) {
      sw::Entity& trail = world.Instantiate(scenes->LoadTemplate("EngineTrail"));
      trail.SetPosition({0.24f * static_cast<float>(side), 0, -4.95f});
    }
    for (const char* name : {"ExplosionSmall", "ExplosionSmall", "ExplosionSmall", "ExplosionLarge",
                             "ExplosionLarge", "ExplosionBoss", "HitSpark", "HitSpark", "HitSpark",
                             "MuzzleFlash", "MuzzleFlash", "CoinSparkle"}) {
      sw::Entity& e = world.Instantiate(scenes->LoadTemplate(name));
      e.SetPosition(anywhere());
      explosions.push_back(&e);
    }
    sw::Entity& canvas = world.CreateEntity("Canvas");
    canvas.AddComponent<sw::Canvas>();
    sw::Entity& score = world.CreateEntity("Score", &canvas);
    score.AddComponent<sw::TextLabel>()->text = "Score 123456";
    Place(score, {0, 1}, {130, -40}, {240, 48});
    sw::Entity& money = world.CreateEntity("Money", &canvas);
    money.AddComponent<sw::TextLabel>()->text = "$ 987";
    Place(money, {1, 1}, {-130, -40}, {240, 48});
    for (int i = 0; i < 3; ++i) {
      sw::Entity& b = world.CreateEntity("Button", &canvas);
      b.AddComponent<sw::Image>()->color = sw::Color{0.2f, 0.5f, 1, 1};
      b.AddComponent<sw::Button>();
      Place(b, {0.5f, 0}, {static_cast<float>(i - 1) * 170, 80}, {150, 100});
    }
  }

  void Step() {
    // Explosions go off in turn, one every five frames, so every size is on screen at once.
    if (frame % 5 == 0) {
      sw::Entity* e = explosions[static_cast<size_t>(frame / 5) % explosions.size()];
      scratch.clear();
      e->GetComponentsInChildren(scratch);
      for (sw::ParticleEffect* p : scratch) p->Play();
      if (auto* ring = e->GetComponentInChildren<starward::BlastRing>()) ring->Play();
    }
    for (sw::Entity* m : movers) {
      sw::Vec3 p = m->Position();
      p.z += 0.1f;
      if (p.z > 6.5f) p.z -= 12.5f;
      m->SetPosition(p);
    }
    ++frame;
    platform->Frame();
  }
};

int gGameDrawCalls = 0, gGameTransparentBatches = 0;
size_t gGameTriangles = 0, gGameTransparentInstances = 0, gGameParticles = 0;
long gGameAllocations = -1;

void BM_GameFrame(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.platform) {
    state.SkipWithError("no display");
    return;
  }
  static GameBench game;
  game.platform->Window().MakeCurrent();
  long allocations = 0;
  for (auto _ : state) {
    const long before = sw::bench::AllocationCount();
    game.Step();
    allocations = std::max(allocations, sw::bench::AllocationCount() - before);
  }
  game.platform->Backend().Finish();
  const sw::RenderFrame& f = game.platform->GetRenderer().Frame();
  gGameDrawCalls = game.platform->Backend().LastDrawCalls();
  gGameTriangles = FrameTriangles(f);
  gGameParticles = f.ParticleQuadCount();
  gGameTransparentBatches = 0;
  gGameTransparentInstances = 0;
  for (const sw::MeshBatch& batch : f.batches)
    if (batch.transparent) {
      ++gGameTransparentBatches;
      gGameTransparentInstances += batch.instanceCount;
    }
  gGameAllocations = allocations;
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = gGameDrawCalls;
  state.counters["triangles"] = static_cast<double>(gGameTriangles);
  b.platform->Window().MakeCurrent();
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->UseRealTime();

// Level8 as the autopilot plays it, 41 s in (the moment docs/screenshot-level.png shows), then
// paused: every frame after that draws the same scene.
struct Level8Bench {
  sw::World world;
  std::unique_ptr<sw::DesktopPlatform> platform;
  std::unique_ptr<sw::SceneManager> scenes;

  Level8Bench() {
    world.GetLog().SetEcho(false);
    sw::RegisterEngineTypes(sw::Registry::Instance());
    starward::RegisterGameTypes(sw::Registry::Instance());
    sw::SetDataDirectory(std::filesystem::temp_directory_path() / "starward-render-bench");
    sw::DesktopOptions options;
    options.vsync = false;
    platform = std::make_unique<sw::DesktopPlatform>(world, options);
    scenes =
        std::make_unique<sw::SceneManager>(world, STARWARD_ASSETS_DIR, sw::Registry::Instance());
    scenes->GetSettings().workerThread = false;
    scenes->LoadScene("Level8");
    starward::Autopilot::Engage(world, 1);
    // The particles age as the platform's frames age them, without the drawing.
    sw::ParticleSystem* particles = world.GetServices().Find<sw::ParticleSystem>();
    for (int i = 0; i < 41 * 60; ++i) {
      scenes->Poll();
      world.Tick(1.0f / 60);
      if (particles) particles->Update(world.Time().deltaTime);
    }
    world.Time().paused = true;
    for (int i = 0; i < 30; ++i) platform->Frame();
  }
};

int gLevelDrawCalls = 0;
size_t gLevelTriangles = 0, gLevelParticles = 0;

void BM_Level8Frame(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.platform) {
    state.SkipWithError("no display");
    return;
  }
  static Level8Bench level;
  level.platform->Window().MakeCurrent();
  for (auto _ : state) level.platform->Frame();
  level.platform->Backend().Finish();
  const sw::RenderFrame& f = level.platform->GetRenderer().Frame();
  gLevelDrawCalls = level.platform->Backend().LastDrawCalls();
  gLevelTriangles = FrameTriangles(f);
  gLevelParticles = f.ParticleQuadCount();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = gLevelDrawCalls;
  state.counters["triangles"] = static_cast<double>(gLevelTriangles);
  b.platform->Window().MakeCurrent();
}
BENCHMARK(BM_Level8Frame)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->UseRealTime();

// The reference workload of the frame-rate target: N instanced quads at
// 1280x720, which Mesa's software renderer on two cores of a quiet machine of
// this kind drew at about 270 frames per second for 2,000 quads and about 60
// for 20,000. Run in the same process as BM_Frame, it tells how fast the
// machine is right now, so the bench scene's rate over the 20,000-quad rate
// holds while the rates move. The quads are drawn the plainest way, in a
// window and context of their own: one instanced draw of kReferenceQuadPixels
// squares at random places, a colour per instance, no depth and no lighting.
// At 3 pixels the 2,000-quad rate comes closest to the figure above.
constexpr int kReferenceWidth = 1280, kReferenceHeight = 720;
constexpr float kReferenceQuadPixels = 3;

const char* kReferenceVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec2 iOffset;
layout(location = 2) in vec4 iColor;
uniform vec2 uHalfSize;
out vec4 vColor;
void main() {
  gl_Position = vec4(iOffset + aCorner * uHalfSize, 0.0, 1.0);
  vColor = iColor;
}
)";

const char* kReferenceFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

struct Reference {
  static constexpr int kMaxQuads = 20000;
  sw::SdlWindow window{"Reference", kReferenceWidth, kReferenceHeight, false, false, false};
  GLuint program = 0, vao = 0, buffers[3] = {};

  Reference() {
    namespace gl = sw::gl;
    program = gl::BuildProgram(kReferenceVertex, kReferenceFragment, window.CoreProfile(),
                               "reference quads");
    gl::GenVertexArrays(1, &vao);
    gl::BindVertexArray(vao);
    gl::GenBuffers(3, buffers);
    const float corners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    gl::BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    struct Instance {
      float x, y, r, g, b, a;
    };
    std::vector<Instance> instances(kMaxQuads);
    sw::Random random(5);
    for (Instance& q : instances)
      q = {random.Float(-1, 1),   random.Float(-1, 1),   random.Float(0.3f, 1),
           random.Float(0.3f, 1), random.Float(0.3f, 1), 1};
    gl::BindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                   instances.data(), GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Instance), nullptr);
    gl::VertexAttribDivisor(1, 1);
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            gl::BufferOffset(2 * sizeof(float)));
    gl::VertexAttribDivisor(2, 1);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    gl::UseProgram(program);
    gl::Uniform2f(gl::GetUniformLocation(program, "uHalfSize"),
                  kReferenceQuadPixels / kReferenceWidth, kReferenceQuadPixels / kReferenceHeight);
    gl::Viewport(0, 0, kReferenceWidth, kReferenceHeight);
    gl::ClearColor(0, 0, 0, 1);
  }
  void Frame(int quads) {
    sw::gl::Clear(GL_COLOR_BUFFER_BIT);
    sw::gl::DrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, quads);
    window.Swap();
  }
};

void BM_Reference(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.platform) {
    state.SkipWithError("no display");
    return;
  }
  static Reference reference;
  reference.window.MakeCurrent();
  const int quads = static_cast<int>(state.range(0));
  for (int i = 0; i < 10; ++i) reference.Frame(quads);
  for (auto _ : state) reference.Frame(quads);
  sw::gl::Finish();

  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  b.platform->Window().MakeCurrent();
}
BENCHMARK(BM_Reference)
    ->Arg(Reference::kMaxQuads / 10)
    ->Arg(Reference::kMaxQuads)
    ->ArgName("quads")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (const char* frames = std::getenv("STARWARD_BENCH_FRAMES")) {
    Bench& b = TheBench();
    if (!b.platform) return 1;
    const char* mode = std::getenv("STARWARD_BENCH_MODE");
    FrameMode setup(b, mode ? std::atoi(mode) : 0);
    for (int i = std::atoi(frames); i > 0; --i) b.platform->Frame();
    b.platform->Backend().Finish();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  gFps = reporter.Fps("BM_Frame", "mode:0");
  const double modeFps[4] = {gFps, reporter.Fps("BM_Frame", "mode:1"),
                             reporter.Fps("BM_Frame", "mode:2"),
                             reporter.Fps("BM_Frame", "mode:3")};
  const double referenceFps[2] = {reporter.Fps("BM_Reference", "quads:2000"),
                                  reporter.Fps("BM_Reference", "quads:20000")};
  const double gameFps = reporter.Fps("BM_GameFrame");
  std::printf("medians of %d repetitions\n", kRepetitions);
  if (gFps > 0)
    std::printf("frame at 540x960: %.1f fps, %d draw calls (%d mesh batches), %zu triangles\n",
                gFps, gDrawCalls, gBatches, gTriangles);
  if (gFps > 0 && modeFps[1] > 0)
    std::printf("without flushes between batches: %.1f fps (%.2fx)\n", modeFps[1],
                modeFps[1] / gFps);
  if (gFps > 0 && modeFps[2] > 0)
    std::printf("every mesh at full detail: %.1f fps (%.2fx), %zu triangles\n", modeFps[2],
                modeFps[2] / gFps, gTrianglesFull);
  if (gFps > 0 && modeFps[3] > 0)
    std::printf("small meshes merged: %.1f fps (%.2fx)\n", modeFps[3], modeFps[3] / gFps);
  if (referenceFps[0] > 0 && referenceFps[1] > 0)
    std::printf(
        "reference at 1280x720: 2,000 quads %.1f fps, 20,000 quads %.1f fps (%.2fx "
        "the time)\n",
        referenceFps[0], referenceFps[1], referenceFps[0] / referenceFps[1]);
  if (gFps > 0 && referenceFps[1] > 0)
    std::printf("bench scene over 20,000 reference quads: %.2fx the rate\n",
                gFps / referenceFps[1]);
  if (gameFps > 0) {
    std::printf(
        "game at its busiest at 540x960: %.1f fps, %d draw calls, %zu triangles, %zu particles; "
        "%zu transparent meshes in %d batches; at most %ld heap allocations in a frame\n",
        gameFps, gGameDrawCalls, gGameTriangles, gGameParticles, gGameTransparentInstances,
        gGameTransparentBatches, gGameAllocations);
    if (referenceFps[1] > 0)
      std::printf("game scene over 20,000 reference quads: %.2fx the rate\n",
                  gameFps / referenceFps[1]);
  }
  const double levelFps = reporter.Fps("BM_Level8Frame");
  if (levelFps > 0) {
    std::printf(
        "Level8 41 s in at 540x960: %.1f fps, %d draw calls, %zu triangles, %zu particles\n",
        levelFps, gLevelDrawCalls, gLevelTriangles, gLevelParticles);
    if (gameFps > 0)
      std::printf("a frame of the synthetic busiest scene takes %.2fx the time of Level8's\n",
                  levelFps / gameFps);
  }
  if (gCpuNull > 0) std::printf("renderer CPU per frame: null backend %.3f ms", gCpuNull * 1000);
  if (gCpuNull > 0 && gCpuGl > 0)
    std::printf(", GL backend %.3f ms (%.2fx the null backend)", gCpuGl * 1000, gCpuGl / gCpuNull);
  if (gCpuNull > 0 && gCpuGlMerged > 0)
    std::printf(", merged %.3f ms (%.2fx)", gCpuGlMerged * 1000, gCpuGlMerged / gCpuNull);
  if (gCpuNull > 0)
    std::printf("\nheap allocations in a steady frame: null backend %ld, GL %ld, GL merged %ld\n",
                gSteadyAllocations, gSteadyAllocationsGl, gSteadyAllocationsMerged);
  benchmark::Shutdown();
  return 0;
}
