/*
 * Makes a window and a GL context as a pair and keeps both until destruction. The constructor
 * tries each context version with a fresh window, then sets the swap interval, loads the GL entry
 * points and reads the description through them, an order that matters because each of these steps
 * needs the current context. The other methods work on that same pair.
 */
#include "engine/platform/sdl/SdlWindow.h"

#ifdef STARWARD_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

#include "engine/core/Errors.h"
#include "engine/platform/gl/GlApi.h"

namespace sw {

SdlWindow::SdlWindow(const std::string& title, int width, int height, bool fullscreen, bool hidden,
                     bool vsync)
    : fullscreen_(fullscreen) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw EngineError(std::string("cannot start SDL video: ") + SDL_GetError());

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

  // ES 3.0 first: the same shaders then serve WebGL 2. The profile has to be
  // chosen before the window is made, so a fallback makes a new window.
  struct Attempt {
    int profile, major, minor;
    bool core;
  };
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, false},
                              {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, true}};
  std::string errors;
  for (const Attempt& a : attempts) {
    // Attributes persist between window creations, so each attempt starts from SDL's defaults.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) {
      // Failures of both attempts are gathered, so the exception tells why each one was refused.
      errors += std::string(" window: ") + SDL_GetError() + ";";
      continue;
    }
    // SDL also makes the new context current, which the swap interval and the loading below rely
    // on.
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      core_ = a.core;
      break;
    }
    errors += std::string(" context: ") + SDL_GetError() + ";";
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!context_) {
    // A throwing constructor never reaches the destructor, so the subsystems are given back here;
    // the loop has already destroyed any window left without a context.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw EngineError("no OpenGL ES 3.0 or OpenGL 3.3 context:" + errors);
  }
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  gl::Load();
  auto str = [](GLenum name) {
    const GLubyte* s = gl::GetString(name);
    // GetString may return null, and a std::string must not be built from that.
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  description_ = str(GL_VERSION) + " on " + str(GL_RENDERER);
}

SdlWindow::~SdlWindow() {
  // The context goes before its window, and both before the video subsystem they belong to.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::Size(int& windowWidth, int& windowHeight, int& pixelWidth, int& pixelHeight) const {
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GL_GetDrawableSize(window_, &pixelWidth, &pixelHeight);
#ifdef STARWARD_HAVE_X11
  SDL_SysWMinfo info;
  // SDL reads the version from the struct to know its layout, so it has to be filled in before the
  // query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes;
    // If the server gives no answer or an empty size, SDL's figures from above stand.
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) &&
        attributes.width > 0 && attributes.height > 0) {
      // X11 windows have no scaled units: event coordinates are the window's pixels.
      windowWidth = pixelWidth = attributes.width;
      windowHeight = pixelHeight = attributes.height;
    }
  }
#endif
}

void SdlWindow::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::Swap() {
  SDL_GL_SwapWindow(window_);
}

void SdlWindow::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, context_);
}

}  // namespace sw
