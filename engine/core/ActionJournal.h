#pragma once

// What a component was asked to do, for state dumps and tests: the last
// kCapacity actions with the frame each happened in, and how many there were
// in all. Fixed size, so recording in steady play never allocates; a clip
// name longer than the slot is cut.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sw {

class ActionJournal {
 public:
  static constexpr size_t kCapacity = 16;
  static constexpr size_t kNameLength = 31;

  struct Entry {
    uint64_t frame = 0;
    const char* action = "";  // a literal: "Play", "Stop", "PlayOneShot"
    float pitch = 0;          // audio: the source's pitch at the action
    char clip[kNameLength + 1] = {};
  };

  void Record(uint64_t frame, const char* action, float pitch = 0, std::string_view clip = {}) {
    Entry& e = entries_[total_ % kCapacity];
    e.frame = frame;
    e.action = action;
    e.pitch = pitch;
    const size_t n = clip.size() < kNameLength ? clip.size() : kNameLength;
    clip.copy(e.clip, n);
    e.clip[n] = '\0';
    ++total_;
  }

  /// Actions recorded since the component was made, kept or not.
  uint64_t Total() const { return total_; }
  /// The kept actions, oldest first.
  template <class F>
  void ForEach(F&& visit) const {
    const uint64_t kept = total_ < kCapacity ? total_ : kCapacity;
    for (uint64_t i = total_ - kept; i < total_; ++i) visit(entries_[i % kCapacity]);
  }

 private:
  std::array<Entry, kCapacity> entries_{};
  uint64_t total_ = 0;
};

}  // namespace sw
