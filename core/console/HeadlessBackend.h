#pragma once
// The headless rig: no window, no sound card, no real time. The picture
// stays in the console's memory, and the clock is virtual: it starts at
// 12:00:00 and jumps forward whenever the program waits, so a ten-second
// pause costs nothing.

#include <vector>

#include "core/console/Backend.h"

namespace vemar {

// A poll of the keyboard that finds nothing lets this much virtual time pass.
inline constexpr double kIdlePollStep = 0.001;

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(double clockAtStart = 12 * 3600.0);

  bool isHeadless() const override { return true; }
  void present(const ScreenView&) override { ++presents_; }
  void takeKeys(std::deque<KeyPress>&) override {}
  bool closed() const override { return false; }
  bool numLock() const override { return true; }
  double clockNow() override;
  double monotonic() override { return elapsed_; }
  void sleep(double seconds, bool wakeOnInput) override;
  void idlePoll() override;
  void startTone(double hertz, double seconds) override {
    sounded_.push_back({hertz, seconds, elapsed_});
  }

  // Sets what the clock reads now (seconds since midnight); time since the
  // start keeps counting on. For trying out the midnight rule.
  void setClock(double secondsSinceMidnight);
  // Virtual seconds since the rig started.
  double elapsed() const { return elapsed_; }
  long presents() const { return presents_; }

  // What the speaker would have sounded: the frequency the timer chip makes,
  // for how long, from when (virtual seconds since the start).
  struct Sounded {
    double hertz;
    double seconds;
    double at;
  };
  const std::vector<Sounded>& sounded() const { return sounded_; }

 private:
  double clockAtStart_;
  double elapsed_ = 0;
  long presents_ = 0;
  std::vector<Sounded> sounded_;
};

}  // namespace vemar
