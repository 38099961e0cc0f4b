#pragma once

// The game on a desktop: an SDL window with an OpenGL ES 3 (or GL 3.3) context,
// the GL render backend, SDL touch, mouse and key input, OpenAL sound (silent
// without a device), particles simulated for drawing, and the data directory
// from SDL's per-user preference path. Each `Frame` call is one frame:
//   1. poll the window's events (input, close, F11 for full screen), and take the window's
//      size as it is now;
//   2. World::Tick, where input, widgets and all handlers run;
//   3. F1 toggles the debug overlay (fps, frame time, draw calls, collider
//      outlines, debug-draw lines);
//   4. particles advance by the frame's game time;
//   5. the renderer builds and draws the frame, the inspector (F2, see
//      ImGuiInspector.h) draws over it when open, and the frame is presented.
// While the inspector is open, presses that begin over its window and keys
// typed into its text fields never reach the game's input.
// A browser build can call `Frame` from its own loop; `Run` is the desktop's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/DesktopOptions.h"

namespace sw {

class GlRenderBackend;
class ImGuiInspector;
class OpenAlAudio;
class ParticleSystem;
class Renderer;
class SdlInput;
class SdlWindow;
class World;

class DesktopPlatform {
 public:
  /// Opens everything and installs the services in `world`; throws
  /// `EngineError` when no window or GL context can be had.
  DesktopPlatform(World& world, DesktopOptions options);
  ~DesktopPlatform();
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;

  /// Runs one frame; false once the window has been closed.
  bool Frame();
  /// Runs frames until the window closes or the frame limit is reached, then
  /// writes the screenshot if one was asked for. Returns the exit status.
  int Run();
  /// For a caller that runs its own loop around `Frame`: whether `frames`
  /// frames have run, and the screenshot that `Run` writes at the end.
  bool FrameLimitReached() const;
  void WriteScreenshot();
  /// With a frame-times file: one line per frame, the main thread's CPU time in
  /// ms of the world's tick with the particles, of all the frame's work before
  /// it is presented (surface, tick, particles, the renderer's draw calls), and
  /// of the whole frame with the events and the present, then the CPU time of
  /// all the process's threads in the frame (a software renderer's drawing
  /// threads included). Throws when the file
  /// cannot be written.
  void WriteFrameTimes() const;
  /// The real seconds that the last `Frame` advanced the world by.
  float LastDeltaTime() const { return lastDeltaTime_; }

  bool OverlayVisible() const { return overlay_; }
  void SetOverlayVisible(bool visible);

  Renderer& GetRenderer() { return *renderer_; }
  GlRenderBackend& Backend() { return *backend_; }
  SdlWindow& Window() { return *window_; }
  OpenAlAudio& Audio() { return *audio_; }
  ImGuiInspector& Inspector() { return *inspector_; }
  /// Frames run so far.
  uint64_t Frames() const { return frames_; }

 private:
  void UpdateSurface();
  void UpdateOverlayText(double realSeconds);

  World* world_;
  DesktopOptions options_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<GlRenderBackend> backend_;
  std::unique_ptr<Renderer> renderer_;
  std::shared_ptr<SdlInput> input_;
  std::shared_ptr<OpenAlAudio> audio_;
  std::shared_ptr<ParticleSystem> particles_;
  std::unique_ptr<ImGuiInspector> inspector_;
  int surface_[4] = {};  // window width and height, pixel width and height, as last applied
  bool overlay_ = false;
  bool quit_ = false;
  uint64_t frames_ = 0;
  uint64_t lastCounter_ = 0;
  float lastDeltaTime_ = 0;
  // Overlay figures, averaged over about half a second of real time.
  double statSeconds_ = 0;
  int statFrames_ = 0;
  double fps_ = 0, frameMs_ = 0;
  std::string overlayText_;
  struct FrameTime {
    float tick, work, frame;  // ms of main-thread CPU time
    float process;            // ms of CPU time of all the process's threads
  };
  std::vector<FrameTime> frameTimes_;  // reserved for every frame: none allocated in play
};

}  // namespace sw
