/*
 * Records a fixed input sequence through InputRecorder into a temporary file, parses the text back
 * and replays it, expecting the same touches, keys, frame times and screen sizes. FixedInput plays
 * the part of the live source, and Record drives the recorder frame by frame and returns the text
 * it wrote. A second test feeds broken texts to the parser and checks the error messages.
 */
#include "engine/input/InputRecording.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace sw {
namespace {

// Plays a fixed list of input states, one per frame, as a window's source would.
class FixedInput : public InputSource {
 public:
  std::vector<std::vector<Touch>> touches;
  std::vector<uint32_t> keys;
  // Both lists are indexed by frame without a check, so they need an entry for each frame played.
  void WriteFrame(InputState& state, uint64_t frame) override {
    state.MutableTouches() = touches[frame];
    // The state carries over between frames, so old keys are cleared before this frame's bits are
    // set.
    state.ClearKeys();
    // Bit k of the mask stands for the key with value k, so Key::Count must not exceed 32.
    for (size_t k = 0; k < static_cast<size_t>(Key::Count); ++k)
      if (keys[frame] & (1u << k)) state.SetKeyDown(static_cast<Key>(k), true);
  }
};

// Each frame takes WriteFrame and then EndFrame, which is given the frame time and screen size.
// There must be at least as many screens as frame times.
std::string Record(FixedInput& source, const std::vector<float>& dts,
                   const std::vector<std::pair<int, int>>& screens) {
  std::FILE* file = std::tmpfile();
  // Not owned: the test keeps the source.
  InputRecorder recorder(std::shared_ptr<InputSource>(std::shared_ptr<void>{}, &source), file);
  recorder.WriteHeader({{"scene", "Menu"}, {"seed", "7"}});
  InputState state;
  for (size_t f = 0; f < dts.size(); ++f) {
    recorder.WriteFrame(state, f);
    EXPECT_TRUE(recorder.EndFrame(dts[f], screens[f].first, screens[f].second));
  }
  // The position after the last write is the length of the text, so it is read before rewinding.
  std::string text(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  EXPECT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
  std::fclose(file);
  return text;
}

TEST(InputRecording, WhatTheRecorderWroteReadsBackBitForBit) {
  FixedInput source;
  // Values that a short decimal would round: the replay must get these floats exactly.
  const float x = 100.0f / 3.0f, y = 959.9999f, dt = 1.0f / 61.7f;
  source.touches = {{{0, x, y, TouchPhase::Began}},
                    {{0, x + 1, y, TouchPhase::Moved}, {1, 5, 6, TouchPhase::Began}},
                    {{0, x + 1, y, TouchPhase::Ended}, {1, 5, 6, TouchPhase::Stationary}},
                    {}};
  source.keys = {0, 1u << static_cast<unsigned>(Key::S), 0,
                 (1u << static_cast<unsigned>(Key::B)) | (1u << static_cast<unsigned>(Key::F1))};
  const std::string text = Record(source, {dt, 0.0166f, 0.5f, 1e-7f},
                                  {{540, 960}, {540, 960}, {720, 1280}, {720, 1280}});
  InputRecording r = InputRecording::Parse(text, "rec.txt");

  ASSERT_NE(r.Find("seed"), nullptr);
  EXPECT_EQ(*r.Find("seed"), "7");
  ASSERT_EQ(r.frames.size(), 4u);
  EXPECT_EQ(r.frames[0].dt, dt);
  EXPECT_EQ(r.frames[3].dt, 1e-7f);
  EXPECT_EQ(r.frames[1].screenWidth, 540);
  EXPECT_EQ(r.frames[2].screenWidth, 720);
  EXPECT_EQ(r.frames[3].screenHeight, 1280);
  // Frames 0 and 1 share this size, so a second such line would make the first and last positions
  // differ.
  EXPECT_EQ(text.find("screen 540 960"), text.rfind("screen 540 960"));  // written when it changes

  // Played back, every frame gives the input state the source gave.
  ReplayInput replay(r.frames);
  // One state is reused for all frames, so anything left over from an earlier frame would show up
  // as a mismatch.
  InputState state;
  for (uint64_t f = 0; f < 4; ++f) {
    replay.WriteFrame(state, f);
    ASSERT_EQ(state.TouchCount(), static_cast<int>(source.touches[f].size())) << "frame " << f;
    for (int i = 0; i < state.TouchCount(); ++i) {
      const Touch& want = source.touches[f][static_cast<size_t>(i)];
      EXPECT_EQ(state.GetTouch(i).fingerId, want.fingerId);
      // Exact equality and no tolerance, because a replay has to repeat the very same floats.
      EXPECT_EQ(state.GetTouch(i).x, want.x);
      EXPECT_EQ(state.GetTouch(i).y, want.y);
      EXPECT_EQ(state.GetTouch(i).phase, want.phase);
    }
    for (size_t k = 0; k < static_cast<size_t>(Key::Count); ++k)
      EXPECT_EQ(state.GetKeyDown(static_cast<Key>(k)), (source.keys[f] >> k) & 1) << f << " " << k;
  }
  // After the recording: nothing held, nothing pressed.
  replay.WriteFrame(state, 4);
  EXPECT_EQ(state.TouchCount(), 0);
  // Frame 3, the last one recorded, had B down, so this shows that the replay clears it.
  EXPECT_FALSE(state.GetKeyDown(Key::B));
}

TEST(InputRecording, AMalformedFileIsRefusedNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "rec.txt: empty"},
      {"hello\n", "rec.txt:1: not a starward input recording"},
      {"starward-recording 1\nscreen 540\n", "rec.txt:2: expected a height"},
      {"starward-recording 1\nf 0.01 t 0 1 2 X\n", "rec.txt:2: a touch phase is B, M, S or E"},
      {"starward-recording 1\nf 0.01\nf 0.02 k Q\n", "rec.txt:3: unknown key 'Q'"},
      {"starward-recording 1\nf -1\n", "rec.txt:2: the frame time must not be negative"},
      {"starward-recording 1\nf 0.01 z\n", "rec.txt:2: expected 't' or 'k'"},
      {"starward-recording 1\nf 0.01\nseed 3\n", "rec.txt:3: unexpected 'seed' after the first"},
  };
  for (const Case& c : cases) {
    try {
      // The result is dropped, as a refusal must come as an exception. One that is not a
      // std::runtime_error escapes the catch below and fails the test too.
      InputRecording::Parse(c.text, "rec.txt");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      // The expected text may sit anywhere in the message, so the parser is free to add detail
      // around it.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << e.what() << "\nexpected: " << c.message;
    }
  }
}

}  // namespace
}  // namespace sw
