// Keys: the queue of keys from the keyboard and the key script, the quit
// key and NumLock, waiting for a key, and reading a typed line or number.
#include "core/console/ConsoleKeys.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/console/ConsoleState.h"
#include "core/console/ConsoleText.h"

namespace vemar {

namespace {

// A headless program whose keys have run out may still sleep this long
// (virtual time) before it is ended, so that no idle loop hangs a test.
constexpr double kIdleAfterKeys = 24 * 3600.0;
constexpr long kInputMin = -32768;
constexpr long kInputMax = 32767;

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

// The pauses that follow the last key of `items` at or after byte `from`
// (added to `carried`, the pauses before them, when they hold no key at all).
double pausesAfterLastKey(const std::vector<ScriptItem>& items, double carried,
                          std::size_t from = 0) {
  for (const ScriptItem& item : items) {
    if (item.offset < from) continue;
    if (item.kind == ScriptItem::Kind::Key) carried = 0;
    if (item.kind == ScriptItem::Kind::Wait) carried += item.seconds;
  }
  return carried;
}

}  // namespace

namespace console {

Keyboard::Keyboard(Backend& backend, Picture& picture, TextScreen& text)
    : backend_(backend), picture_(picture), text_(text) {}

void Keyboard::useScript(std::vector<ScriptItem> items, std::string text, double startTime,
                         std::size_t startOffset, std::string path) {
  lastKeyAt_ = startTime;
  pausesAtEnd_ = pausesAfterLastKey(items, 0, startOffset);
  const std::size_t length = text.size();
  script_ = KeyScript(std::move(items), startTime, length, startOffset);
  scriptText_ = std::move(text);
  keysPath_ = std::move(path);
}

void Keyboard::useSource(Console::KeySource source, Console& owner) {
  source_ = std::move(source);
  owner_ = &owner;
  // A console without a script types from the source alone.
  if (!script_.present()) useScript({}, "", backend_.monotonic());
}

// The script has nothing left: the key source, if there is one, types on.
// Its answer goes on from the script's end, so that its pauses count from
// where a whole script would have counted them. False when it has nothing.
bool Keyboard::moreFromSource() {
  if (!source_ || askingSource_) return false;
  askingSource_ = true;
  std::string more;
  try {
    more = source_(*owner_);
  } catch (...) {
    askingSource_ = false;
    throw;
  }
  askingSource_ = false;
  if (more.empty()) return false;
  std::vector<ScriptItem> items;
  try {
    items = parseKeyScript(more, "key source");
  } catch (const KeyScriptError& e) {
    throw std::invalid_argument(e.what());
  }
  const std::size_t base = scriptText_.size();
  for (ScriptItem& item : items) item.offset += base;
  const double endedAt = lastKeyAt_ + pausesAtEnd_;
  pausesAtEnd_ = pausesAfterLastKey(items, pausesAtEnd_);
  // NumLock stays as the script left it: an item before the start toggles it.
  if (!script_.numLock() && base > 0)
    items.insert(items.begin(), ScriptItem{ScriptItem::Kind::NumLock, "", 0, base - 1});
  scriptText_ += more;
  script_ = KeyScript(std::move(items), endedAt, scriptText_.size(), base);
  return true;
}

void Keyboard::quit(QuitRequested::Why why) {
  if (!endShot_) endShot_ = picture_.snapshot();
  endAsked_ = true;
  throw QuitRequested{why};
}

void Keyboard::pump(bool fromWait) {
  backend_.takeKeys(realKeys_);
  if (fromWait && endAsked_) return;
  if (backend_.closed()) quit(QuitRequested::Why::WindowClosed);
  if (quitArmed_) {
    for (auto it = realKeys_.begin(); it != realKeys_.end(); ++it) {
      if (it->key == keycode::kEsc && it->numLock) {
        realKeys_.erase(realKeys_.begin(), it + 1);
        quit(QuitRequested::Why::QuitKey);
      }
    }
  }
  if (fromWait && script_.present()) {
    double nextIn = 0;
    const std::string* key = script_.peek(backend_.monotonic(), nextIn);
    if (quitArmed_ && key && *key == keycode::kEsc && script_.numLock()) {
      script_.take(backend_.monotonic());
      quit(QuitRequested::Why::QuitKey);
    }
    if (!key && script_.exhausted()) idleCheck();
  }
}

// A headless program whose keys have run out and that only sleeps ends
// after a long (virtual) while instead of hanging.
void Keyboard::idleCheck() {
  if (!backend_.isHeadless()) return;
  const double now = backend_.monotonic();
  if (keysRanOutAt_ < 0) keysRanOutAt_ = now;
  if (now - keysRanOutAt_ > kIdleAfterKeys) quit(QuitRequested::Why::KeysRanOut);
}

std::optional<std::string> Keyboard::keyNow(double& nextIn) {
  pump(false);
  nextIn = std::numeric_limits<double>::infinity();
  if (!realKeys_.empty()) {
    KeyPress press = realKeys_.front();
    realKeys_.pop_front();
    if (quitArmed_ && press.key == keycode::kEsc && press.numLock)
      quit(QuitRequested::Why::QuitKey);
    return press.key;
  }
  if (script_.present()) {
    const double now = backend_.monotonic();
    const std::string* key = script_.peek(now, nextIn);
    if (key) {
      std::string k = *key;
      script_.take(now);
      lastKeyAt_ = now;
      keysRanOutAt_ = -1;
      if (quitArmed_ && k == keycode::kEsc && script_.numLock()) quit(QuitRequested::Why::QuitKey);
      return k;
    }
    if (script_.exhausted()) {
      if (moreFromSource()) return keyNow(nextIn);
      quit(QuitRequested::Why::KeysRanOut);
    }
  } else if (backend_.isHeadless()) {
    quit(QuitRequested::Why::KeysRanOut);
  }
  return std::nullopt;
}

std::optional<std::string> Keyboard::waitForKey(double seconds) {
  const double deadline = backend_.monotonic() + seconds;
  for (;;) {
    double nextIn = 0;
    if (auto key = keyNow(nextIn)) return key;
    const double left = deadline - backend_.monotonic();
    if (left <= 0) return std::nullopt;
    double nap = std::min(nextIn, left);
    if (!backend_.isHeadless()) nap = std::min(nap, kLongestNap);
    text_.present(true);
    backend_.sleep(nap, true);
  }
}

std::string Keyboard::poll() {
  double nextIn = 0;
  if (auto key = keyNow(nextIn)) return *key;
  backend_.idlePoll();
  text_.present(false);
  return "";
}

void Keyboard::flush() {
  pump(false);
  realKeys_.clear();
}

bool Keyboard::numLock() const {
  return script_.present() ? script_.numLock() : backend_.numLock();
}

}  // namespace console

// ---- The console's keyboard operations -------------------------------------------

std::string Console::pollKey() { return impl_->keys.poll(); }

std::string Console::waitKey() {
  return *impl_->keys.waitForKey(std::numeric_limits<double>::infinity());
}

std::optional<std::string> Console::waitKeyFor(double seconds) {
  if (!(seconds >= 0)) seconds = 0;
  return impl_->keys.waitForKey(seconds);
}

std::string Console::inputLine(std::string_view prompt, std::size_t maxLength) {
  console::TextScreen& text = impl_->text;
  text.print(prompt, End::Stay);
  std::string typed;
  struct CursorShown {
    console::TextScreen& text;
    explicit CursorShown(console::TextScreen& t) : text(t) { text.showInputCursor(true); }
    ~CursorShown() { text.showInputCursor(false); }
  } cursorShown(text);
  for (;;) {
    const std::string key = waitKey();
    if (key == keycode::kEnter) break;
    if (key == keycode::kBackspace) {
      if (typed.empty()) continue;
      typed.pop_back();
      text.eraseBack();
      continue;
    }
    if (key.size() != 1) continue;  // extended keys type nothing
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (c < 32 || typed.size() >= maxLength) continue;
    typed += key;
    text.putCharacter(c);
  }
  text.endLine();
  return trimmed(typed);
}

long Console::inputNumber(std::string_view prompt) {
  for (;;) {
    const std::string answer = inputLine(prompt);
    if (auto value = wholeNumber(answer)) return *value;
    impl_->text.print("Redo from start", End::Line);
  }
}

void Console::setKeySource(KeySource source) { impl_->keys.useSource(std::move(source), *this); }
const std::string& Console::keyScriptText() const { return impl_->keys.scriptText(); }

void Console::flushKeys() { impl_->keys.flush(); }
void Console::armQuitKey(bool armed) { impl_->keys.armQuit(armed); }
bool Console::numLock() const { return impl_->keys.numLock(); }

}  // namespace vemar
