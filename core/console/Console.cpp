#include "core/console/Console.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "core/console/Backend.h"
#include "core/console/Cp437.h"
#include "core/console/Font8x8.h"
#include "core/console/HeadlessBackend.h"
#include "core/console/KeyScript.h"
#include "core/console/MusicLink.h"
#include "core/console/Png.h"
#include "core/console/SdlBackend.h"

extern char** environ;

namespace vemar {

const Rgb kEgaColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

namespace {

constexpr int kRows = 25;
constexpr int kMaxColumns = 80;
constexpr int kHeight = 200;
constexpr int kMaxWidth = 640;
constexpr double kTicksPerSecond = 18.2;
constexpr double kDay = 86400.0;
constexpr long kTicksPerDay = 1572480;  // 86400 x 18.2
constexpr double kPitClock = 1193182.0;
constexpr int kZoneWidth = 14;
// A window is refreshed at most this often while the game draws and polls.
constexpr double kFrameSeconds = 1.0 / 60.0;
// A wait on a window wakes at least this often to look at the keyboard.
constexpr double kLongestNap = 0.25;
// A headless program whose keys have run out may still sleep this long
// (virtual time) before it is ended, so that no idle loop hangs a test.
constexpr double kIdleAfterKeys = 24 * 3600.0;
// Reading the headless clock lets this much virtual time pass, so that a
// loop that only watches the clock still ends.
constexpr double kClockReadStep = 0.00001;
constexpr long kInputMin = -32768;
constexpr long kInputMax = 32767;

struct Snapshot {
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
  int palette[16] = {};
};

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const std::size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

// A whole number in the range of the game's integers, or nothing.
std::optional<long> wholeNumber(const std::string& text) {
  const std::string s = trimmed(text);
  if (s.empty()) return 0;  // an empty answer counts as 0, as BASIC's INPUT has it
  std::size_t i = 0;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return std::nullopt;
  long value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    value = value * 10 + (s[i] - '0');
    if (value > kInputMax + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < kInputMin || value > kInputMax) return std::nullopt;
  return value;
}

std::string fileText(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

[[noreturn]] void startFailure(const std::string& message) {
  std::cerr << message << std::endl;
  std::exit(2);
}

}  // namespace

struct Console::Impl {
  std::unique_ptr<Backend> backend;
  Random rng;

  // The screen.
  ScreenMode mode = ScreenMode::Text80;
  int columns = 80;
  int width = kMaxWidth;
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kMaxWidth * kHeight, 0);
  std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(kMaxColumns * kRows, 32);
  int palette[16] = {};
  int row = 1, column = 1;
  bool pendingWrap = false;
  int foreground = 7;
  int top = 1, bottom = kRows;
  bool dirty = true;
  double lastPresent = -1;
  bool inputCursor = false;  // a line is being typed

  // The keyboard.
  KeyScript script;
  std::deque<KeyPress> realKeys;
  bool quitArmed = false;
  bool endAsked = false;
  double keysRanOutAt = -1;
  std::optional<Snapshot> endShot;
  std::string keysPath;

  // The records of an automated run.
  File transcript;
  std::string shown;            // everything printed, UTF-8, as the transcript has it
  std::size_t written = 0;      // how much of it the transcript file has
  std::size_t lineStart = 0;    // where the line being printed begins in `shown`
  bool transcriptOpen = false;  // something printed since the last line break
  File sounds;
  std::string screenshotPath;
  std::string statePath;
  bool finished = false;

  // Sound.
  std::unique_ptr<MusicLink> link;
  double toneEndsAt = 0;
  std::vector<SpeakerTone> tones;

  // The program.
  std::vector<std::string> args;

  Impl(std::unique_ptr<Backend> b, std::uint64_t seed) : backend(std::move(b)), rng(seed) {
    for (int i = 0; i < 16; ++i) palette[i] = i;
  }

  int height() const { return kHeight; }

  // ---- Screen ------------------------------------------------------------
  std::uint8_t& cell(int r, int c) { return cells[(r - 1) * kMaxColumns + (c - 1)]; }

  void clearAll() {
    std::fill(pixels.begin(), pixels.end(), 0);
    std::fill(cells.begin(), cells.end(), 32);
    dirty = true;
  }

  void setMode(ScreenMode m) {
    transcriptBreakIfOpen();
    mode = m;
    columns = m == ScreenMode::Text80 ? 80 : 40;
    width = columns * 8;
    for (int i = 0; i < 16; ++i) palette[i] = i;
    foreground = m == ScreenMode::Graphics ? 15 : 7;
    top = 1;
    bottom = kRows;
    clearAll();
    row = column = 1;
    pendingWrap = false;
  }

  void drawCell(int r, int c, unsigned char code) {
    cell(r, c) = code;
    const auto& glyph = fontGlyph(code);
    const int x0 = (c - 1) * 8;
    const int y0 = (r - 1) * 8;
    for (int y = 0; y < 8; ++y) {
      std::uint8_t* line = &pixels[(y0 + y) * width + x0];
      for (int x = 0; x < 8; ++x)
        line[x] = (glyph[y] & (0x80 >> x)) ? static_cast<std::uint8_t>(foreground) : 0;
    }
    dirty = true;
  }

  void blankRows(int first, int last) {
    for (int r = first; r <= last; ++r) {
      std::fill_n(&cells[(r - 1) * kMaxColumns], kMaxColumns, 32);
      std::fill_n(&pixels[(r - 1) * 8 * width], 8 * width, 0);
    }
    dirty = true;
  }

  // The window's rows move up one; its bottom row comes back empty.
  void scrollWindow() {
    for (int r = top; r < bottom; ++r) {
      std::copy_n(&cells[r * kMaxColumns], kMaxColumns, &cells[(r - 1) * kMaxColumns]);
      std::copy_n(&pixels[r * 8 * width], 8 * width, &pixels[(r - 1) * 8 * width]);
    }
    blankRows(bottom, bottom);
  }

  void advanceLine() {
    column = 1;
    pendingWrap = false;
    if (row == bottom) {
      scrollWindow();
    } else if (row < kRows) {
      ++row;
    } else {
      // Below a window that does not reach the last row: scroll the window.
      scrollWindow();
      row = bottom;
    }
  }

  void putCharacter(unsigned char code) {
    if (pendingWrap) advanceLine();
    drawCell(row, column, code);
    transcriptAdd(code);
    if (column == columns) {
      // The line is full: the break shows at once in the transcript, but the
      // cursor moves only when more text follows, so a line end after it
      // makes no empty row.
      pendingWrap = true;
      transcriptBreak();
    } else {
      ++column;
    }
  }

  void endLine() {
    if (pendingWrap) {
      advanceLine();
      return;
    }
    transcriptBreak();
    advanceLine();
  }

  void nextZone() {
    const int at = pendingWrap ? columns + 1 : column;
    const int next = ((at - 1) / kZoneWidth + 1) * kZoneWidth + 1;
    if (next > columns) {
      endLine();
      return;
    }
    while (column < next) putCharacter(' ');
  }

  void print(std::string_view text, End end) {
    // An item of a zoned list that would not fit in the rest of the line
    // starts on the next one, as BASIC's print lists do, so that the list's
    // entries are never cut in two.
    if (end == End::Zone && column > 1 && text.size() <= static_cast<std::size_t>(columns) &&
        text.find_first_of("\r\n") == std::string_view::npos &&
        (pendingWrap || column + static_cast<int>(text.size()) - 1 > columns)) {
      endLine();
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == 13 || c == 10) {
        // A carriage return, or a CR LF pair, starts a new line.
        if (c == 13 && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        endLine();
      } else {
        putCharacter(c);
      }
    }
    if (end == End::Line) {
      endLine();
    } else if (end == End::Zone) {
      nextZone();
    }
  }

  void setPixel(int x, int y, int c) {
    if (x < 0 || y < 0 || x >= width || y >= kHeight) return;
    pixels[y * width + x] = static_cast<std::uint8_t>(c & 15);
    dirty = true;
  }

  ScreenView view() const { return {pixels.data(), width, kHeight, palette}; }

  void presentIfDue(bool force) {
    if (!dirty) return;
    const double now = backend->monotonic();
    if (!force && lastPresent >= 0 && now - lastPresent < kFrameSeconds) return;
    if (inputCursor && !backend->isHeadless()) {
      // While a line is typed, an underline shows where the next character
      // goes; it is drawn for the window only and never kept in the picture.
      const int x0 = (std::min(column, columns) - 1) * 8;
      std::uint8_t* under = &pixels[((row - 1) * 8 + 7) * width + x0];
      std::uint8_t saved[8];
      std::copy_n(under, 8, saved);
      std::fill_n(under, 8, static_cast<std::uint8_t>(foreground));
      backend->present(view());
      std::copy_n(saved, 8, under);
    } else {
      backend->present(view());
    }
    dirty = false;
    lastPresent = now;
  }

  // ---- Transcript --------------------------------------------------------
  void transcriptAdd(unsigned char code) {
    shown += cp437ToUtf8(code);
    transcriptOpen = true;
  }

  void transcriptBreak() {
    transcriptOpen = false;
    shown += '\n';
    lineStart = shown.size();
    writeTranscript();
  }

  void transcriptBreakIfOpen() {
    if (transcriptOpen) transcriptBreak();
  }

  // Whole lines go to the file as they end.
  void writeTranscript() {
    if (!transcript || written >= shown.size()) return;
    std::fwrite(shown.data() + written, 1, shown.size() - written, transcript.get());
    std::fflush(transcript.get());
    written = shown.size();
  }

  // Takes back the last character of the line being printed (Backspace).
  void transcriptErase() {
    if (shown.size() <= lineStart) return;
    std::size_t n = shown.size() - 1;
    while (n > lineStart && (static_cast<unsigned char>(shown[n]) & 0xC0) == 0x80) --n;
    shown.erase(n);
  }

  void flushRecords() {
    transcriptBreakIfOpen();
    if (transcript) std::fflush(transcript.get());
    if (sounds) std::fflush(sounds.get());
    std::fflush(stdout);
    std::cout.flush();
  }

  // ---- Ending ------------------------------------------------------------
  [[noreturn]] void quit(QuitRequested::Why why) {
    if (!endShot) {
      Snapshot shot;
      shot.pixels.assign(pixels.begin(), pixels.begin() + width * kHeight);
      shot.width = width;
      shot.height = kHeight;
      std::copy(palette, palette + 16, shot.palette);
      endShot = std::move(shot);
    }
    endAsked = true;
    throw QuitRequested{why};
  }

  bool writeScreenshot(const std::string& path, const std::uint8_t* data, int w, int h,
                       const int* pal) const {
    Rgb colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = kEgaColours[pal[i] & 15];
    std::string error;
    if (!writePalettePng(path, data, w, h, colours, error)) {
      std::cerr << "screenshot: " << error << std::endl;
      return false;
    }
    return true;
  }

  // The VEMAR_SCREENSHOT picture: the screen when the end was asked for,
  // or as it is now.
  void writeEndPicture() const {
    if (screenshotPath.empty()) return;
    if (endShot) {
      writeScreenshot(screenshotPath, endShot->pixels.data(), endShot->width, endShot->height,
                      endShot->palette);
    } else {
      writeScreenshot(screenshotPath, pixels.data(), width, kHeight, palette);
    }
  }

  // ---- Keyboard ----------------------------------------------------------
  // Lets in what the keyboard and the window have to say, and acts on the
  // close and (once armed) the quit key at once. `fromWait`: called by a
  // wait or a clock read rather than a key read, which stay quiet once the
  // end has been asked for, so that the closing screens can still pause.
  void pump(bool fromWait) {
    backend->takeKeys(realKeys);
    if (fromWait && endAsked) return;
    if (backend->closed()) quit(QuitRequested::Why::WindowClosed);
    if (quitArmed) {
      for (auto it = realKeys.begin(); it != realKeys.end(); ++it) {
        if (it->key == keycode::kEsc && it->numLock) {
          realKeys.erase(realKeys.begin(), it + 1);
          quit(QuitRequested::Why::QuitKey);
        }
      }
    }
    if (fromWait && script.present()) {
      double nextIn = 0;
      const std::string* key = script.peek(backend->monotonic(), nextIn);
      if (quitArmed && key && *key == keycode::kEsc && script.numLock()) {
        script.take(backend->monotonic());
        quit(QuitRequested::Why::QuitKey);
      }
      if (!key && script.exhausted()) idleCheck();
    }
  }

  // A headless program whose keys have run out and that only sleeps ends
  // after a long (virtual) while instead of hanging.
  void idleCheck() {
    if (!backend->isHeadless()) return;
    const double now = backend->monotonic();
    if (keysRanOutAt < 0) keysRanOutAt = now;
    if (now - keysRanOutAt > kIdleAfterKeys) quit(QuitRequested::Why::KeysRanOut);
  }

  // The next key if one is there now; otherwise nothing, with `nextIn` the
  // seconds until a scripted key is due (infinite when only the keyboard
  // can bring one).
  std::optional<std::string> keyNow(double& nextIn) {
    pump(false);
    nextIn = std::numeric_limits<double>::infinity();
    if (!realKeys.empty()) {
      KeyPress press = realKeys.front();
      realKeys.pop_front();
      if (quitArmed && press.key == keycode::kEsc && press.numLock)
        quit(QuitRequested::Why::QuitKey);
      return press.key;
    }
    if (script.present()) {
      const double now = backend->monotonic();
      const std::string* key = script.peek(now, nextIn);
      if (key) {
        std::string k = *key;
        script.take(now);
        keysRanOutAt = -1;
        if (quitArmed && k == keycode::kEsc && script.numLock()) quit(QuitRequested::Why::QuitKey);
        return k;
      }
      if (script.exhausted()) quit(QuitRequested::Why::KeysRanOut);
    } else if (backend->isHeadless()) {
      quit(QuitRequested::Why::KeysRanOut);
    }
    return std::nullopt;
  }

  // Waits for a key for at most `seconds` (infinite: until one comes).
  std::optional<std::string> waitForKey(double seconds) {
    const double deadline = backend->monotonic() + seconds;
    for (;;) {
      double nextIn = 0;
      if (auto key = keyNow(nextIn)) return key;
      const double left = deadline - backend->monotonic();
      if (left <= 0) return std::nullopt;
      double nap = std::min(nextIn, left);
      if (!backend->isHeadless()) nap = std::min(nap, kLongestNap);
      presentIfDue(true);
      backend->sleep(nap, true);
    }
  }

  // ---- Clock -------------------------------------------------------------
  double clockRaw() { return backend->clockNow(); }
  long tickCount() {
    long t = static_cast<long>(std::floor(clockRaw() * kTicksPerSecond));
    return std::clamp(t, 0L, kTicksPerDay - 1);
  }

  void sleepFor(double seconds) {
    pump(true);
    if (!(seconds > 0)) return;
    seconds = std::min(seconds, kDay);
    const double end = backend->monotonic() + seconds;
    for (;;) {
      const double left = end - backend->monotonic();
      if (left <= 0) break;
      presentIfDue(left >= kFrameSeconds);
      backend->sleep(backend->isHeadless() ? left : std::min(left, kLongestNap), false);
      pump(true);
    }
  }
};

// ---- Construction --------------------------------------------------------

Console::Console(std::unique_ptr<Backend> backend, std::uint64_t seed)
    : impl_(std::make_unique<Impl>(std::move(backend), seed)) {}

Console::~Console() {
  if (!impl_) return;
  Impl& im = *impl_;
  // A program that ended without `finish` still leaves its picture.
  if (!im.finished) im.writeEndPicture();
  im.flushRecords();
}

std::unique_ptr<Console> Console::headless(const std::string& keyScript, std::uint64_t seed) {
  auto console = std::make_unique<Console>(std::make_unique<HeadlessBackend>(), seed);
  std::vector<ScriptItem> items;
  try {
    items = parseKeyScript(keyScript, "key script");
  } catch (const KeyScriptError& e) {
    throw std::invalid_argument(e.what());
  }
  console->impl_->script = KeyScript(std::move(items), 0, keyScript.size());
  return console;
}

std::unique_ptr<Console> Console::fromEnvironment(const std::string& program, int argc,
                                                  char** argv) {
  auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  std::uint64_t seed =
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  const std::string seedText = env("VEMAR_SEED");
  if (!seedText.empty()) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(seedText.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || seedText[0] == '-')
      startFailure("VEMAR_SEED: \"" + seedText + "\" is no whole number");
    seed = v;
  }

  // Everything the environment asks for is checked before a window opens.
  std::vector<ScriptItem> items;
  std::size_t scriptLength = 0;
  std::size_t startOffset = 0;
  const std::string keysPath = env("VEMAR_KEYS");
  if (!keysPath.empty()) {
    bool ok = false;
    const std::string text = fileText(keysPath, ok);
    if (!ok) startFailure("VEMAR_KEYS: cannot read the key script " + keysPath);
    try {
      items = parseKeyScript(text, keysPath);
    } catch (const KeyScriptError& e) {
      startFailure(std::string("VEMAR_KEYS: ") + e.what());
    }
    scriptLength = text.size();
    const std::string at = env("VEMAR_KEYS_AT");
    if (!at.empty()) {
      char* end = nullptr;
      const unsigned long long v = std::strtoull(at.c_str(), &end, 10);
      if (end && *end == '\0' && at[0] != '-') startOffset = static_cast<std::size_t>(v);
    }
  }
  File transcript, sounds;
  const std::string transcriptPath = env("VEMAR_TRANSCRIPT");
  if (!transcriptPath.empty()) {
    transcript.reset(std::fopen(transcriptPath.c_str(), "ab"));
    if (!transcript) startFailure("VEMAR_TRANSCRIPT: cannot write " + transcriptPath);
  }
  const std::string soundsPath = env("VEMAR_SOUNDS");
  if (!soundsPath.empty()) {
    sounds.reset(std::fopen(soundsPath.c_str(), "ab"));
    if (!sounds) startFailure("VEMAR_SOUNDS: cannot write " + soundsPath);
  }

  std::unique_ptr<Backend> backend;
  if (env("VEMAR_DISPLAY") == "headless") {
    backend = std::make_unique<HeadlessBackend>();
  } else {
    std::string error;
    backend = openSdlBackend(program, error);
    if (!backend) startFailure(program + ": cannot open a window: " + error);
  }
  auto console = std::make_unique<Console>(std::move(backend), seed);
  Impl& im = *console->impl_;
  if (!keysPath.empty()) {
    im.script = KeyScript(std::move(items), im.backend->monotonic(), scriptLength, startOffset);
    im.keysPath = keysPath;
  }
  im.transcript = std::move(transcript);
  im.sounds = std::move(sounds);
  im.screenshotPath = env("VEMAR_SCREENSHOT");
  im.statePath = env("VEMAR_STATE");
  for (int i = 1; i < argc; ++i) im.args.emplace_back(argv[i]);
  return console;
}

Backend& Console::backend() { return *impl_->backend; }
bool Console::isHeadless() const { return impl_->backend->isHeadless(); }
Random& Console::random() { return impl_->rng; }

// ---- Display ---------------------------------------------------------------

void Console::setGraphicsMode() { impl_->setMode(ScreenMode::Graphics); }

void Console::setTextMode(int columns) {
  impl_->setMode(columns <= 40 ? ScreenMode::Text40 : ScreenMode::Text80);
}

ScreenMode Console::mode() const { return impl_->mode; }
int Console::columns() const { return impl_->columns; }

void Console::clearScreen() {
  Impl& im = *impl_;
  im.transcriptBreakIfOpen();
  im.clearAll();
  im.row = im.top;
  im.column = 1;
  im.pendingWrap = false;
}

void Console::locate(int row, int column, bool) {
  Impl& im = *impl_;
  im.transcriptBreakIfOpen();
  im.row = std::clamp(row, 1, kRows);
  im.column = std::clamp(column, 1, im.columns);
  im.pendingWrap = false;
}

int Console::cursorRow() const { return impl_->row; }
int Console::cursorColumn() const { return impl_->column; }

void Console::setColour(int colour) {
  // Colours 16..31 are the blinking ones of the text screen: the colour stays.
  if (colour >= 0 && colour <= 31) impl_->foreground = colour & 15;
}

int Console::colour() const { return impl_->foreground; }

void Console::setBackground(int colour) {
  if (colour < 0 || colour > 15) return;
  impl_->palette[0] = colour;
  impl_->dirty = true;
}

void Console::print(std::string_view text, End end) { impl_->print(text, end); }

void Console::printNumber(long value, End end) { impl_->print(numberText(value), end); }

void Console::newLine() { impl_->endLine(); }

std::string Console::numberText(long value) { return numberString(value) + " "; }

std::string Console::numberString(long value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

void Console::setTextWindow(int top, int bottom) {
  Impl& im = *impl_;
  if (top < 1 || bottom > kRows || top > bottom) return;
  im.transcriptBreakIfOpen();
  im.top = top;
  im.bottom = bottom;
  im.row = top;
  im.column = 1;
  im.pendingWrap = false;
}

void Console::setWholeScreenWindow() { setTextWindow(1, kRows); }
int Console::windowTop() const { return impl_->top; }
int Console::windowBottom() const { return impl_->bottom; }

void Console::clearTextWindow() {
  Impl& im = *impl_;
  im.transcriptBreakIfOpen();
  im.blankRows(im.top, im.bottom);
  im.row = im.top;
  im.column = 1;
  im.pendingWrap = false;
}

int Console::cellCharacter(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > impl_->columns) return 32;
  return impl_->cells[(row - 1) * kMaxColumns + (column - 1)];
}

std::string Console::rowText(int row) const {
  if (row < 1 || row > kRows) return "";
  const auto* start = &impl_->cells[(row - 1) * kMaxColumns];
  return std::string(start, start + impl_->columns);
}

// ---- Pixels ----------------------------------------------------------------

void Console::setPixel(int x, int y, int colour) { impl_->setPixel(x, y, colour); }

int Console::pixel(int x, int y) const {
  const Impl& im = *impl_;
  if (x < 0 || y < 0 || x >= im.width || y >= kHeight) return 0;
  return im.pixels[y * im.width + x];
}

void Console::line(int x1, int y1, int x2, int y2, int colour) {
  // Bresenham; points off the screen are skipped, so the part on it is
  // exactly the part of the whole line.
  long x = x1, y = y1;
  const long dx = std::labs(static_cast<long>(x2) - x1);
  const long dy = -std::labs(static_cast<long>(y2) - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  long err = dx + dy;
  for (;;) {
    impl_->setPixel(static_cast<int>(x), static_cast<int>(y), colour);
    if (x == x2 && y == y2) break;
    const long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Console::fillBox(int x1, int y1, int x2, int y2, int colour) {
  Impl& im = *impl_;
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), im.width - 1);
  const int upper = std::max(std::min(y1, y2), 0);
  const int lower = std::min(std::max(y1, y2), kHeight - 1);
  for (int y = upper; y <= lower; ++y)
    for (int x = left; x <= right; ++x)
      im.pixels[y * im.width + x] = static_cast<std::uint8_t>(colour & 15);
  im.dirty = true;
}

void Console::ellipse(int cx, int cy, int radius, int colour, double aspect) {
  Impl& im = *impl_;
  if (radius < 0) return;
  if (!std::isfinite(aspect)) aspect = 1;
  aspect = std::fabs(aspect);
  long rx = radius, ry = radius;
  if (aspect < 1) {
    ry = std::lround(radius * aspect);
  } else if (aspect > 1) {
    rx = std::lround(radius / aspect);
  }
  auto plot4 = [&](long x, long y) {
    im.setPixel(static_cast<int>(cx + x), static_cast<int>(cy + y), colour);
    im.setPixel(static_cast<int>(cx - x), static_cast<int>(cy + y), colour);
    im.setPixel(static_cast<int>(cx + x), static_cast<int>(cy - y), colour);
    im.setPixel(static_cast<int>(cx - x), static_cast<int>(cy - y), colour);
  };
  if (rx == 0 || ry == 0) {
    // Flattened to a line.
    for (long x = -rx; x <= rx; ++x)
      for (long y = -ry; y <= ry; ++y)
        im.setPixel(static_cast<int>(cx + x), static_cast<int>(cy + y), colour);
    return;
  }
  // Midpoint ellipse, in integers: first the flat part, then the steep part.
  const long long a2 = rx * rx, b2 = ry * ry;
  long long x = 0, y = ry;
  long long px = 0, py = 2 * a2 * y;
  long long p = b2 - a2 * ry + a2 / 4;
  while (px < py) {
    plot4(x, y);
    ++x;
    px += 2 * b2;
    if (p < 0) {
      p += b2 + px;
    } else {
      --y;
      py -= 2 * a2;
      p += b2 + px - py;
    }
  }
  p = static_cast<long long>(b2 * (x * 2 + 1) * (x * 2 + 1) / 4 + a2 * (y - 1) * (y - 1) - a2 * b2);
  while (y >= 0) {
    plot4(x, y);
    --y;
    py -= 2 * a2;
    if (p > 0) {
      p += a2 - py;
    } else {
      ++x;
      px += 2 * b2;
      p += a2 - py + px;
    }
  }
}

void Console::floodFill(int x, int y, int fillColour, int borderColour) {
  Impl& im = *impl_;
  const int w = im.width;
  if (x < 0 || y < 0 || x >= w || y >= kHeight) return;
  const std::uint8_t fill = static_cast<std::uint8_t>(fillColour & 15);
  const std::uint8_t border = static_cast<std::uint8_t>(borderColour & 15);
  auto open = [&](int px, int py, const std::vector<bool>& seen) {
    return im.pixels[py * w + px] != border && !seen[py * w + px];
  };
  std::vector<bool> seen(static_cast<std::size_t>(w) * kHeight, false);
  if (!open(x, y, seen)) return;
  // Scan-line fill with its own stack of seeds: no recursion, however big
  // the area.
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (!open(sx, sy, seen)) continue;
    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy, seen)) --left;
    while (right < w - 1 && open(right + 1, sy, seen)) ++right;
    for (int px = left; px <= right; ++px) {
      im.pixels[sy * w + px] = fill;
      seen[sy * w + px] = true;
    }
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= kHeight) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        const bool o = open(px, ny, seen);
        if (o && !inRun) seeds.emplace_back(px, ny);
        inRun = o;
      }
    }
  }
  im.dirty = true;
}

void Console::mapPalette(int entry, int colour) {
  if (entry < 0 || entry > 15 || colour < 0 || colour > 15) return;
  impl_->palette[entry] = colour;
  impl_->dirty = true;
}

void Console::restorePalette() {
  for (int i = 0; i < 16; ++i) impl_->palette[i] = i;
  impl_->dirty = true;
}

std::uint8_t* Console::pixels() { return impl_->pixels.data(); }
int Console::pixelWidth() const { return impl_->width; }
int Console::pixelHeight() const { return kHeight; }
void Console::touched() { impl_->dirty = true; }

void Console::present() {
  impl_->pump(true);
  impl_->presentIfDue(true);
}

bool Console::saveScreenshot(const std::string& path) const {
  const Impl& im = *impl_;
  return im.writeScreenshot(path, im.pixels.data(), im.width, kHeight, im.palette);
}

// ---- Keyboard ----------------------------------------------------------------

std::string Console::pollKey() {
  Impl& im = *impl_;
  double nextIn = 0;
  if (auto key = im.keyNow(nextIn)) return *key;
  im.backend->idlePoll();
  im.presentIfDue(false);
  return "";
}

std::string Console::waitKey() {
  return *impl_->waitForKey(std::numeric_limits<double>::infinity());
}

std::optional<std::string> Console::waitKeyFor(double seconds) {
  if (!(seconds >= 0)) seconds = 0;
  return impl_->waitForKey(seconds);
}

std::string Console::inputLine(std::string_view prompt, std::size_t maxLength) {
  Impl& im = *impl_;
  im.print(prompt, End::Stay);
  std::string typed;
  struct CursorShown {
    Impl& im;
    explicit CursorShown(Impl& i) : im(i) { im.inputCursor = im.dirty = true; }
    ~CursorShown() { im.inputCursor = false, im.dirty = true; }
  } cursorShown(im);
  for (;;) {
    const std::string key = waitKey();
    if (key == keycode::kEnter) break;
    if (key == keycode::kBackspace) {
      if (typed.empty()) continue;
      typed.pop_back();
      // Back one cell (to the end of the row above after a wrap), blank it.
      if (im.pendingWrap) {
        im.pendingWrap = false;
      } else if (im.column > 1) {
        --im.column;
      } else if (im.row > im.top) {
        --im.row;
        im.column = im.columns;
      }
      im.drawCell(im.row, im.column, ' ');
      im.transcriptErase();
      continue;
    }
    if (key.size() != 1) continue;  // extended keys type nothing
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (c < 32 || typed.size() >= maxLength) continue;
    typed += key;
    im.putCharacter(c);
  }
  im.endLine();
  return trimmed(typed);
}

long Console::inputNumber(std::string_view prompt) {
  for (;;) {
    const std::string answer = inputLine(prompt);
    if (auto value = wholeNumber(answer)) return *value;
    impl_->print("Redo from start", End::Line);
  }
}

void Console::flushKeys() {
  Impl& im = *impl_;
  im.pump(false);
  im.realKeys.clear();
}

void Console::armQuitKey(bool armed) { impl_->quitArmed = armed; }

bool Console::numLock() const {
  const Impl& im = *impl_;
  return im.script.present() ? im.script.numLock() : im.backend->numLock();
}

// ---- Clock -------------------------------------------------------------------

double Console::secondsSinceMidnight() {
  Impl& im = *impl_;
  im.pump(true);
  im.presentIfDue(false);
  if (im.backend->isHeadless()) im.backend->sleep(kClockReadStep, false);
  return im.tickCount() / kTicksPerSecond;
}

long Console::ticks() {
  Impl& im = *impl_;
  im.pump(true);
  im.presentIfDue(false);
  if (im.backend->isHeadless()) im.backend->sleep(kClockReadStep, false);
  return im.tickCount();
}

void Console::sleepSeconds(double seconds) { impl_->sleepFor(seconds); }

void Console::waitClock(double seconds) {
  Impl& im = *impl_;
  if (!(seconds >= 0)) seconds = 0;
  seconds = std::min(seconds, kDay / 2);
  // The clock must read more than start + seconds. Its count starts again at
  // midnight, so the count is carried over a day; a monotonic bound makes
  // sure the wait ends whatever the wall clock does.
  const long start = im.tickCount();
  const double target = start + seconds * kTicksPerSecond;
  const double began = im.backend->monotonic();
  long last = start;
  long days = 0;
  for (;;) {
    im.pump(true);
    const double raw = im.clockRaw() * kTicksPerSecond;
    long now = std::clamp(static_cast<long>(std::floor(raw)), 0L, kTicksPerDay - 1);
    if (now < last && last - now > kTicksPerDay / 2) ++days;  // midnight passed
    last = now;
    const double count = now + static_cast<double>(days) * kTicksPerDay;
    if (count > target) return;
    if (im.backend->monotonic() - began > seconds + 2 / kTicksPerSecond) return;
    // Sleep to the first tick past the target.
    const double wanted = std::floor(target) + 1;
    const double left =
        (wanted - (raw + static_cast<double>(days) * kTicksPerDay)) / kTicksPerSecond;
    const double nap = std::max(left, 0.0) + 1e-6;
    im.presentIfDue(nap >= kFrameSeconds);
    im.backend->sleep(im.backend->isHeadless() ? nap : std::min(nap, kLongestNap), false);
  }
}

// ---- Sound ---------------------------------------------------------------------

void Console::speakerTone(int frequency, double ticks) {
  Impl& im = *impl_;
  if (!(ticks > 0)) return;
  ticks = std::min(ticks, 65535.0);
  // One tone at a time: wait for the one that sounds to end.
  const double left = im.toneEndsAt - im.backend->monotonic();
  if (left > 0) im.sleepFor(left);
  double hertz = 0;  // no frequency: a rest of the same length
  if (frequency > 0) {
    // The timer chip divides its clock by a whole number.
    const long divisor = std::clamp(std::lround(kPitClock / frequency), 1L, 65535L);
    hertz = kPitClock / static_cast<double>(divisor);
  }
  const double seconds = ticks / kTicksPerSecond;
  im.backend->startTone(hertz, seconds);
  im.tones.push_back({frequency, ticks, im.clockRaw()});
  im.toneEndsAt = im.backend->monotonic() + seconds;
}

void Console::bell() { speakerTone(800, 2); }

const std::vector<SpeakerTone>& Console::tonesPlayed() const { return impl_->tones; }

void Console::fmWrite(int reg, int value) {
  Impl& im = *impl_;
  reg &= 0xFF;
  value &= 0xFF;
  if (!im.link) im.link = openMusicLink(im.backend->isHeadless());
  im.link->fmWrite(reg, value);
  logSound("fm " + std::to_string(reg) + " " + std::to_string(value));
}

bool Console::musicRequest(int request) {
  Impl& im = *impl_;
  logSound("request " + std::to_string(request));
  if (!im.link) im.link = openMusicLink(im.backend->isHeadless());
  return im.link->request(request);
}

void Console::logSound(const std::string& line) {
  Impl& im = *impl_;
  if (!im.sounds) return;
  std::fprintf(im.sounds.get(), "%s\n", line.c_str());
  std::fflush(im.sounds.get());
}

bool Console::soundLogEnabled() const { return static_cast<bool>(impl_->sounds); }

// ---- Command line and processes -------------------------------------------------

const std::vector<std::string>& Console::arguments() const { return impl_->args; }

std::string Console::commandLine() const {
  std::string line;
  for (const std::string& a : impl_->args) {
    if (!line.empty()) line += ' ';
    line += a;
  }
  return line;
}

std::string Console::programDirectory() const {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  std::string p(path);
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
}

namespace {

// Where a program named without a folder is found: beside this program
// first (the game's programs live together), then along PATH.
std::string resolveProgram(const std::string& program, const std::string& ownDirectory) {
  if (program.find('/') != std::string::npos) return program;
  const std::string beside = ownDirectory + "/" + program;
  if (access(beside.c_str(), X_OK) == 0) return beside;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t colon = dirs.find(':', start);
    const std::string dir =
        dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return beside;
}

std::vector<char*> argumentVector(const std::string& program, const std::vector<std::string>& args,
                                  std::vector<std::string>& storage) {
  storage.clear();
  storage.push_back(program);
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

bool Console::runProgram(const std::string& program, const std::vector<std::string>& args) {
  Impl& im = *impl_;
  im.flushRecords();
  const std::string path = resolveProgram(program, programDirectory());
  std::vector<std::string> storage;
  std::vector<char*> argv = argumentVector(program, args, storage);
  if (im.script.present()) setenv("VEMAR_KEYS_AT", std::to_string(im.script.position()).c_str(), 1);
  // A pipe that closes on exec tells whether the program could be started.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    close(report[0]);
    execv(path.c_str(), argv.data());
    const int error = errno;
    [[maybe_unused]] ssize_t w = write(report[1], &error, sizeof error);
    _exit(127);
  }
  close(report[1]);
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return got <= 0;
}

bool Console::replaceWith(const std::string& program, const std::vector<std::string>& args) {
  Impl& im = *impl_;
  im.flushRecords();
  const std::string path = resolveProgram(program, programDirectory());
  if (access(path.c_str(), X_OK) != 0) return false;
  std::vector<std::string> storage;
  std::vector<char*> argv = argumentVector(program, args, storage);
  // The key script goes on where this program stopped.
  if (im.script.present()) setenv("VEMAR_KEYS_AT", std::to_string(im.script.position()).c_str(), 1);
  im.backend->beforeExec();
  execv(path.c_str(), argv.data());
  return false;
}

// ---- Automation ------------------------------------------------------------------

void Console::finish(const std::string& stateText) {
  Impl& im = *impl_;
  im.finished = true;
  im.flushRecords();
  if (!im.statePath.empty()) {
    std::ofstream out(im.statePath, std::ios::binary | std::ios::trunc);
    out << stateText;
    if (!out) std::cerr << "VEMAR_STATE: cannot write " << im.statePath << std::endl;
  }
  im.writeEndPicture();
}

const std::string& Console::transcript() const { return impl_->shown; }

void Console::echoToStdout(const std::string& line) {
  std::cout << line << '\n';
  std::cout.flush();
}

}  // namespace vemar
