// PCG32 (permuted congruential generator, XSH-RR output): a 64-bit LCG whose state is mixed by
// an xorshift and a data-dependent rotation. Everything here is integer arithmetic or a single
// correctly rounded IEEE operation, so the draws are bit-identical across compilers.
#include "engine/math/Random.h"

#include <algorithm>

namespace sw {

void Random::Seed(uint64_t seed, uint64_t stream) {
  state_ = 0;
  increment_ = (stream << 1u) | 1u;
  NextUInt32();
  state_ += seed;
  NextUInt32();
}

uint32_t Random::NextUInt32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t Random::Below(uint32_t bound) {
  if (bound == 0) return NextUInt32();
  // Reject the lowest (2^32 mod bound) values so every residue is equally likely.
  uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    uint32_t r = NextUInt32();
    if (r >= threshold) return r % bound;
  }
}

int Random::Int(int min, int max) {
  if (min == max) return min;
  // The span fits in 32 unsigned bits even for INT_MIN..INT_MAX.
  if (min < max) {
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(static_cast<int64_t>(min) + Below(span));
  }
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(min) - max);
  return static_cast<int>(static_cast<int64_t>(min) - Below(span));
}

float Random::UnitFloat(uint32_t bits) {
  return static_cast<float>(bits >> 8) / 16777215.0f;  // 2^24 - 1: every k is exact in float
}

float Random::FloatFromBits(float min, float max, uint32_t bits) {
  float u = UnitFloat(bits);
  if (u == 0.0f) return min;
  if (u == 1.0f) return max;
  // Two products rather than min + (max - min) * u: the difference overflows for bounds of
  // opposite sign near the float limits.
  float v = min * (1.0f - u) + max * u;
  // Rounding may step just past an end; the result must stay within the closed range.
  return min <= max ? std::clamp(v, min, max) : std::clamp(v, max, min);
}

float Random::Float(float min, float max) {
  return FloatFromBits(min, max, NextUInt32());
}

Vec3 Random::InUnitSphere() {
  for (;;) {
    Vec3 p{Float(-1, 1), Float(-1, 1), Float(-1, 1)};
    if (p.SqrLength() <= 1.0f) return p;
  }
}

Random& GameplayRandom() {
  static Random gameplay;
  return gameplay;
}

void seedRandom(uint64_t seed) {
  GameplayRandom().Seed(seed);
}

int randomInt(int min, int max) {
  return GameplayRandom().Int(min, max);
}

float randomFloat(float min, float max) {
  return GameplayRandom().Float(min, max);
}

Vec3 randomInUnitSphere() {
  return GameplayRandom().InUnitSphere();
}

}  // namespace sw
