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
  /// Size in SDL's event units, and in drawable pixels.
  void WindowSize(int& w, int& h) const;
  void PixelSize(int& w, int& h) const;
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
