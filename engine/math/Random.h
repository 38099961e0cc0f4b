#pragma once

#include <cstdint>

#include "engine/math/Vec3.h"

namespace sw {

/// A small seedable generator (PCG32: 64-bit state, 32-bit output) whose sequence is the same on
/// every platform and standard library. Gameplay draws from the global instance behind the free
/// functions below; visual effects own a separate `Random`, so drawing never shifts gameplay.
class Random {
 public:
  /// Seeded with a fixed default, so an unseeded run is still reproducible.
  Random() : Random(kDefaultSeed) {}
  explicit Random(uint64_t seed, uint64_t stream = kDefaultStream) { Seed(seed, stream); }

  /// Restarts the sequence; the same seed and stream always give the same draws.
  void Seed(uint64_t seed, uint64_t stream = kDefaultStream);
  /// The next raw 32 bits.
  uint32_t NextUInt32();

  /// Uniform in [min, max). Equal bounds give min. If max < min the range counts downwards
  /// and min stays inclusive and max exclusive: the result lies in (max, min].
  int Int(int min, int max);
  /// Uniform over [min, max], both ends reachable; works with min > max too.
  float Float(float min, float max);
  /// Uniform inside the unit sphere (|p| <= 1), by rejection from the enclosing cube.
  Vec3 InUnitSphere();

  /// The top 24 bits of `bits` as a float in [0, 1]: k / (2^24 - 1), exact in IEEE arithmetic,
  /// so 0 and all-ones give exactly 0 and 1.
  static float UnitFloat(uint32_t bits);
  /// The value Float(min, max) returns for the draw `bits`; both ends come out exactly.
  static float FloatFromBits(float min, float max, uint32_t bits);

  static constexpr uint64_t kDefaultSeed = 0x5374617277617264ULL;
  static constexpr uint64_t kDefaultStream = 0x2545f4914f6cdd1dULL;

 private:
  /// Uniform in [0, bound) without modulo bias; bound 0 means the full 2^32 range.
  uint32_t Below(uint32_t bound);

  uint64_t state_ = 0;
  uint64_t increment_ = 0;
};

/// The gameplay generator behind the free functions; main thread only.
Random& GameplayRandom();
/// Reseeds the gameplay generator (default stream).
void seedRandom(uint64_t seed);
/// Uniform integer, min inclusive, max exclusive; equal bounds give min; see Random::Int.
int randomInt(int min, int max);
/// Uniform float with both ends inclusive.
float randomFloat(float min, float max);
/// Uniform point inside the unit sphere.
Vec3 randomInUnitSphere();

}  // namespace sw
