#pragma once

// A recorded run's input, for playing a window session back headless. The
// file is text:
//
//   starward-recording 1
//   <key> <value>                 header lines: what the run started with
//   screen <width> <height>       the screen size from here on
//   f <dt> [t <id> <x> <y> <B|M|S|E>]... [k <key>]...
//
// One "f" line per frame, in order: the real seconds that frame advanced the
// world by, then the touches exactly as the input source wrote them for that
// frame (finger id, pixels from the lower left, phase Began, Moved,
// Stationary or Ended) and the keys that went down in it. Numbers are written
// with enough digits to read back to the same float, so a replay hands the
// world the very values the window did. Header keys mean nothing here; the
// app writes and checks them.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSource.h"

namespace sw {

struct InputRecording {
  struct Frame {
    float dt = 0;
    int screenWidth = 0, screenHeight = 0;  // 0: no screen line yet
    std::vector<Touch> touches;
    uint32_t keys = 0;  // bit k: Key(k) went down
  };

  std::vector<std::pair<std::string, std::string>> header;
  std::vector<Frame> frames;

  /// The first header value under `key`, or null.
  const std::string* Find(std::string_view key) const;
  /// Every header value under `key`, in file order.
  std::vector<std::string> FindAll(std::string_view key) const;

  /// Throws std::runtime_error naming `file`, the line and the problem.
  static InputRecording Parse(std::string_view text, const std::string& file);
};

/// Wraps the platform's input source and writes what it wrote for each frame
/// to a file: `WriteHeader` once, then `EndFrame` after every frame. Writing a
/// frame formats into a fixed buffer, so recording allocates nothing per frame
/// once the most touches seen at once have been seen.
class InputRecorder : public InputSource {
 public:
  /// The recorder shares `inner`, which installing the recorder in its place would otherwise
  /// free when nothing else held it (an autopilot); `out` must outlive the recorder, which does
  /// not close it.
  InputRecorder(std::shared_ptr<InputSource> inner, std::FILE* out)
      : inner_(std::move(inner)), out_(out) {}

  void WriteHeader(const std::vector<std::pair<std::string, std::string>>& header);
  void WriteFrame(InputState& state, uint64_t frame) override;
  /// Writes the frame just run: its time, the screen size it ran at when that
  /// changed, and the input written for it. False once the file fails.
  bool EndFrame(float dt, int screenWidth, int screenHeight);

 private:
  std::shared_ptr<InputSource> inner_;
  std::FILE* out_;
  std::vector<Touch> touches_;
  uint32_t keys_ = 0;
  int screenWidth_ = 0, screenHeight_ = 0;
};

/// Writes each frame's recorded touches and keys; after the last recorded
/// frame, no touch and no key.
class ReplayInput : public InputSource {
 public:
  explicit ReplayInput(const std::vector<InputRecording::Frame>& frames) : frames_(&frames) {}
  void WriteFrame(InputState& state, uint64_t frame) override;

 private:
  const std::vector<InputRecording::Frame>* frames_;
};

}  // namespace sw
