#pragma once
// What a console needs from the machine underneath it: somewhere to show the
// picture, real key events, a clock, a way to sleep, and a speaker. The
// console keeps all the text, pixel, key-script and timing logic itself, so
// the headless rig and the windows behave the same way above this line.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "core/console/Settings.h"

namespace vemar {

// The 16 colours of the EGA, as red, green and blue.
struct Rgb {
  std::uint8_t r, g, b;
};
extern const Rgb kEgaColours[16];

// The picture as the console holds it: colour indices, row by row, and the
// palette that maps each index to one of the 16 EGA colours.
struct ScreenView {
  const std::uint8_t* pixels;
  int width;
  int height;
  const int* palette;  // 16 entries, each 0..15
};

// One key as the keyboard delivered it, with the NumLock state at that moment
// (the quit key is Esc while NumLock is on).
struct KeyPress {
  std::string key;
  bool numLock;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual bool isHeadless() const = 0;

  // Shows the picture. Called by the console only when something changed.
  virtual void present(const ScreenView& screen) = 0;

  // Moves what arrived from the keyboard into `keys`, without waiting.
  virtual void takeKeys(std::deque<KeyPress>& keys) = 0;
  // True once the player closed the window.
  virtual bool closed() const = 0;
  // The keyboard's NumLock state now.
  virtual bool numLock() const = 0;

  // Seconds since midnight, local time, with fractions (not yet cut to ticks).
  virtual double clockNow() = 0;
  // Seconds on a clock that never goes back and ignores midnight.
  virtual double monotonic() = 0;
  // Lets `seconds` pass without using the processor; a window keeps taking
  // its events meanwhile. Returns early when a key or the close arrives and
  // `wakeOnInput` is set.
  virtual void sleep(double seconds, bool wakeOnInput) = 0;
  // A poll that found nothing: the rig moves its clock on a little so that
  // no polling loop can hang; a window just lets its events in.
  virtual void idlePoll() = 0;

  // A square wave of `hertz` for `seconds`, starting now (the console makes
  // sure the previous tone has ended). A rest when `hertz` is 0.
  virtual void startTone(double hertz, double seconds) = 0;

  // The program is about to be replaced by another one (exec).
  virtual void beforeExec() {}
};

// The platform's window, titled `program`, opened as the settings say (full
// screen, scale, aspect, the effects' volume) or as VEMAR_WINDOW left it: an
// SDL window natively (SdlBackend.cpp), the page's canvas in a browser.
// Nothing, with `error` set, when none can be had (for instance without a
// display).
std::unique_ptr<Backend> openWindowBackend(const std::string& program, const Settings& settings,
                                           std::string& error);

}  // namespace vemar
