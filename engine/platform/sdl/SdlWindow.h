#pragma once

#include <SDL.h>

#include <string>

namespace sw {

/// A window with an OpenGL context: OpenGL ES 3.0 where the driver offers it,
/// else OpenGL 3.3 core. The GL entry points are loaded once the context is
/// current. Throws `EngineError` when neither context can be made.
class SdlWindow {
 public:
  SdlWindow(const std::string& title, int width, int height, bool fullscreen, bool hidden,
            bool vsync);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* Handle() const { return window_; }
  bool CoreProfile() const { return core_; }
  /// "OpenGL ES 3.2 Mesa ... on llvmpipe ...", for the log.
  const std::string& Description() const { return description_; }
  /// Size in SDL's event units, and in drawable pixels, as the window system has them now. On
  /// X11 the window's size is asked of the server: SDL's own figure stays at the display's
  /// size after a full-screen toggle that no window manager carried out, and at it again
  /// after the toggle back, so the picture and the touches would be laid out for a window
  /// that is not there.
  void Size(int& windowWidth, int& windowHeight, int& pixelWidth, int& pixelHeight) const;
  void ToggleFullscreen();
  void Swap();
  /// Makes this window's context current again after another window's was.
  void MakeCurrent();

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool core_ = false;
  bool fullscreen_ = false;
  std::string description_;
};

}  // namespace sw
