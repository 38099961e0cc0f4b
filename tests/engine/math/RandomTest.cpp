#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace sw {
namespace {

TEST(Random, MatchesThePcg32ReferenceSequence) {
  // The published first outputs for seed 42, stream 54: proof the draws are the same on every
  // platform, which replays and saved seeds depend on.
  Random r(42, 54);
  const uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                               0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (uint32_t e : expected) EXPECT_EQ(r.NextUInt32(), e);
}

TEST(Random, SeedingIsDeterministicAndGeneratorsAreIndependent) {
  seedRandom(1234);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(randomInt(0, 1000));
  seedRandom(1234);
  Random effects(1234);  // same seed, own state: drawing from it must not shift gameplay
  for (int i = 0; i < 50; ++i) effects.Float(0, 1);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(randomInt(0, 1000), first[i]) << i;

  Random a(1), b(2);
  int same = 0;
  for (int i = 0; i < 20; ++i) same += a.NextUInt32() == b.NextUInt32();
  EXPECT_LT(same, 2);
}

TEST(Random, IntStaysInBoundsAndCoversThem) {
  struct Case {
    int min, max, lowest, highest;  // expected inclusive range of results
  };
  const Case cases[] = {{0, 4, 0, 3}, {-5, 5, -5, 4}, {3, 3, 3, 3},
                        {7, 8, 7, 7}, {5, 0, 1, 5},   {-1, -3, -2, -1}};
  Random r(99);
  for (const Case& c : cases) {
    int lo = INT_MAX, hi = INT_MIN;
    for (int i = 0; i < 400; ++i) {
      int v = r.Int(c.min, c.max);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, c.lowest) << c.min << ".." << c.max;
    EXPECT_EQ(hi, c.highest) << c.min << ".." << c.max;
  }
  for (int i = 0; i < 1000; ++i) {
    int v = r.Int(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
  }
}

TEST(Random, IntIsUniform) {
  Random r(7);
  int counts[10] = {};
  for (int i = 0; i < 20000; ++i) ++counts[r.Int(0, 10)];
  for (int c : counts) {
    EXPECT_GT(c, 1800);
    EXPECT_LT(c, 2200);
  }
}

TEST(Random, FloatConversionReachesBothEndsExactly) {
  EXPECT_EQ(Random::UnitFloat(0), 0.0f);
  EXPECT_EQ(Random::UnitFloat(0xFFFFFFFFu), 1.0f);
  EXPECT_EQ(Random::UnitFloat(0x000000FFu), 0.0f);  // only the top 24 bits count
  EXPECT_EQ(Random::UnitFloat(0x00000100u), 1.0f / 16777215.0f);
  EXPECT_LT(Random::UnitFloat(0xFFFFFEFFu), 1.0f);

  struct Case {
    float min, max;
  };
  const Case cases[] = {{0, 1}, {-3.3f, 7.1f}, {0.1f, 0.3f}, {5, -5}, {2, 2}, {-3.4e38f, 3.4e38f}};
  for (const Case& c : cases) {
    EXPECT_EQ(Random::FloatFromBits(c.min, c.max, 0), c.min);
    EXPECT_EQ(Random::FloatFromBits(c.min, c.max, 0xFFFFFFFFu), c.max);
    float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    for (uint32_t bits : {0x00000100u, 0x80000000u, 0xFFFFFE00u, 0x12345678u}) {
      float v = Random::FloatFromBits(c.min, c.max, bits);
      EXPECT_GE(v, lo);
      EXPECT_LE(v, hi);
    }
  }
  seedRandom(5);
  for (int i = 0; i < 1000; ++i) {
    float v = randomFloat(-2, 3);
    EXPECT_GE(v, -2.0f);
    EXPECT_LE(v, 3.0f);
  }
}

TEST(Random, InUnitSphereIsInsideAndFillsTheVolume) {
  seedRandom(11);
  const int n = 4000;
  int inner = 0;
  Vec3 sum{};
  for (int i = 0; i < n; ++i) {
    Vec3 p = randomInUnitSphere();
    EXPECT_LE(p.SqrLength(), 1.0f);
    inner += p.Length() <= 0.5f;
    sum += p;
  }
  // Uniform in volume: an eighth of the points lie within half the radius (a surface-biased
  // or cube-shaped draw gives a clearly different share).
  EXPECT_NEAR(static_cast<double>(inner) / n, 0.125, 0.02);
  EXPECT_LT((sum / n).Length(), 0.05f);
}

}  // namespace
}  // namespace sw
