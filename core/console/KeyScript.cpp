/*
 * Turns a key script into items and types them out over time. parseKeyScript makes one item per
 * plain byte, per bracketed name, per pause and per NumLock toggle, each with its byte offset, and
 * throws KeyScriptError naming the line and column of the first bad name. KeyScript moves a head
 * over the items: settle passes finished pauses and toggles, peek shows the due key or the time
 * until the next one, and take consumes that key and restarts the pause clock, so peek comes
 * before take.
 */
#include "core/console/KeyScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/console/Console.h"
#include "core/console/Printable.h"

namespace vemar {

namespace {

// Names are matched in lower case, so <ENTER> and <Enter> are the same key.
std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The key for a name in angle brackets, or "" when there is no such key.
std::string namedKey(const std::string& name) {
  struct Named {
    const char* name;
    std::string key;
  };
  static const Named kNames[] = {
      {"enter", keycode::kEnter}, {"esc", keycode::kEsc},     {"backspace", keycode::kBackspace},
      {"tab", keycode::kTab},     {"up", keycode::kUp},       {"down", keycode::kDown},
      {"left", keycode::kLeft},   {"right", keycode::kRight}, {"home", keycode::kHome},
      {"end", keycode::kEnd},     {"pgup", keycode::kPgUp},   {"pgdn", keycode::kPgDn},
      {"ins", keycode::kIns},     {"del", keycode::kDel},     {"lt", "<"},
  };
  for (const Named& n : kNames)
    if (name == n.name) return n.key;
  // An f followed by one or two digits from 1 to 10 is a function key: f10 gives F10, while f0,
  // f11 and f010 give "".
  if (name.size() >= 2 && name[0] == 'f' && std::all_of(name.begin() + 1, name.end(), ::isdigit)) {
    const int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 10 && name.size() <= 3) return keycode::function(n);
  }
  return "";
}

// "file:line:column: what" for the byte at `offset`.
std::string where(std::string_view text, std::size_t offset, const std::string& source) {
  int line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

// The seconds of "<Wait N>": a plain decimal number, or -1 when it is none.
double waitSeconds(std::string_view number) {
  // Only digits and at most one dot are accepted, in at most 12 characters: 1.5, .5 and 3. are
  // read, while -1, 1e3 and a lone dot give -1.
  if (number.empty() || number.size() > 12) return -1;
  int dots = 0;
  for (char c : number) {
    if (c == '.') {
      ++dots;
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
      return -1;
    }
  }
  if (dots > 1 || number == ".") return -1;
  return std::strtod(std::string(number).c_str(), nullptr);
}

// The code of "<Code N>": a whole number from 1 to 255, or -1.
int characterCode(std::string_view number) {
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
  while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
  // At most three digits are allowed after trimming, so 010 is 10, while 0, 256 and 1000 give -1.
  if (number.empty() || number.size() > 3) return -1;
  int code = 0;
  for (char c : number) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    code = code * 10 + (c - '0');
  }
  return code >= 1 && code <= 255 ? code : -1;
}

}  // namespace

std::vector<ScriptItem> parseKeyScript(std::string_view text, const std::string& source) {
  std::vector<ScriptItem> items;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // Line ends are skipped, so a script can be wrapped anywhere; a line-feed key needs <Code 10>.
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '<') {
      items.push_back({ScriptItem::Kind::Key, std::string(1, c), 0, i});
      ++i;
      continue;
    }
    const std::size_t close = text.find('>', i + 1);
    // A bracket must close on its own line and before any other "<", so in <a<b> the first "<" is
    // the error.
    const std::size_t lineEnd = text.find_first_of("\r\n<", i + 1);
    if (close == std::string_view::npos || (lineEnd != std::string_view::npos && lineEnd < close))
      throw KeyScriptError(where(text, i, source) +
                           "a \"<\" that starts no key name (write <lt> for the character)");
    const std::string_view raw = text.substr(i + 1, close - i - 1);
    const std::string name = lowered(raw);
    if (name == "numlock") {
      items.push_back({ScriptItem::Kind::NumLock, "", 0, i});
    } else if (name.rfind("wait", 0) == 0 && name.size() > 4 && name[4] == ' ') {
      std::string_view number = std::string_view(name).substr(5);
      while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
      while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
      const double seconds = waitSeconds(number);
      if (seconds < 0)
        throw KeyScriptError(where(text, i, source) + "<" + printable(raw) +
                             "> needs a number of seconds, as in <Wait 3>");
      items.push_back({ScriptItem::Kind::Wait, "", seconds, i});
    } else if (name.rfind("code", 0) == 0 && name.size() > 4 && name[4] == ' ') {
      const int code = characterCode(std::string_view(name).substr(5));
      if (code < 0)
        throw KeyScriptError(where(text, i, source) + "<" + printable(raw) +
                             "> needs a character code from 1 to 255, as in <Code 10>");
      items.push_back({ScriptItem::Kind::Key, std::string(1, static_cast<char>(code)), 0, i});
    } else {
      const std::string key = namedKey(name);
      if (key.empty())
        throw KeyScriptError(where(text, i, source) + "unknown key name <" + printable(raw) + ">");
      items.push_back({ScriptItem::Kind::Key, key, 0, i});
    }
    i = close + 1;
  }
  return items;
}

KeyScript::KeyScript(std::vector<ScriptItem> items, double startTime, std::size_t length,
                     std::size_t startOffset)
    : items_(std::move(items)), reachedAt_(startTime), present_(true), end_(length) {
  // Skipped pauses cost no time; the first pause that is typed counts from startTime.
  while (head_ < items_.size() && items_[head_].offset < startOffset) {
    if (items_[head_].kind == ScriptItem::Kind::NumLock) numLock_ = !numLock_;
    ++head_;
  }
}

// A pause ends at reachedAt plus its length, and reachedAt moves by that length rather than to
// now, so a late call does not stretch later pauses: with reachedAt 10, pauses of 2 and 3, and now
// 16, both pauses are passed and reachedAt is left at 15.
void KeyScript::settle(double now) {
  while (head_ < items_.size()) {
    const ScriptItem& item = items_[head_];
    if (item.kind == ScriptItem::Kind::NumLock) {
      numLock_ = !numLock_;
      ++head_;
    } else if (item.kind == ScriptItem::Kind::Wait && now >= reachedAt_ + item.seconds) {
      // The pause is over; the next item is reached when it ended.
      reachedAt_ += item.seconds;
      ++head_;
    } else {
      return;
    }
  }
}

const std::string* KeyScript::peek(double now, double& nextIn) {
  settle(now);
  nextIn = 0;
  if (head_ >= items_.size()) return nullptr;
  const ScriptItem& item = items_[head_];
  if (item.kind == ScriptItem::Kind::Key) return &item.key;
  // The rest of this pause plus every later pause before the next key; toggles between them add
  // nothing. With reachedAt 10, pauses of 2 then 3, and now 11, this gives 1 + 3 = 4 seconds.
  nextIn = std::max(0.0, reachedAt_ + item.seconds - now);
  // Waits one after the other add up.
  for (std::size_t j = head_ + 1; j < items_.size(); ++j) {
    if (items_[j].kind == ScriptItem::Kind::Wait) {
      nextIn += items_[j].seconds;
    } else if (items_[j].kind == ScriptItem::Kind::Key) {
      break;
    }
  }
  return nullptr;
}

void KeyScript::take(double now) {
  // Does nothing unless the head is a key; reachedAt becomes now, so a following pause counts from
  // the moment the key was taken.
  if (head_ < items_.size() && items_[head_].kind == ScriptItem::Kind::Key) {
    ++head_;
    reachedAt_ = now;
  }
}

std::size_t KeyScript::position() const {
  return head_ < items_.size() ? items_[head_].offset : end_;
}

}  // namespace vemar
