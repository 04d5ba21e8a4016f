#pragma once
// Seeds chosen so that the rolls a test needs come out as it needs them: the
// rolls are drawn from a fresh source exactly as the game will draw them
// after a reseed.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/console/Random.h"

namespace vemar::test {

// The first seed whose rolls satisfy `wanted`.
std::uint64_t seedWhere(const std::function<bool(Random&)>& wanted);

// One roll the game will draw: random(n) must come out in lo..hi.
struct Roll {
  int n;
  int lo, hi;
};
inline Roll exactly(int n, int value) { return {n, value, value}; }
inline Roll any(int n) { return {n, 0, n - 1}; }

// The first seed whose rolls, in order, fall as listed.
std::uint64_t seedForRolls(const std::vector<Roll>& rolls);

}  // namespace vemar::test
