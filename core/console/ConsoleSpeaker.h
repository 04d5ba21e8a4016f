#pragma once
// The PC speaker: tones one at a time, each at a frequency the timer chip
// can make, and the list of every tone played, for tests to hear.

#include <vector>

#include "core/console/Console.h"

namespace vemar {
class Backend;
}

namespace vemar::console {

class Clock;

class Speaker {
 public:
  Speaker(Backend& backend, Clock& clock);

  // Waits for the tone that sounds to end, then starts this one.
  void tone(int frequency, double ticks);
  const std::vector<SpeakerTone>& played() const { return tones_; }

 private:
  Backend& backend_;
  Clock& clock_;
  double toneEndsAt_ = 0;
  std::vector<SpeakerTone> tones_;
};

}  // namespace vemar::console
