#pragma once

#include <cstdint>

#include "engine/platform/Haptics.h"
#include "engine/platform/headless/RecordLog.h"

namespace sw {

/// Headless vibration: a motor that is always there and records each buzz, for tests and for
/// comparing headless runs.
class RecordingHaptics final : public Haptics {
 public:
  struct Record {
    float seconds = 0;
    float strength = 0;
    uint64_t frame = 0;
  };

  explicit RecordingHaptics(World& world, size_t capacity = 256)
      : world_(&world), records_(capacity) {}

  bool Available() const override { return true; }
  void Vibrate(float seconds, float strength) override;

  const RecordLog<Record>& Records() const { return records_; }

 private:
  World* world_;
  RecordLog<Record> records_;
};

}  // namespace sw
