#pragma once
// The PC clock as the game reads it: seconds since midnight in whole ticks
// of 1/18.2 s, sleeping, and the waits the game's timing loops make on the
// clock. Every wait sleeps, and looks at the keys and the window meanwhile.

namespace vemar {
class Backend;
}

namespace vemar::console {

class Keyboard;
class TextScreen;

class Clock {
 public:
  Clock(Backend& backend, Keyboard& keys, TextScreen& text);

  // Seconds since midnight, not yet cut to ticks.
  double rawSeconds();
  // Clock ticks since midnight.
  long tickCount();
  // Reads the ticks as a program does: keys and window are looked at first,
  // and the headless clock moves on a little.
  long read();
  void sleepFor(double seconds);
  // Until the clock reads more than (now + seconds).
  void waitPast(double seconds);

 private:
  Backend& backend_;
  Keyboard& keys_;
  TextScreen& text_;
};

}  // namespace vemar::console
