/*
 * Checks a growable FIFO ring through its public calls alone, comparing order, capacity and thrown
 * errors once pushes and pops have moved its head.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/pool/RingQueue.h"

namespace starward {
namespace {

std::vector<int> Contents(const RingQueue<int>& q) {
  std::vector<int> out;
  for (size_t i = 0; i < q.Count(); ++i) out.push_back(q.At(i));
  return out;
}

TEST(RingQueueTest, GrowingWhileWrappedKeepsQueueOrder) {
  RingQueue<int> q;
  q.Reserve(4);
  for (int i = 1; i <= 4; ++i) q.Push(i);
  q.Pop();
  q.Pop();
  q.Push(5);
  q.Push(6);  // the ring is full with its head in the middle
  ASSERT_EQ(q.Capacity(), 4u);
  // The fifth element exceeds capacity 4, so this push must grow the ring and keep 3, the oldest,
  // in front.
  q.Push(7);
  EXPECT_EQ(Contents(q), (std::vector<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(q.Pop(), 3);
  EXPECT_EQ(q.Front(), 4);
}

TEST(RingQueueTest, RotationWithinCapacityNeverGrowsAndEmptyAccessThrows) {
  RingQueue<int> q;
  EXPECT_THROW(q.Pop(), sw::EngineError);
  EXPECT_THROW(q.Front(), sw::EngineError);
  q.Reserve(3);
  for (int i = 0; i < 3; ++i) q.Push(i);
  // Popping first keeps the count at three or less; ten rotations of 0, 1, 2 equal one, giving 1,
  // 2, 0.
  for (int i = 0; i < 10; ++i) q.Push(q.Pop());
  EXPECT_EQ(q.Capacity(), 3u);
  EXPECT_EQ(Contents(q), (std::vector<int>{1, 2, 0}));
  EXPECT_THROW(q.At(3), sw::EngineError);
}

}  // namespace
}  // namespace starward
