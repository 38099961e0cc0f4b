#pragma once

#include <cstdint>
#include <memory>

namespace sw {

class InputState;
class World;

/// Where touches and keys come from: scripted for tests and the headless
/// runner, the window's events on the desktop. The installed source writes
/// the world's `InputState` at the start of every frame, before the widget
/// system and every handler read it.
class InputSource {
 public:
  static constexpr int kPreFrameOrder = 0;

  virtual ~InputSource() = default;
  /// Writes the touches and keys of frame `frame` (`World::FrameCount()` while
  /// that frame runs: the first frame is 0).
  virtual void WriteFrame(InputState& state, uint64_t frame) = 0;

  /// Makes `source` the world's input from the next frame on, replacing any other.
  static void Install(World& world, std::shared_ptr<InputSource> source);
};

}  // namespace sw
