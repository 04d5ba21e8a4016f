#pragma once
// The game's one source of chance. Every roll of the game comes from here,
// so a run with the same seed and the same keys plays out the same way.

#include <cstdint>

namespace vemar {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }

  void reseed(std::uint64_t seed) {
    state_ = seed ^ 0x9E3779B97F4A7C15ull;
    if (state_ == 0) state_ = 1;
  }

  // A uniform fraction in [0, 1).
  double fraction() {
    // xorshift64*: small, fast and good enough for dice.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    std::uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    return static_cast<double>(r >> 11) * (1.0 / 9007199254740992.0);
  }

  // random(n): an integer from 0 to n - 1, the whole part of n times a
  // fraction. For n of 0 or less it is 0.
  int below(int n) {
    if (n <= 0) return 0;
    return static_cast<int>(n * fraction());
  }

 private:
  std::uint64_t state_ = 1;
};

}  // namespace vemar
