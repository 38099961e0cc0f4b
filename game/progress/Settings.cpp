/*
 * Loads a world's player choices from a JSON file, hands the sound ones to the audio mix and
 * writes them all back on request. The first request for a world builds the object, fills it from
 * the file if there is one, and stores it in the world's services, where later requests find it.
 * Reading is strict about a field's kind, which throws, but lenient about its range, which is
 * corrected. The world pointer and the path are bound only after reading, and applying or saving
 * does nothing without them.
 */
#include "game/progress/Settings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioMix.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/JsonFile.h"

namespace starward {
namespace {

// A number outside 0 to 1 is clamped, so 1.7 gives 1 and -0.2 gives 0; a non-finite one gives the
// fallback, since clamping would let NaN through.
float Volume(const sw::Json& document, const char* key, float fallback) {
  auto it = document.find(key);
  if (it == document.end()) return fallback;
  if (!it->is_number()) throw std::runtime_error(std::string(key) + " is not a number");
  const float v = it->get<float>();
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback;
}

bool Flag(const sw::Json& document, const char* key, bool fallback) {
  auto it = document.find(key);
  if (it == document.end()) return fallback;
  if (!it->is_boolean()) throw std::runtime_error(std::string(key) + " is not true or false");
  return it->get<bool>();
}

}  // namespace

Settings& Settings::Of(sw::World& world) {
  sw::Services& services = world.GetServices();
  if (Settings* settings = services.Find<Settings>()) return *settings;
  auto settings = std::make_shared<Settings>();
  std::filesystem::path path;
  try {
    path = sw::DataFilePath(kFileName);
    // The parsed result is dropped here: the check counts only for what it throws.
    const sw::JsonFileCheck check = [](const sw::Json& document) { FromJson(document); };
    const auto report = [&world](std::string_view line) { world.GetLog().Warning(line); };
    if (std::optional<sw::Json> document = sw::ReadJsonFile(path, report, check))
      *settings = FromJson(*document);
  } catch (const std::exception& e) {
    // No data directory at all: the choices hold for this run only.
    world.GetLog().Warning(std::string("Settings not read: ") + e.what());
  }
  // Set after the assignment from FromJson, which replaces the whole object and would reset both
  // members.
  settings->world_ = &world;
  settings->path_ = std::move(path);
  services.Set<Settings>(settings);
  settings->Apply();
  return *settings;
}

Settings& Settings::Current() {
  return Of(sw::World::Current());
}

void Settings::Apply() const {
  if (!world_) return;
  sw::AudioMix& mix = sw::AudioMix::Of(*world_);
  mix.SetMuted(muted);
  mix.SetMusicVolume(musicVolume);
  mix.SetEffectsVolume(effectsVolume);
}

void Settings::Save() const {
  Apply();
  // The path is empty when finding the data directory threw; the change is then applied but not
  // written.
  if (!world_ || path_.empty()) return;
  try {
    sw::WriteJsonFileAtomic(path_, ToJson());
  } catch (const std::exception& e) {
    world_->GetLog().Warning(std::string("Settings not saved: ") + e.what());
  }
}

sw::Json Settings::ToJson() const {
  return sw::Json{{"musicVolume", sw::FloatJson(musicVolume)},
                  {"effectsVolume", sw::FloatJson(effectsVolume)},
                  {"muted", muted},
                  {"vibration", vibration},
                  {"steeringMode", steeringMode},
                  {"reducedShake", reducedShake}};
}

Settings Settings::FromJson(const sw::Json& document) {
  Settings s;
  s.musicVolume = Volume(document, "musicVolume", s.musicVolume);
  s.effectsVolume = Volume(document, "effectsVolume", s.effectsVolume);
  s.muted = Flag(document, "muted", s.muted);
  s.vibration = Flag(document, "vibration", s.vibration);
  s.reducedShake = Flag(document, "reducedShake", s.reducedShake);
  if (auto it = document.find("steeringMode"); it != document.end()) {
    if (!it->is_number_integer()) throw std::runtime_error("steeringMode is not a whole number");
    const int64_t mode = it->get<int64_t>();
    // Compared as 64 bits before narrowing, so 4294967297 gives 0 and does not wrap to 1. Mode 3
    // also gives 0, not the nearest mode.
    s.steeringMode = mode >= 0 && mode < kSteeringModes ? static_cast<int32_t>(mode) : 0;
  }
  return s;
}

}  // namespace starward
