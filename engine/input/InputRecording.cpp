/*
 * Turns a run's input into text and back. `InputRecorder` lets the wrapped source write each
 * frame, copies the result, and prints it in `EndFrame`, when the frame's time and screen size are
 * handed in. `Parse` reads such text line by line into header pairs and frames, and `ReplayInput`
 * feeds those frames back by index. Writer and parser share the magic line, the phase letters and
 * the key names, so a format change has to be made on both sides.
 */
#include "engine/input/InputRecording.h"

#include "engine/input/InputText.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace sw {
namespace {

constexpr std::string_view kMagic = "starward-recording 1";
// Indexed by `TouchPhase`, so the letters must stay in the enum's order.
constexpr char kPhases[] = {'B', 'M', 'S', 'E'};

using input_text::NextWord;

}  // namespace

const std::string* InputRecording::Find(std::string_view key) const {
  for (const auto& [k, v] : header)
    if (k == key) return &v;
  return nullptr;
}

std::vector<std::string> InputRecording::FindAll(std::string_view key) const {
  std::vector<std::string> values;
  for (const auto& [k, v] : header)
    if (k == key) values.push_back(v);
  return values;
}

InputRecording InputRecording::Parse(std::string_view text, const std::string& file) {
  InputRecording r;
  int lineNumber = 0;
  int width = 0, height = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    ++lineNumber;
    auto fail = [&](const std::string& problem) {
      throw std::runtime_error(file + ":" + std::to_string(lineNumber) + ": " + problem);
    };
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Tested before blank lines and comments are skipped, so nothing may stand above the magic
    // line.
    if (lineNumber == 1) {
      if (line != kMagic) fail("not a starward input recording (no '" + std::string(kMagic) + "')");
      continue;
    }
    std::string_view rest = line;
    std::string_view word = NextWord(rest);
    if (word.empty() || word.front() == '#') continue;
    // Each call consumes the next word of `rest`, so the order of the calls below is the order of
    // the fields in the line.
    auto number = [&](const char* what) {
      double v = 0;
      std::string_view w = NextWord(rest);
      if (!input_text::ToNumber(w, v))
        fail(std::string("expected ") + what + ", got '" + std::string(w) + "'");
      return v;
    };
    if (word == "screen") {
      // Fractions are cut before the range check: a width of 0.5 becomes 0 and is refused.
      width = static_cast<int>(number("a width"));
      height = static_cast<int>(number("a height"));
      if (width < 1 || height < 1) fail("the screen size must be above 0");
    } else if (word == "f") {
      Frame f;
      f.dt = static_cast<float>(number("the frame time"));
      if (!(f.dt >= 0)) fail("the frame time must not be negative");
      f.screenWidth = width;
      f.screenHeight = height;
      for (std::string_view item = NextWord(rest); !item.empty(); item = NextWord(rest)) {
        if (item == "t") {
          Touch t;
          t.fingerId = static_cast<int>(number("a finger id"));
          t.x = static_cast<float>(number("x"));
          t.y = static_cast<float>(number("y"));
          std::string_view phase = NextWord(rest);
          // Ends as the enum value of the matching letter, or as the table's size for anything but
          // one known letter: "S" stops at 2, Stationary, while "SS" runs to 4 and fails.
          size_t p = 0;
          while (p < std::size(kPhases) && (phase.size() != 1 || phase[0] != kPhases[p])) ++p;
          if (p == std::size(kPhases))
            fail("a touch phase is B, M, S or E, not '" + std::string(phase) + "'");
          t.phase = static_cast<TouchPhase>(p);
          f.touches.push_back(t);
        } else if (item == "k") {
          Key key{};
          std::string_view name = NextWord(rest);
          if (!KeyFromName(name, key)) fail("unknown key '" + std::string(name) + "'");
          // One bit per key, so "k L" sets bit 1 (value 2) and naming a key twice in a line
          // changes nothing.
          f.keys |= 1u << static_cast<unsigned>(key);
        } else {
          fail("expected 't' or 'k' in a frame, got '" + std::string(item) + "'");
        }
      }
      r.frames.push_back(std::move(f));
    } else if (r.frames.empty() && width == 0) {
      // Any other word is a header key, but only until the first screen or frame line. The value
      // keeps its inner spaces, and a key standing alone gets an empty value.
      size_t value = rest.find_first_not_of(" \t");
      r.header.emplace_back(std::string(word),
                            value == std::string_view::npos ? "" : std::string(rest.substr(value)));
    } else {
      fail("unexpected '" + std::string(word) + "' after the first frame");
    }
  }
  if (lineNumber == 0) throw std::runtime_error(file + ": empty, not a starward input recording");
  return r;
}

void InputRecorder::WriteHeader(const std::vector<std::pair<std::string, std::string>>& header) {
  std::fprintf(out_, "%.*s\n", static_cast<int>(kMagic.size()), kMagic.data());
  for (const auto& [key, value] : header) std::fprintf(out_, "%s %s\n", key.c_str(), value.c_str());
}

void InputRecorder::WriteFrame(InputState& state, uint64_t frame) {
  // The inner source has to write first, because the copy below is taken from its result.
  inner_->WriteFrame(state, frame);
  touches_.assign(state.MutableTouches().begin(), state.MutableTouches().end());
  keys_ = 0;
  for (size_t k = 0; k < static_cast<size_t>(Key::Count); ++k)
    if (state.GetKeyDown(static_cast<Key>(k))) keys_ |= 1u << k;
}

bool InputRecorder::EndFrame(float dt, int screenWidth, int screenHeight) {
  // The size goes out before the frame line because the parser applies it to the frames that
  // follow. The stored size starts at 0 by 0, so a first frame with a real size always writes it.
  if (screenWidth != screenWidth_ || screenHeight != screenHeight_) {
    std::fprintf(out_, "screen %d %d\n", screenWidth, screenHeight);
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
  }
  // %.9g reads back to the same float.
  std::fprintf(out_, "f %.9g", static_cast<double>(dt));
  for (const Touch& t : touches_)
    std::fprintf(out_, " t %d %.9g %.9g %c", t.fingerId, static_cast<double>(t.x),
                 static_cast<double>(t.y), kPhases[static_cast<size_t>(t.phase) & 3]);
  for (size_t k = 0; k < static_cast<size_t>(Key::Count); ++k)
    if (keys_ & (1u << k)) std::fprintf(out_, " k %s", KeyName(static_cast<Key>(k)));
  std::fputc('\n', out_);
  // Without this, a second `EndFrame` with no `WriteFrame` between would record the same input
  // again.
  touches_.clear();
  keys_ = 0;
  return !std::ferror(out_);
}

void ReplayInput::WriteFrame(InputState& state, uint64_t frame) {
  std::vector<Touch>& touches = state.MutableTouches();
  // Clearing comes before the range check, so the last recorded frame's touches and keys do not
  // linger once the recording has run out.
  touches.clear();
  state.ClearKeys();
  if (frame >= frames_->size()) return;
  const InputRecording::Frame& f = (*frames_)[frame];
  touches.insert(touches.end(), f.touches.begin(), f.touches.end());
  for (size_t k = 0; k < static_cast<size_t>(Key::Count); ++k)
    if (f.keys & (1u << k)) state.SetKeyDown(static_cast<Key>(k), true);
}

}  // namespace sw
