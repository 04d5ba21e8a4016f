/*
 * Keeps a virtual time of day, which is the start reading plus the virtual seconds elapsed,
 * wrapped into one day; only sleeps and empty keyboard polls advance the elapsed count.
 */
#include "core/console/HeadlessBackend.h"

#include <cmath>

namespace vemar {

namespace {
constexpr double kDay = 86400.0;
}  // namespace

HeadlessBackend::HeadlessBackend(double clockAtStart) : clockAtStart_(clockAtStart) {}

double HeadlessBackend::clockNow() {
  double t = std::fmod(clockAtStart_ + elapsed_, kDay);
  // fmod keeps the sign, so a reading of -10 becomes 86390.
  if (t < 0) t += kDay;
  return t;
}

void HeadlessBackend::sleep(double seconds, bool) {
  if (seconds > 0 && std::isfinite(seconds)) elapsed_ += seconds;
}

void HeadlessBackend::idlePoll() { elapsed_ += kIdlePollStep; }

void HeadlessBackend::setClock(double secondsSinceMidnight) {
  clockAtStart_ = secondsSinceMidnight - elapsed_;
}

}  // namespace vemar
