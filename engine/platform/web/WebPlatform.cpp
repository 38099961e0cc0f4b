#include "engine/platform/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/input/QueuedInput.h"
#include "engine/platform/LocalAdService.h"
#include "engine/platform/ScreenServices.h"
#include "engine/platform/gl/GlApi.h"
#include "engine/platform/gl/GlRenderBackend.h"
#include "engine/platform/openal/OpenAlAudio.h"
#include "engine/platform/web/WebHaptics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"

namespace sw {
namespace {

// A frame longer than this (a stall, a debugger) advances the game by this much.
constexpr double kLongestFrameSeconds = 0.1;

WebPlatform& Of(void* user) {
  return *static_cast<WebPlatform*>(user);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  WebPlatform& p = Of(user);
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART || type == EMSCRIPTEN_EVENT_TOUCHEND)
    WebPlatform::ResumeAudio();
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const float x = p.ToPixelX(static_cast<double>(t.targetX));
    const float y = p.ToPixelY(static_cast<double>(t.targetY));
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        p.Input().FingerDown(0, t.identifier, x, y);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        p.Input().FingerMove(0, t.identifier, x, y);
        break;
      default:  // end and cancel both lift the finger
        p.Input().FingerUp(0, t.identifier, x, y);
        break;
    }
  }
  return EM_TRUE;  // no scrolling, zooming or mouse events made from the touch
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  WebPlatform& p = Of(user);
  const float x = p.ToPixelX(static_cast<double>(e->targetX));
  const float y = p.ToPixelY(static_cast<double>(e->targetY));
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    p.Input().MouseMove(x, y);
    return EM_FALSE;
  }
  if (e->button != 0) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) WebPlatform::ResumeAudio();
  p.Input().MouseButton(type == EMSCRIPTEN_EVENT_MOUSEDOWN, x, y);
  return EM_TRUE;
}

EM_BOOL OnKey(int /*type*/, const EmscriptenKeyboardEvent* e, void* user) {
  WebPlatform::ResumeAudio();
  if (e->repeat) return EM_FALSE;
  struct Name {
    const char* key;
    Key value;
  };
  static constexpr Name kKeys[] = {{"s", Key::S},           {"S", Key::S}, {"l", Key::L},
                                   {"L", Key::L},           {"b", Key::B}, {"B", Key::B},
                                   {"d", Key::D},           {"D", Key::D}, {"F1", Key::F1},
                                   {"Escape", Key::Escape}, {"p", Key::P}, {"P", Key::P}};
  for (const Name& n : kKeys)
    if (std::strcmp(e->key, n.key) == 0) {
      Of(user).Input().KeyDown(n.value);
      return EM_TRUE;
    }
  return EM_FALSE;
}

EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* e, void* user) {
  // Queued before the loop stops, so the first frame after the page is shown again reports it.
  if (e->hidden) Of(user).Input().KeyDown(Key::FocusLost);
  Of(user).SetHidden(e->hidden != 0);
  return EM_FALSE;
}

EM_BOOL OnBlur(int /*type*/, const EmscriptenFocusEvent* /*e*/, void* user) {
  Of(user).Input().ReleaseAll();
  Of(user).Input().KeyDown(Key::FocusLost);
  return EM_FALSE;
}

// The page whose back gesture the game takes: set while one lives.
WebPlatform* backTarget = nullptr;

}  // namespace

/// The browser's back gesture, from the page's popstate listener: reported as Key::Back.
extern "C" EMSCRIPTEN_KEEPALIVE void starward_back() {
  if (backTarget) backTarget->Input().KeyDown(Key::Back);
}

namespace {

void LoopFrame(void* user) {
  Of(user).Frame();
}

}  // namespace

WebPlatform::WebPlatform(World& world, std::string canvasSelector)
    : world_(&world), canvas_(std::move(canvasSelector)) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.antialias = EM_TRUE;
  attrs.depth = EM_TRUE;
  context_ = emscripten_webgl_create_context(canvas_.c_str(), &attrs);
  if (context_ <= 0) throw EngineError("this browser offers no WebGL 2 context");
  emscripten_webgl_make_context_current(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
  gl::Load();
  backend_ = std::make_unique<GlRenderBackend>(false);

  input_ = std::make_shared<QueuedInput>();
  InputSource::Install(world, input_);
  audio_ = std::make_shared<OpenAlAudio>(world, RenderAssets::Of(world).Root() / "audio");
  particles_ = InstallScreenServices(world, audio_);
  world.GetServices().Set<Haptics>(std::make_shared<WebHaptics>());
  // The game draws the advert and its close control here; someone is there to tap it.
  LocalAdService::Settings ads;
  ads.closeItself = false;
  LocalAdService::Install(world, ads);
  renderer_ = std::make_unique<Renderer>(world, *backend_);
  scenes_ = &SceneManager::Of(world);
  // Without threads in the page, loads run in slices polled once per frame.
  scenes_->GetSettings().workerThread = false;
  // The page fetches the levels after the title; a load of one waits until it is in.
  scenes_->GetSettings().fileArriving = [](const std::string& path) {
    return EM_ASM_INT({ return Module.fileArriving ? Module.fileArriving(UTF8ToString($0)) : 0; },
                      path.c_str()) != 0;
  };
  UpdateSurface();
  UpdateInsets();
  InstallCallbacks();
}

WebPlatform::~WebPlatform() {
  if (backTarget == this) backTarget = nullptr;
  renderer_.reset();
  backend_.reset();
  if (context_ > 0)
    emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
}

void WebPlatform::InstallCallbacks() {
  const char* c = canvas_.c_str();
  emscripten_set_touchstart_callback(c, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(c, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(c, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(c, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(c, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(c, this, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(c, this, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlur);
  // The back gesture would leave the page: one history entry of our own takes it instead, and
  // is put back each time it is used, so every back reaches the game (which pauses a level).
  backTarget = this;
  EM_ASM({
    if (!window.history || !history.pushState || Module.backHooked) return;
    Module.backHooked = true;
    history.pushState({starward : 1}, '');
    window.addEventListener(
        'popstate', function() {
          history.pushState({starward : 1}, '');
          if (Module._starward_back) Module._starward_back();
        });
  });
}

float WebPlatform::ToPixelX(double cssX) const {
  return cssWidth_ > 0 ? static_cast<float>(cssX * pixelWidth_ / cssWidth_) : 0;
}

float WebPlatform::ToPixelY(double cssY) const {
  return cssHeight_ > 0 ? static_cast<float>(pixelHeight_ - cssY * pixelHeight_ / cssHeight_) : 0;
}

void WebPlatform::UpdateSurface() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int pw = static_cast<int>(std::lround(w * ratio));
  const int ph = static_cast<int>(std::lround(h * ratio));
  if (pw < 1 || ph < 1) return;  // not laid out yet
  if (w == cssWidth_ && h == cssHeight_ && pw == pixelWidth_ && ph == pixelHeight_) return;
  cssWidth_ = w;
  cssHeight_ = h;
  pixelWidth_ = pw;
  pixelHeight_ = ph;
  emscripten_set_canvas_element_size(canvas_.c_str(), pw, ph);
  Screen::Of(*world_).SetSize(pw, ph);
}

void WebPlatform::UpdateInsets() {
  // The page's safe-area insets in CSS pixels (top, right, bottom, left), 0 where it gives none.
  double css[4] = {0, 0, 0, 0};
  EM_ASM(
      {
        if (!Module.safeAreaInsets) return;
        var v = Module.safeAreaInsets();
        for (var i = 0; i < 4; ++i) HEAPF64[($0 >> 3) + i] = Math.max(0, Number(v[i]) || 0);
      },
      css);
  if (css[0] == cssInsets_[0] && css[1] == cssInsets_[1] && css[2] == cssInsets_[2] &&
      css[3] == cssInsets_[3] && pixelWidth_ == insetsFor_[0] && pixelHeight_ == insetsFor_[1])
    return;
  std::copy(css, css + 4, cssInsets_);
  insetsFor_[0] = pixelWidth_;
  insetsFor_[1] = pixelHeight_;
  const double x = cssWidth_ > 0 ? pixelWidth_ / cssWidth_ : 1;
  const double y = cssHeight_ > 0 ? pixelHeight_ / cssHeight_ : 1;
  Screen::Insets insets;
  insets.top = static_cast<float>(css[0] * y);
  insets.right = static_cast<float>(css[1] * x);
  insets.bottom = static_cast<float>(css[2] * y);
  insets.left = static_cast<float>(css[3] * x);
  Screen::Of(*world_).SetSafeInsets(insets);
}

void WebPlatform::ResumeAudio() {
  // The OpenAL contexts each own a Web Audio context, created suspended when
  // the page has not been touched yet.
  EM_ASM({
    if (typeof AL == 'undefined' || !AL.contexts || Module.audioHeld) return;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx && c.audioCtx.state == 'suspended') c.audioCtx.resume();
    }
  });
}

const char* WebPlatform::AudioState() {
  static char state[16];
  EM_ASM(
      {
        var s = 'none';
        if (typeof AL != 'undefined' && AL.contexts)
          for (var id in AL.contexts)
            if (AL.contexts[id] && AL.contexts[id].audioCtx) s = AL.contexts[id].audioCtx.state;
        stringToUTF8(s, $0, 16);
      },
      state);
  return state;
}

void WebPlatform::SetHidden(bool hidden) {
  if (hidden == paused_ || !started_) return;
  paused_ = hidden;
  // Sound stops with the game while the page is hidden, and comes back with it.
  EM_ASM(
      {
        Module.audioHeld = $0;
        if (typeof AL == 'undefined' || !AL.contexts) return;
        for (var id in AL.contexts) {
          var c = AL.contexts[id];
          if (!c || !c.audioCtx) continue;
          if ($0 && c.audioCtx.state == 'running') c.audioCtx.suspend();
          if (!$0 && c.audioCtx.state == 'suspended') c.audioCtx.resume();
        }
      },
      hidden);
  if (hidden) {
    emscripten_pause_main_loop();
    input_->ReleaseAll();
    // A phone may end a hidden page without another word: the saved files go
    // to IndexedDB now, in case a copy after the last save is still pending.
    EM_ASM({
      if (Module.persist) Module.persist();
    });
  } else {
    lastNow_ = 0;  // the time hidden is not game time
    emscripten_resume_main_loop();
  }
}

void WebPlatform::Start() {
  started_ = true;
  // 0 frames per second: the browser's animation frames set the pace.
  emscripten_set_main_loop_arg(LoopFrame, this, 0, EM_FALSE);
}

void WebPlatform::Frame() {
  const double now = emscripten_get_now();
  double real = 1.0 / 60;
  if (lastNow_ != 0) real = std::clamp((now - lastNow_) / 1000.0, 0.0, kLongestFrameSeconds);
  lastNow_ = now;
  if (fixedFrameTime_ > 0) real = fixedFrameTime_;

  // Handlers' failures are caught inside the tick; anything else is logged
  // and the next animation frame tries again, as a frame loop would go on.
  try {
    if (filesArrived_) {
      filesArrived_ = false;
      audio_->FilesArrived();
    }
    UpdateSurface();
    UpdateInsets();
    scenes_->Poll();
    const double ticking = emscripten_get_now();
    world_->Tick(static_cast<float>(real));
    particles_->Update(world_->Time().deltaTime);
    tickMs_ += emscripten_get_now() - ticking;
    renderer_->Render();
  } catch (const std::exception& e) {
    world_->GetLog().Error(std::string("Error in frame: ") + e.what());
  }
  ++frames_;
  lastFrameMs_ = emscripten_get_now() - now;
  workMs_ += lastFrameMs_;
}

}  // namespace sw
