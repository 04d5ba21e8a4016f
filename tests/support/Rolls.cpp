/*
 * Searches seeds from 1 upward for the first whose Random draws pass a test, so a test can force
 * particular rolls.
 */
#include "tests/support/Rolls.h"

#include <gtest/gtest.h>

namespace vemar::test {

std::uint64_t seedWhere(const std::function<bool(Random&)>& wanted) {
  for (std::uint64_t seed = 1; seed < 1000000; ++seed) {
    Random r(seed);
    if (wanted(r)) return seed;
  }
  // Seed 1 is only a fallback after the failure is recorded.
  ADD_FAILURE() << "no seed gives the rolls asked for";
  return 1;
}

std::uint64_t seedForRolls(const std::vector<Roll>& rolls) {
  return seedWhere([&](Random& r) {
    for (const Roll& roll : rolls) {
      const int v = r.below(roll.n);
      if (v < roll.lo || v > roll.hi) return false;
    }
    return true;
  });
}

}  // namespace vemar::test
