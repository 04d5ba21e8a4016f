// The one seedable source of the game's chances: random(n) stays in 0..n - 1,
// and a seed gives the same rolls every time.
#include <gtest/gtest.h>

#include "core/console/Random.h"

namespace vemar {
namespace {

TEST(Random, BelowStaysInsideItsRange) {
  Random r(7);
  for (int i = 0; i < 1000; ++i) {
    const int v = r.below(3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
  }
  EXPECT_EQ(r.below(0), 0);
}

TEST(Random, SameSeedSameRolls) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.below(1000), b.below(1000));
}

}  // namespace
}  // namespace vemar
