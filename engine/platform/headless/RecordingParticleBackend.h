#pragma once

#include <cstdint>

#include "engine/platform/headless/RecordLog.h"
#include "engine/render/MinMaxFloat.h"
#include "engine/render/ParticleBackend.h"

namespace sw {

class World;

/// Headless particles: draws nothing and records what was asked.
class RecordingParticleBackend : public ParticleBackend {
 public:
  enum class Call : uint8_t { Play, Stop };
  struct Record {
    Call call = Call::Play;
    int64_t effectId = 0;  // the effect's InstanceId
    MinMaxFloat startSize;
    double time = 0;  // game time of the call, seconds
    uint64_t frame = 0;
  };

  explicit RecordingParticleBackend(World& world, size_t capacity = 4096)
      : world_(&world), records_(capacity) {}

  void Play(const ParticleEffect& effect) override { Add(Call::Play, effect); }
  void Stop(const ParticleEffect& effect) override { Add(Call::Stop, effect); }

  const RecordLog<Record>& Records() const { return records_; }
  void Clear() { records_.Clear(); }

 private:
  void Add(Call call, const ParticleEffect& effect);

  World* world_;
  RecordLog<Record> records_;
};

}  // namespace sw
