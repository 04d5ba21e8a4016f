// The clock: ticks and seconds since midnight, sleeping, and waiting for
// the clock to pass a mark, across midnight too.
#include "core/console/ConsoleClock.h"

#include <algorithm>
#include <cmath>

#include "core/console/Backend.h"
#include "core/console/ConsoleKeys.h"
#include "core/console/ConsoleMachine.h"
#include "core/console/ConsoleState.h"
#include "core/console/ConsoleText.h"

namespace vemar {

namespace console {

namespace {

// Reading the headless clock lets this much virtual time pass, so that a
// loop that only watches the clock still ends.
constexpr double kClockReadStep = 0.00001;

}  // namespace

Clock::Clock(Backend& backend, Keyboard& keys, TextScreen& text)
    : backend_(backend), keys_(keys), text_(text) {}

double Clock::rawSeconds() { return backend_.clockNow(); }

long Clock::tickCount() {
  long t = static_cast<long>(std::floor(rawSeconds() * kTicksPerSecond));
  return std::clamp(t, 0L, kTicksPerDay - 1);
}

long Clock::read() {
  keys_.pump(true);
  text_.present(false);
  if (backend_.isHeadless()) backend_.sleep(kClockReadStep, false);
  return tickCount();
}

void Clock::sleepFor(double seconds) {
  keys_.pump(true);
  if (!(seconds > 0)) return;
  seconds = std::min(seconds, kDay);
  const double end = backend_.monotonic() + seconds;
  for (;;) {
    const double left = end - backend_.monotonic();
    if (left <= 0) break;
    text_.present(left >= kFrameSeconds);
    backend_.sleep(backend_.isHeadless() ? left : std::min(left, kLongestNap), false);
    keys_.pump(true);
  }
}

void Clock::waitPast(double seconds) {
  if (!(seconds >= 0)) seconds = 0;
  seconds = std::min(seconds, kDay / 2);
  // The clock must read more than start + seconds. Its count starts again at
  // midnight, so the count is carried over a day; a monotonic bound makes
  // sure the wait ends whatever the wall clock does.
  const long start = tickCount();
  const double target = start + seconds * kTicksPerSecond;
  const double began = backend_.monotonic();
  long last = start;
  long days = 0;
  for (;;) {
    keys_.pump(true);
    const double raw = rawSeconds() * kTicksPerSecond;
    long now = std::clamp(static_cast<long>(std::floor(raw)), 0L, kTicksPerDay - 1);
    if (now < last && last - now > kTicksPerDay / 2) ++days;  // midnight passed
    last = now;
    const double count = now + static_cast<double>(days) * kTicksPerDay;
    if (count > target) return;
    if (backend_.monotonic() - began > seconds + 2 / kTicksPerSecond) return;
    // Sleep to the first tick past the target.
    const double wanted = std::floor(target) + 1;
    const double left =
        (wanted - (raw + static_cast<double>(days) * kTicksPerDay)) / kTicksPerSecond;
    const double nap = std::max(left, 0.0) + 1e-6;
    text_.present(nap >= kFrameSeconds);
    backend_.sleep(backend_.isHeadless() ? nap : std::min(nap, kLongestNap), false);
  }
}

}  // namespace console

// ---- The console's clock operations ----------------------------------------------

double Console::secondsSinceMidnight() { return impl_->clock.read() / console::kTicksPerSecond; }

long Console::ticks() { return impl_->clock.read(); }
void Console::sleepSeconds(double seconds) { impl_->clock.sleepFor(seconds); }
void Console::waitClock(double seconds) { impl_->clock.waitPast(seconds); }

}  // namespace vemar
