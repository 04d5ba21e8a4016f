// A test page for the web build, not the game: it proves what the game's
// web console will stand on. It draws colour numbers on the canvas, reads
// keys through the HTML5 API, sleeps through Asyncify without using the
// processor, throws through a sleep as the game's quit key does, sounds a
// note on the page's FM chip and a speaker tone, and keeps a visit counter
// in IndexedDB across reloads.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <string>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr const char* kCounterFile = "/save/visits.txt";

struct QuitKey {};

std::array<std::uint8_t, kWidth * kHeight> screen{};
std::deque<std::string> keys;
std::string transcript;
int visits = 0;
int keysTaken = 0;
std::string lastKey;

// clang-format off
EM_JS(void, jsPresent, (const std::uint8_t* pixels, int width, int height), {
  vemarDemo.present(HEAPU8.subarray(pixels, pixels + width * height), width, height);
});
EM_JS(void, jsFmWrite, (int reg, int value), { vemarDemo.sound.fmWrite(reg, value); });
EM_JS(void, jsSpeaker, (double hertz, double seconds), { vemarDemo.sound.speaker(hertz, seconds); });
EM_JS(void, jsSetText, (const char* which, const char* text), {
  vemarDemo[UTF8ToString(which)] = UTF8ToString(text);
});
EM_JS(int, jsNumLock, (), { return vemarDemo.numLock ? 1 : 0; });
EM_JS(void, jsWake, (), { vemarDemo.wake(); });
// Sleeps until a key arrives or `ms` pass; the tab does nothing meanwhile.
EM_ASYNC_JS(void, jsWaitInput, (double ms), { await vemarDemo.waitInput(ms); });
EM_ASYNC_JS(void, jsMountSaves, (), {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  await new Promise((done) => FS.syncfs(true, (e) => { if (e) console.error(e); done(); }));
});
EM_ASYNC_JS(void, jsFlushSaves, (), {
  await new Promise((done) => FS.syncfs(false, (e) => { if (e) console.error(e); done(); }));
});
// clang-format on

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
  std::string key = e->key;
  if (key == "Enter" && e->altKey) {
    EmscriptenFullscreenStrategy s{};
    s.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_ASPECT;
    s.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_NONE;
    s.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_NEAREST;
    emscripten_request_fullscreen_strategy("#screen", EM_TRUE, &s);
    return EM_TRUE;
  }
  if (key == "Shift" || key == "Control" || key == "Alt" || key == "Meta") return EM_FALSE;
  keys.push_back(key);
  jsWake();
  return EM_TRUE;  // the page does not scroll on the arrow keys
}

void present() { jsPresent(screen.data(), kWidth, kHeight); }

// Sixteen stripes of the sixteen colours, and a frame of colour 15.
void drawTestPicture() {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool edge = x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
      screen[static_cast<std::size_t>(y * kWidth + x)] =
          static_cast<std::uint8_t>(edge ? 15 : x / (kWidth / 16));
    }
}

void publishState() {
  const std::string state = "visits " + std::to_string(visits) + "\nkeys " +
                            std::to_string(keysTaken) + "\nlast " + lastKey + "\nnumLock " +
                            std::to_string(jsNumLock()) + "\n";
  jsSetText("state", state.c_str());
  jsSetText("transcript", transcript.c_str());
}

std::string waitKey() {
  while (keys.empty()) jsWaitInput(60000);
  std::string k = keys.front();
  keys.pop_front();
  return k;
}

// A held A of the game's note table (F-number 577, block 4: 437.7 Hz) on voice 8,
// in the plain timbre the native chip starts with.
void fmNote(bool on) {
  if (on) {
    constexpr std::array<int, 11> kPlain = {0x21, 0x1A, 0xF2, 0x05, 0x00, 0x21,
                                            0x00, 0xF2, 0x08, 0x00, 0x06};
    constexpr std::array<int, 5> kRegs = {0x20, 0x40, 0x60, 0x80, 0xE0};
    jsFmWrite(0x01, 0x20);
    for (std::size_t i = 0; i < kRegs.size(); ++i) {
      jsFmWrite(kRegs[i] + 0x12, kPlain[i]);
      jsFmWrite(kRegs[i] + 0x15, kPlain[i + 5]);
    }
    jsFmWrite(0xC8, kPlain[10]);
    jsFmWrite(0xA8, 577 & 0xFF);
  }
  jsFmWrite(0xB8, (on ? 0x20 : 0) | (4 << 2) | (577 >> 8));
}

void run() {
  for (;;) {
    const std::string key = waitKey();
    ++keysTaken;
    lastKey = key;
    transcript += key + "\n";
    // Esc with NumLock on ends the run from deep inside, as the game's quit key does.
    if (key == "Escape" && jsNumLock()) throw QuitKey{};
    if (key == "n" || key == "N") fmNote(true);
    if (key == "m" || key == "M") fmNote(false);
    if (key == "b" || key == "B") jsSpeaker(880, 0.5);
    if (key == "w" || key == "W") emscripten_sleep(200);  // a plain pause
    publishState();
  }
}

}  // namespace

int main() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onKeyDown);
  jsMountSaves();
  {
    std::ifstream in(kCounterFile);
    if (!(in >> visits)) visits = 0;
  }
  ++visits;
  {
    std::ofstream out(kCounterFile);
    out << visits << "\n";
  }
  jsFlushSaves();
  drawTestPicture();
  present();
  publishState();
  jsSetText("phase", "ready");
  try {
    run();
  } catch (const QuitKey&) {
    transcript += "quit\n";
    publishState();
    jsSetText("phase", "quit");
  }
  return 0;
}
