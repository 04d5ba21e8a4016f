// The page's window: the picture on a canvas, the keyboard through
// Emscripten's HTML5 API, the browser's clock, waits that give the browser
// back its thread (Asyncify), and the speaker on the page's sound card.
// The page (web/page/game.js) keeps what JavaScript must keep: the canvas
// and its scale, the NumLock state, the sound card and the timers.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "core/console/Backend.h"
#include "core/console/Console.h"
#include "core/console/Cp437.h"

namespace vemar {

namespace {

// Above this the speaker's tone is beyond hearing: played as silence rather
// than folded down into a whistle.
constexpr double kHighestAudible = 20000;
// A poll that finds no key owes the browser this much of a rest; the debt
// is paid in naps of at least kShortestNap, since a browser's timers cannot
// wake sooner than that when they follow one another.
constexpr double kPollRest = 0.001;
constexpr double kShortestNap = 0.004;

// clang-format off
EM_JS(void, pagePresent, (const std::uint8_t* pixels, int width, int height, const int* palette), {
  vemarPage.present(HEAPU8.subarray(pixels, pixels + width * height), width, height,
                    HEAP32.subarray(palette >> 2, (palette >> 2) + 16));
});
EM_JS(int, pageNumLock, (), { return vemarPage.numLock ? 1 : 0; });
EM_JS(double, pageClock, (), {
  const now = new Date();
  return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
         now.getMilliseconds() / 1000;
});
EM_JS(void, pageTone, (double hertz, double seconds), { vemarPage.tone(hertz, seconds); });
EM_JS(void, pageWake, (), { vemarPage.wake(); });
// Gives the browser its thread for `ms` milliseconds, or until a key comes
// unless `why` is 0; the tab does nothing meanwhile. `why`: 0 a pause, 1
// the game waits for a key, 2 a poll of the keyboard found none.
EM_ASYNC_JS(void, pageWait, (double ms, int why), { await vemarPage.wait(ms, why); });
// clang-format on

// The one character of a key's name that types one, or 0 (names such as
// "Shift" or "Dead" type none).
char32_t typedCharacter(const std::string& key) {
  const std::vector<char32_t> u = decodeUtf8(key);
  return u.size() == 1 ? u[0] : 0;
}

// The extended key (scan code) of a key that types no character.
int extendedScanCode(const std::string& key, const std::string& code, bool numLock) {
  struct Named {
    const char* key;
    int scan;
  };
  static constexpr Named kNamed[] = {
      {"ArrowUp", 72}, {"ArrowDown", 80}, {"ArrowLeft", 75}, {"ArrowRight", 77}, {"Home", 71},
      {"End", 79},     {"PageUp", 73},    {"PageDown", 81},  {"Insert", 82},     {"Delete", 83},
  };
  for (const Named& n : kNamed)
    if (key == n.key) return n.scan;
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' &&
      key.find_first_not_of("0123456789", 1) == std::string::npos) {
    const int n = std::stoi(key.substr(1));
    if (n >= 1 && n <= 10) return 58 + n;
  }
  if (!numLock) {
    // The keypad's second meaning: its arrows and the keys around them.
    static constexpr Named kKeypad[] = {
        {"Numpad8", 72}, {"Numpad2", 80}, {"Numpad4", 75}, {"Numpad6", 77}, {"Numpad7", 71},
        {"Numpad1", 79}, {"Numpad9", 73}, {"Numpad3", 81}, {"Numpad0", 82}, {"NumpadDecimal", 83},
    };
    for (const Named& n : kKeypad)
      if (code == n.key) return n.scan;
  }
  return 0;
}

class WebBackend : public Backend {
 public:
  WebBackend() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, &keyDown);
  }
  ~WebBackend() override {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
  }
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  bool isHeadless() const override { return false; }

  void present(const ScreenView& screen) override {
    pagePresent(screen.pixels, screen.width, screen.height, screen.palette);
  }

  void takeKeys(std::deque<KeyPress>& keys) override {
    while (!pending_.empty()) {
      keys.push_back(std::move(pending_.front()));
      pending_.pop_front();
    }
  }

  bool closed() const override { return false; }  // a page is left, not closed
  bool numLock() const override { return pageNumLock() != 0; }

  double clockNow() override { return pageClock(); }
  double monotonic() override { return emscripten_get_now() / 1000.0; }

  void sleep(double seconds, bool wakeOnInput) override {
    rest(seconds, wakeOnInput ? kKeyWait : kPause);
  }

  void idlePoll() override {
    // A game that polls the keyboard in a loop rests a little each time, as
    // in the window, instead of keeping a core busy; and only a rest lets
    // the browser deliver the keys it polls for.
    owedRest_ += kPollRest;
    if (owedRest_ >= kShortestNap) rest(owedRest_, kPollWait);
  }

  void startTone(double hertz, double seconds) override {
    if (hertz > kHighestAudible) hertz = 0;
    pageTone(hertz, seconds);
  }

 private:
  enum Why { kPause = 0, kKeyWait = 1, kPollWait = 2 };

  void rest(double seconds, Why why) {
    if (why != kPause && !pending_.empty()) return;
    const double start = monotonic();
    pageWait(std::max(seconds, 0.0) * 1000.0, why);
    // A rest owed by polls is paid by any rest.
    owedRest_ = std::max(0.0, owedRest_ - (monotonic() - start));
  }

  static EM_BOOL keyDown(int, const EmscriptenKeyboardEvent* e, void* self) {
    return static_cast<WebBackend*>(self)->take(*e) ? EM_TRUE : EM_FALSE;
  }

  // Turns one key event into the key the game reads; true when the page
  // took it (the browser then does nothing else with it).
  bool take(const EmscriptenKeyboardEvent& e) {
    const std::string key = e.key;
    const std::string code = e.code;
    const bool numLock = pageNumLock() != 0;
    if (e.metaKey) return false;  // the browser's and the system's own keys
    if (key == "Enter" && e.altKey) {
      // The whole stage, not the canvas: the page keeps the picture 4:3
      // at a whole multiple inside it.
      emscripten_request_fullscreen("#stage", EM_TRUE);
      return true;
    }
    std::string typed;
    if (key == "Enter") {
      typed = keycode::kEnter;
    } else if (key == "Backspace") {
      typed = keycode::kBackspace;
    } else if (key == "Escape") {
      typed = keycode::kEsc;
    } else if (key == "Tab") {
      typed = keycode::kTab;
    } else if (const int scan = extendedScanCode(key, code, numLock); scan != 0) {
      typed = keycode::extended(scan);
    } else if (e.ctrlKey) {
      // Ctrl with a letter types its control character, as on the PC; the
      // browser still gets its own shortcuts (reload, new tab...).
      if (key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]))) {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
        push(std::string(1, static_cast<char>(letter - 'a' + 1)), numLock);
      }
      return false;
    } else if (e.altKey) {
      return false;
    } else if (const char32_t u = typedCharacter(key); u != 0) {
      const unsigned char c = unicodeToCp437(u);
      if (c == 0) return false;
      typed = std::string(1, static_cast<char>(c));
    } else {
      return false;
    }
    push(typed, numLock);
    return true;
  }

  void push(std::string key, bool numLock) {
    pending_.push_back({std::move(key), numLock});
    pageWake();
  }

  std::deque<KeyPress> pending_;
  double owedRest_ = 0;
};

}  // namespace

std::unique_ptr<Backend> openWindowBackend(const std::string&, const Settings&, std::string&) {
  return std::make_unique<WebBackend>();
}

}  // namespace vemar
