#pragma once

// The game in a browser page: a WebGL 2 context on the page's canvas with the
// GL render backend, touch, mouse and key events from the page, OpenAL sound
// through the browser's Web Audio, and particles simulated for drawing. The
// browser's animation frames drive `Frame`: scene loads are polled, the world
// ticks by the real time since the last frame (at most 0.1 s, so a stall is
// not a jump), particles advance, and the frame is drawn.
//
// Phone life: the canvas is kept at its CSS size times the device pixel
// ratio, checked every frame, so rotation and resizing follow; so are the page's CSS
// safe-area insets (notch, home bar), which become the screen's. Browsers keep
// sound off until the player touches the page, so every touch, click and key
// asks the audio context to resume. While the page is hidden the frame loop
// is paused, fingers are lifted and the saved files are copied to lasting
// storage once more; when it is shown again the time since the
// last frame starts afresh, so no game time passes while hidden. Touch events
// are taken from the browser (no scrolling, zooming or selection). The page
// going hidden or losing the focus reports Key::FocusLost (for a hidden page,
// in the first frame after it is shown again), and the browser's back
// gesture Key::Back: the page keeps one history entry of its own for it.

#include <cstdint>
#include <memory>
#include <string>

namespace sw {

class GlRenderBackend;
class OpenAlAudio;
class ParticleSystem;
class QueuedInput;
class Renderer;
class SceneManager;
class World;

class WebPlatform {
 public:
  /// Makes the context on the canvas `canvasSelector` (e.g. "#canvas") and
  /// installs the services in `world`; throws `EngineError` without WebGL 2.
  WebPlatform(World& world, std::string canvasSelector);
  ~WebPlatform();
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  /// Starts the animation-frame loop; returns at once (the browser calls back).
  void Start();
  /// One frame; the loop calls it.
  void Frame();

  World& GetWorld() { return *world_; }
  Renderer& GetRenderer() { return *renderer_; }
  uint64_t Frames() const { return frames_; }
  /// Milliseconds of work in the frames so far (input to the end of drawing),
  /// and the same for the last frame; the page reads them for its figures.
  double WorkMilliseconds() const { return workMs_; }
  /// Of that, the world's tick with the particles (without the drawing).
  double TickMilliseconds() const { return tickMs_; }
  /// Asset files have arrived since the last frame (the page writes them into
  /// /assets): at the next frame, sound clips that were missing are looked
  /// for again and music that found no file starts.
  void FilesArrived() { filesArrived_ = true; }
  /// Seconds each frame advances the world by; 0 (the default): the real time between frames.
  void SetFixedFrameTime(double seconds) { fixedFrameTime_ = seconds; }
  double LastFrameMilliseconds() const { return lastFrameMs_; }
  bool Paused() const { return paused_; }
  /// Pauses or resumes the loop, as the page's visibility does.
  void SetHidden(bool hidden);
  /// Resumes the browser's audio context when it is waiting for a gesture.
  static void ResumeAudio();
  /// The audio context's state: "suspended" until the first touch, then
  /// "running"; "none" without sound.
  static const char* AudioState();

  /// A point in the canvas's CSS pixels (from the top-left) in drawable
  /// pixels from the lower-left, as the input takes it.
  float ToPixelX(double cssX) const;
  float ToPixelY(double cssY) const;
  QueuedInput& Input() { return *input_; }

 private:
  void UpdateSurface();
  /// The page's CSS safe-area insets (`Module.safeAreaInsets`), in drawable pixels, for the
  /// screen's `SafeInsets`.
  void UpdateInsets();
  void InstallCallbacks();

  World* world_;
  std::string canvas_;
  intptr_t context_ = 0;
  std::unique_ptr<GlRenderBackend> backend_;
  std::unique_ptr<Renderer> renderer_;
  std::shared_ptr<QueuedInput> input_;
  std::shared_ptr<OpenAlAudio> audio_;
  std::shared_ptr<ParticleSystem> particles_;
  SceneManager* scenes_ = nullptr;
  double cssWidth_ = 0, cssHeight_ = 0;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  double cssInsets_[4] = {-1, -1, -1, -1};  // as last applied: top, right, bottom, left
  int insetsFor_[2] = {0, 0};               // the drawable size they were applied at
  double lastNow_ = 0;
  double workMs_ = 0, lastFrameMs_ = 0, tickMs_ = 0;
  double fixedFrameTime_ = 0;
  bool filesArrived_ = false;
  uint64_t frames_ = 0;
  bool paused_ = false;
  bool started_ = false;
};

}  // namespace sw
