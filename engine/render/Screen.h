#pragma once

namespace sw {

class World;

/// The size of the surface the game draws on, in pixels. A service: the
/// desktop platform updates it when the window changes; headless runs keep the
/// portrait default. Cameras and canvases read it every time they convert, so
/// a resize takes effect at once.
class Screen {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  /// The world's screen, installed with the default size on first use.
  static Screen& Of(World& world);

  int Width() const { return width_; }
  int Height() const { return height_; }
  /// Width over height.
  float Aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
  /// Throws `EngineError` unless both sides are at least one pixel.
  void SetSize(int width, int height);

  /// Pixels along each edge that the device covers or rounds off (a notch,
  /// rounded corners, a home bar); the platform sets them, 0 where there are none.
  struct Insets {
    float left = 0, right = 0, top = 0, bottom = 0;
  };
  const Insets& SafeInsets() const { return insets_; }
  /// Throws `EngineError` for a negative or non-finite inset.
  void SetSafeInsets(Insets insets);

 private:
  Insets insets_;
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
};

}  // namespace sw
