/*
 * Wires a window, GL backend, services, renderer and inspector to one world, then drives them
 * frame by frame. The constructor builds them in dependency order and ends by applying the first
 * surface size; the destructor releases the GL users before the window. Run repeats Frame until it
 * returns false or the frame limit is reached, then writes the screenshot and the frame times. A
 * positive frame count together with a screenshot file makes a fixed run: offscreen,
 * unsynchronised and at exactly the requested size.
 */
#include "engine/platform/sdl/DesktopPlatform.h"

#include <SDL.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/platform/LocalAdService.h"
#include "engine/platform/ScreenServices.h"
#include "engine/platform/gl/GlRenderBackend.h"
#include "engine/platform/sdl/ImGuiInspector.h"
#include "engine/platform/openal/OpenAlAudio.h"
#include "engine/platform/sdl/SdlHaptics.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/ImageFile.h"
#include "engine/render/MeshRendererList.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace sw {
namespace {

// Seconds and nanoseconds are joined as milliseconds: 2 s and 500,000,000 ns give 2500. Callers
// use differences between two readings, not the absolute value.
double Milliseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// This thread's CPU time: what a frame cost the main thread, whatever else the machine runs.
double ThreadMilliseconds() {
  return Milliseconds(CLOCK_THREAD_CPUTIME_ID);
}

// The whole process's, the software renderer's threads included.
double ProcessMilliseconds() {
  return Milliseconds(CLOCK_PROCESS_CPUTIME_ID);
}

}  // namespace

DesktopPlatform::DesktopPlatform(World& world, DesktopOptions options)
    : world_(&world), options_(std::move(options)) {
  // Reserving here also sets how many samples Frame may record: it stops at the capacity. Without
  // a frame limit nothing is reserved, so no samples are kept.
  if (!options_.frameTimes.empty() && options_.frames > 0) frameTimes_.reserve(options_.frames);
  // A screenshot run never swaps the window, so waiting for vsync would serve nothing.
  const bool fixedRun = options_.frames > 0 && !options_.screenshot.empty();
  window_ = std::make_unique<SdlWindow>("Starward", options_.width, options_.height,
                                        options_.fullscreen, false, options_.vsync && !fixedRun);
  world.GetLog().Info("Video: " + window_->Description());
  backend_ = std::make_unique<GlRenderBackend>(window_->CoreProfile());
  backend_->SetOffscreen(fixedRun);
  if (options_.mergedMeshes) backend_->SetMergedVertexLimit(GlRenderBackend::kSmallMeshVertices);
  if (GlRenderBackend::SetsUpOnCallingThread(window_->Description())) {
    backend_->SetFlushBetweenBatches(true);
    world.GetLog().Info("Video: software rasteriser, mesh batches handed over one by one");
  }

  if (!options_.dataDir.empty()) {
    SetDataDirectory(options_.dataDir);
  } else if (char* pref = SDL_GetPrefPath("", "starward")) {
    SetDataDirectory(pref);
    SDL_free(pref);
  }

  input_ = std::make_shared<SdlInput>();
  InputSource::Install(world, input_);
  audio_ = std::make_shared<OpenAlAudio>(world, RenderAssets::Of(world).Root() / "audio");
  if (!audio_->IsSilent()) world.GetLog().Info("Audio: " + audio_->DeviceName());
  particles_ = InstallScreenServices(world, audio_);
  world.GetServices().Set<Haptics>(std::make_shared<SdlHaptics>());
  // The game draws the advert and its close control here; someone is there to tap it.
  LocalAdService::Settings ads;
  ads.closeItself = false;
  LocalAdService::Install(world, ads);
  renderer_ = std::make_unique<Renderer>(world, *backend_);
  inspector_ = std::make_unique<ImGuiInspector>(world, window_->Handle(), window_->CoreProfile());
  // Must follow the creation of input_ and inspector_, since both are dereferenced there. surface_
  // starts as zeros, so the first usable size is always passed on.
  UpdateSurface();
  if (options_.inspector) inspector_->SetVisible(true);
}

DesktopPlatform::~DesktopPlatform() {
  // GL objects go while the context still exists.
  inspector_.reset();
  renderer_.reset();
  backend_.reset();
  window_.reset();
}

void DesktopPlatform::UpdateSurface() {
  int ww = 0, wh = 0, pw = 0, ph = 0;
  window_->Size(ww, wh, pw, ph);
  // Window and pixel size are made equal here, so display scaling cannot change the picture: 540 x
  // 960 stays 540 x 960 even where the window has 1080 x 1920 pixels.
  if (options_.frames > 0 && !options_.screenshot.empty()) {
    // Screenshots are exactly the size asked for, whatever the window manager did.
    pw = ww = options_.width;
    ph = wh = options_.height;
  }
  // The last good size stays in force, so nothing downstream is handed a zero width or height.
  if (pw < 1 || ph < 1) return;  // minimised
  // This runs every frame, so unchanged sizes stop here. All four numbers count: moving to a
  // denser display can change the pixels while the window units stay the same.
  if (ww == surface_[0] && wh == surface_[1] && pw == surface_[2] && ph == surface_[3]) return;
  surface_[0] = ww, surface_[1] = wh, surface_[2] = pw, surface_[3] = ph;
  input_->SetSurface(ww, wh, pw, ph);
  inspector_->SetSurface(ww, wh, pw, ph);
  Screen::Of(*world_).SetSize(pw, ph);
}

void DesktopPlatform::SetOverlayVisible(bool visible) {
  overlay_ = visible;
  DebugDraw::Of(*world_).SetEnabled(visible);
  renderer_->showColliders = visible;
  // Once the overlay is hidden, Frame no longer refreshes the text, so the old figures would
  // otherwise stay on the renderer.
  if (!visible) renderer_->SetOverlayText("");
}

void DesktopPlatform::UpdateOverlayText(double realSeconds) {
  statSeconds_ += realSeconds;
  ++statFrames_;
  // The zero test gives figures on the very first call instead of after half a second. Later, 30
  // frames over 0.5 s give 60 fps and 16.67 ms.
  if (statSeconds_ >= 0.5 || fps_ == 0) {
    fps_ = statFrames_ / statSeconds_;
    frameMs_ = 1000.0 * statSeconds_ / statFrames_;
    statSeconds_ = 0;
    statFrames_ = 0;
  }
  // Called before Render, so these counts describe the frame drawn previously.
  const RenderFrame& f = renderer_->Frame();
  char text[256];
  std::snprintf(text, sizeof text,
                "%.1f fps\n%.2f ms per frame\n%d draw calls\n%zu meshes, %zu particles", fps_,
                frameMs_, f.DrawCalls(), f.instances.size(), f.ParticleQuadCount());
  overlayText_ = text;
  renderer_->SetOverlayText(overlayText_);
}

bool DesktopPlatform::Frame() {
  const bool timed = !options_.frameTimes.empty();
  const double started = timed ? ThreadMilliseconds() : 0;
  const double processStarted = timed ? ProcessMilliseconds() : 0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The flag is only acted on after the queue is drained. It is never cleared, so every later
    // call also returns false before ticking the world.
    if (e.type == SDL_QUIT) quit_ = true;
    // Holding a key sends repeated key-down events; ignoring the repeats makes one press toggle
    // once.
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11)
      window_->ToggleFullscreen();
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == ImGuiInspector::kToggleKey)
      inspector_->SetVisible(!inspector_->Visible());
    if (inspector_->HandleEvent(e)) continue;
    input_->HandleEvent(e);
  }
  if (quit_) return false;
  // Every frame, not only on SDL's resize events: a window manager may resize the window
  // after the event (or without one SDL reports), and the picture and the touches follow the
  // size the window has in the very frame it has it.
  const double working = timed ? ThreadMilliseconds() : 0;
  UpdateSurface();

  // The overlay shows wall-clock figures; fixed runs still step 1/60 s.
  const uint64_t now = SDL_GetPerformanceCounter();
  double real = 1.0 / 60;
  // The first frame has no earlier counter to subtract, so it counts as 1/60 s.
  if (lastCounter_ != 0)
    real = static_cast<double>(now - lastCounter_) /
           static_cast<double>(SDL_GetPerformanceFrequency());
  lastCounter_ = now;

  const bool screenshotRun = options_.frames > 0 && !options_.screenshot.empty();
  // An explicit frame time wins, then the fixed step of a screenshot run, then the measured time.
  // A 60-frame screenshot run without a frame time thus advances the world by about one second,
  // however long drawing takes.
  lastDeltaTime_ = options_.frameTime > 0 ? static_cast<float>(options_.frameTime)
                   : screenshotRun        ? 1.0f / 60
                                          : static_cast<float>(real);
  const double ticking = timed ? ThreadMilliseconds() : 0;
  world_->Tick(lastDeltaTime_);
  if (world_->Input().GetKeyDown(Key::F1)) SetOverlayVisible(!overlay_);
  particles_->Update(world_->Time().deltaTime);
  const double ticked = timed ? ThreadMilliseconds() : 0;
  if (overlay_) UpdateOverlayText(real);
  renderer_->Render();
  // Read before the inspector draws and the window swaps, so their cost appears in the whole-frame
  // figure but not in the work figure.
  const double worked = timed ? ThreadMilliseconds() : 0;
  inspector_->Draw();
  ++frames_;
  if (options_.screenshot.empty()) window_->Swap();
  // Staying within the reserved capacity keeps the vector from reallocating in the middle of a
  // measured run.
  if (timed && frameTimes_.size() < frameTimes_.capacity())
    frameTimes_.push_back({static_cast<float>(ticked - ticking),
                           static_cast<float>(worked - working),
                           static_cast<float>(ThreadMilliseconds() - started),
                           static_cast<float>(ProcessMilliseconds() - processStarted)});
  return true;
}

void DesktopPlatform::WriteFrameTimes() const {
  if (options_.frameTimes.empty()) return;
  std::FILE* f = std::fopen(options_.frameTimes.c_str(), "w");
  if (!f) throw EngineError("cannot write the frame times to " + options_.frameTimes);
  std::fprintf(f, "# CPU ms per frame, main thread: tick work frame; all threads: process\n");
  for (const FrameTime& t : frameTimes_)
    std::fprintf(f, "%.4f %.4f %.4f %.4f\n", t.tick, t.work, t.frame, t.process);
  // Written text may still sit in the stream's buffer, so a full disk can first show up as a
  // failing close.
  const bool ok = std::fclose(f) == 0;
  if (!ok) throw EngineError("cannot write the frame times to " + options_.frameTimes);
}

int DesktopPlatform::Run() {
  // Closing the window early ends the loop too, and the files are still written from the frames
  // run so far.
  while (Frame())
    if (FrameLimitReached()) break;
  WriteScreenshot();
  WriteFrameTimes();
  return 0;
}

bool DesktopPlatform::FrameLimitReached() const {
  // Zero or less means no limit. Testing that first also keeps a negative count from becoming a
  // huge unsigned number in the cast.
  return options_.frames > 0 && frames_ >= static_cast<uint64_t>(options_.frames);
}

void DesktopPlatform::WriteScreenshot() {
  if (options_.screenshot.empty()) return;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  backend_->ReadPixels(pixels, w, h);
  ImageFile::WritePng(options_.screenshot, w, h, pixels);
  world_->GetLog().Info("Screenshot: " + options_.screenshot + " (" + std::to_string(w) + "x" +
                        std::to_string(h) + ", " + std::to_string(frames_) + " frames)");
}

}  // namespace sw
