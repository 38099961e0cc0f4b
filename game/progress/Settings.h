#pragma once

// The player's own choices, kept in a file of their own beside the save
// (settings.json in the data directory; the save file knows nothing of them):
// music and effects volume, mute, vibration on hits, steering mode and
// reduced screen shake.
//
// One per world, read from the file the first time it is asked for and kept
// by the world's services; the sound choices then go straight to the world's
// audio mix. A missing file gives the defaults quietly; one that cannot be
// read gives the defaults, one log line, and is kept aside
// ("settings.json.corrupt"). Each change is written at once, whole, to the
// file it was read from, so a demo that moves the data directory elsewhere
// for its saves does not move the settings with it.

#include <cstdint>
#include <filesystem>

#include "engine/scene/Json.h"

namespace sw {
class World;
}

namespace starward {

class Settings {
 public:
  /// The file's name in the data directory.
  static constexpr const char* kFileName = "settings.json";

  // The choices, with their defaults.
  float musicVolume = 1;    // 0 to 1, on the music bus
  float effectsVolume = 1;  // 0 to 1, on every other sound
  bool muted = false;       // silences everything, music included
  bool vibration = true;    // a short buzz when the ship is hit, where the device can
  /// How a finger steers the ship: 0 under the finger, 1 above the finger, 2 relative drag.
  int32_t steeringMode = 0;
  bool reducedShake = false;  // big hits barely move the picture

  /// The steering modes there are: `steeringMode` runs from 0 to kSteeringModes - 1.
  static constexpr int32_t kSteeringModes = 3;

  /// The world's settings, read on first use (see above).
  static Settings& Of(sw::World& world);
  /// The current world's settings.
  static Settings& Current();

  /// Puts mute and the two volumes into the world's audio mix.
  void Apply() const;
  /// Applies and writes the file; a failed write is logged ("Settings not saved: ...") and the
  /// choices hold for this run.
  void Save() const;

  /// The choices as the file holds them.
  sw::Json ToJson() const;
  /// Reads what `document` names over the defaults; fields it lacks keep their defaults and
  /// numbers out of range are brought into it. Throws std::runtime_error naming a field of the
  /// wrong kind.
  static Settings FromJson(const sw::Json& document);

  /// Where these settings are kept.
  const std::filesystem::path& Path() const { return path_; }

 private:
  sw::World* world_ = nullptr;
  std::filesystem::path path_;
};

}  // namespace starward
