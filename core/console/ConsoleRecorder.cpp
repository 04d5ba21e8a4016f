/*
 * Writes this program's part of a recording, one taken key at a time. open starts the part: a new
 * file with its header, or the previous program's file when its size matches exactly. begin sets
 * the clock and script item to count from. scriptKey and keyboardKey then queue each key in
 * pending_ with the pause before it and any NumLock change. The "keys" line goes in once, before
 * the first key, so intro lines must come first. end records the last pause once, and flush writes
 * the queue and returns the file's length.
 */
#include "core/console/ConsoleRecorder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vemar::console {

namespace {

// Pauses measured on a clock are kept to the millisecond.
double toMilliseconds(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

}  // namespace

bool Recorder::open(const std::string& path, const std::string& program,
                    const std::vector<std::string>& args, std::uint64_t seed, long long goOnAt,
                    std::string& error) {
  // The program before handed over: its part is there, this one follows.
  struct stat st {};
  // Goes on only when the file exists, is a regular file and is exactly goOnAt bytes long;
  // anything else, such as goOnAt -1 or another length, starts a new file with the header.
  const bool goOn = goOnAt >= 0 && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                    static_cast<long long>(st.st_size) == goOnAt;
  file_.reset(std::fopen(path.c_str(), goOn ? "ab" : "wb"));
  if (!file_) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  Recording head;
  head.seed = seed;
  head.parts.push_back({program, args, ""});
  std::string text = head.text();
  // The header lines belong to the first program only.
  if (goOn) text = text.substr(text.find("\nprogram ") + 1);
  // Its "keys" line waits: the launcher says first how its intro goes.
  constexpr std::string_view kKeysLine = "keys\n";
  // Drops the trailing "keys\n" so that introPace can still add lines before it; beginKeys writes
  // it later.
  text.resize(text.size() - kKeysLine.size());
  std::fwrite(text.data(), 1, text.size(), file_.get());
  std::fflush(file_.get());
  return true;
}

void Recorder::introPace(IntroPace pace) {
  if (!active() || keysBegun_) return;
  pending_ += "intro " + std::string(introPaceName(pace)) + "\n";
}

void Recorder::beginKeys() {
  if (keysBegun_) return;
  keysBegun_ = true;
  pending_ += "keys\n";
}

void Recorder::begin(double now, std::size_t head) {
  lastTakeAt_ = now;
  copied_ = head;
}

void Recorder::write(std::string_view item) {
  beginKeys();
  lines_.add(item, pending_);
}

void Recorder::key(const std::string& key, bool numLock) {
  if (numLock != numLock_) {
    write("<NumLock>");
    numLock_ = numLock;
  }
  write(keyScriptName(key));
}

void Recorder::measuredPause(double seconds) {
  // For example, 0.0004 rounds to 0 and writes nothing, while 1.2346 becomes 1.235.
  seconds = toMilliseconds(seconds);
  if (seconds > 0) write(keyScriptWait(seconds));
}

void Recorder::scriptKey(const KeyScript& script, std::size_t index, double arrivedAt, double now) {
  if (!active() || ended_) return;
  if (fromKeyboard_) {
    measuredPause(arrivedAt - lastTakeAt_);
  } else {
    // The script's own pauses and NumLock presses since the key before.
    const auto& items = script.items();
    // Copies each Wait and NumLock item between the last recorded key and this one; NumLock flips
    // the recorded state so that key() does not write it a second time.
    for (std::size_t i = copied_; i < index && i < items.size(); ++i) {
      if (items[i].kind == ScriptItem::Kind::Wait) write(keyScriptWait(items[i].seconds));
      if (items[i].kind == ScriptItem::Kind::NumLock) {
        write("<NumLock>");
        numLock_ = !numLock_;
      }
    }
  }
  copied_ = index + 1;
  key(script.items()[index].key, script.numLock());
  lastTakeAt_ = now;
}

void Recorder::keyboardKey(const std::string& key, bool numLock, double arrivedAt, double now) {
  if (!active() || ended_) return;
  // Never reset: once a keyboard key is taken, scriptKey measures pauses instead of copying them.
  fromKeyboard_ = true;
  measuredPause(arrivedAt - lastTakeAt_);
  this->key(key, numLock);
  lastTakeAt_ = now;
}

void Recorder::end(const KeyScript& script, double now) {
  if (!active() || ended_) return;
  ended_ = true;
  if (fromKeyboard_ || !script.present()) {
    measuredPause(now - lastTakeAt_);
  } else {
    const auto& items = script.items();
    // Copies the script's remaining pauses up to its head, so that a replay ends at the same
    // point.
    for (std::size_t i = copied_; i < script.head() && i < items.size(); ++i) {
      if (items[i].kind == ScriptItem::Kind::Wait) write(keyScriptWait(items[i].seconds));
      if (items[i].kind == ScriptItem::Kind::NumLock) write("<NumLock>");
    }
  }
  flush();
}

long long Recorder::flush() {
  if (!file_) return -1;
  beginKeys();
  lines_.end(pending_);
  std::fwrite(pending_.data(), 1, pending_.size(), file_.get());
  pending_.clear();
  std::fflush(file_.get());
  // The length is handed to the next program as its goOnAt; -1 when no file is open.
  return static_cast<long long>(std::ftell(file_.get()));
}

}  // namespace vemar::console
