/*
 * Checks the world's random integers: draws stay inside a range that excludes its upper end, an
 * empty range gives its minimum, and a seed fixes the whole sequence.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/engine/world.h"
#include "platform/sim/device_profile.h"

namespace sim {
namespace {

// Builds a new world for every call, so the result depends on the arguments alone and no draw
// carries over.
std::vector<int> Draws(uint64_t seed, int min, int max_exclusive, int count) {
  engine::World world;
  DeviceProfile profile;
  profile.random_seed = seed;
  profile.ApplyTo(world);
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(world.RandomRange(min, max_exclusive));
  return out;
}

TEST(RandomRange, EveryDrawStaysInItsRangeAndTheRangeIsCovered) {
  struct Case {
    int min, max_exclusive;
  };
  for (const Case& c : {Case{0, 4}, Case{1, 2}, Case{-5, 5}, Case{0, 1000}, Case{INT_MIN, INT_MAX}}) {
    SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max_exclusive << ")");
    std::vector<int> draws = Draws(7, c.min, c.max_exclusive, 2000);
    std::set<int> seen;
    for (int v : draws) {
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max_exclusive);
      seen.insert(v);
    }
    // Widened before subtracting, as INT_MAX - INT_MIN does not fit in an int.
    int64_t width = static_cast<int64_t>(c.max_exclusive) - c.min;
    // Up to ten values must all turn up in 2000 draws; wider ranges only need more than 500
    // different ones.
    if (width <= 10) EXPECT_EQ(static_cast<int64_t>(seen.size()), width);
    else EXPECT_GT(seen.size(), 500u);
  }
}

TEST(RandomRange, AnEmptyRangeGivesItsMinimum) {
  EXPECT_EQ(Draws(1, 5, 5, 3), (std::vector<int>{5, 5, 5}));
  // A maximum below the minimum counts as empty too.
  EXPECT_EQ(Draws(1, 5, 2, 3), (std::vector<int>{5, 5, 5}));
}

TEST(RandomRange, TheSameSeedGivesTheSameDraws) {
  EXPECT_EQ(Draws(42, 0, 100, 50), Draws(42, 0, 100, 50));
  EXPECT_NE(Draws(42, 0, 100, 50), Draws(43, 0, 100, 50));
  // Seeding again starts the same run over.
  engine::World world;
  world.SeedRandom(9);
  int first = world.RandomRange(0, 1 << 30);
  // Moves the generator on, so getting the first value again proves the restart.
  world.RandomRange(0, 1 << 30);
  world.SeedRandom(9);
  EXPECT_EQ(world.RandomRange(0, 1 << 30), first);
}

}  // namespace
}  // namespace sim
