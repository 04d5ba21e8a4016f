// The speaker: tones at the timer chip's frequencies, one after the other,
// the bell, and the log of tones played.
#include "core/console/ConsoleSpeaker.h"

#include <algorithm>
#include <cmath>

#include "core/console/Backend.h"
#include "core/console/ConsoleClock.h"
#include "core/console/ConsoleMachine.h"
#include "core/console/ConsoleState.h"

namespace vemar {

namespace console {

namespace {

// The timer chip's input clock, which it divides to make a tone.
constexpr double kPitClock = 1193182.0;

}  // namespace

Speaker::Speaker(Backend& backend, Clock& clock) : backend_(backend), clock_(clock) {}

void Speaker::tone(int frequency, double ticks) {
  if (!(ticks > 0)) return;
  ticks = std::min(ticks, 65535.0);
  // One tone at a time: wait for the one that sounds to end.
  const double left = toneEndsAt_ - backend_.monotonic();
  if (left > 0) clock_.sleepFor(left);
  double hertz = 0;  // no frequency: a rest of the same length
  if (frequency > 0) {
    // The timer chip divides its clock by a whole number.
    const long divisor = std::clamp(std::lround(kPitClock / frequency), 1L, 65535L);
    hertz = kPitClock / static_cast<double>(divisor);
  }
  const double seconds = ticks / kTicksPerSecond;
  backend_.startTone(hertz, seconds);
  tones_.push_back({frequency, ticks, clock_.rawSeconds()});
  toneEndsAt_ = backend_.monotonic() + seconds;
}

}  // namespace console

// ---- The console's speaker operations ----------------------------------------------

void Console::speakerTone(int frequency, double ticks) { impl_->speaker.tone(frequency, ticks); }
void Console::bell() { speakerTone(800, 2); }
const std::vector<SpeakerTone>& Console::tonesPlayed() const { return impl_->speaker.played(); }

}  // namespace vemar
