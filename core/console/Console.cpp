// The console's construction: a window or the headless rig, and the VEMAR_*
// variables of the automation interface read and checked before anything
// opens. The console's services live in the Console*.cpp files beside this.
#include "core/console/Console.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "core/console/Backend.h"
#include "core/console/ConsoleState.h"
#include "core/console/HeadlessBackend.h"
#include "core/console/KeyScript.h"
#include "core/console/Recording.h"

namespace vemar {

namespace {

// Reads the whole file as bytes. `ok` only reports whether the file opened, and a file that cannot
// be opened gives an empty string.
std::string fileText(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every start-up failure ends the process with status 2 after one line on standard error. These
// failures happen before any window opens, so no caller ever gets a half-built console.
[[noreturn]] void startFailure(const std::string& message) {
  std::cerr << message << std::endl;
  std::exit(2);
}

// An unset variable and one set to empty both read as "", and every caller here treats "" as not
// asked for.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A byte offset that a program handed to the next one, or -1.
long long offsetFrom(const std::string& text) {
  // Accepts only decimal digits with nothing after them, and refuses a leading minus before
  // strtoull sees it. An overflow also gives -1. Example: "120" gives 120, while "12x", "-5" and
  // "" give -1.
  if (text.empty() || text[0] == '-') return -1;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0') return -1;
  return static_cast<long long>(v);
}

// This program's share of a recording played back (VEMAR_REPLAY).
struct Playback {
  // The parsed keys of this program's part. `keys` keeps the same part as text, and both go to the
  // key script together.
  std::vector<ScriptItem> items;
  std::string keys;
  // Overwritten with the recording's seed by playbackFor.
  std::uint64_t seed = 0;
  std::vector<std::string> args;
  // The intro pace the part records, if it records one. Console::introPace prefers it over the
  // pace decided at run time.
  std::optional<IntroPace> intro;
  std::size_t nextAt = 0;  // where the next program's keys begin
};

// Picks this program's part of the recording. That is the part starting at VEMAR_REPLAY_AT, or the
// first part when the variable is unset. It checks that the part belongs to `program` and that the
// command line matches when one was given.
Playback playbackFor(const std::string& path, const std::string& program,
                     std::vector<std::string> args) {
  bool ok = false;
  const std::string text = fileText(path, ok);
  if (!ok) startFailure("VEMAR_REPLAY: cannot read the recording " + path);
  Recording recording;
  try {
    recording = Recording::read(text, path);
  } catch (const RecordingError& e) {
    startFailure(e.what());
  }
  Playback p;
  p.seed = recording.seed;
  p.args = std::move(args);
  p.nextAt = text.size();
  // The first program's keys, or those the program before handed on.
  const std::string atText = env("VEMAR_REPLAY_AT");
  // An unset VEMAR_REPLAY_AT takes the first part's offset. A value offsetFrom refuses becomes -1
  // and is then looked up like any other offset.
  const long long at =
      atText.empty() ? static_cast<long long>(recording.parts.front().at) : offsetFrom(atText);
  // At the very end of the text, the program before was the last one recorded. This program then
  // gets the recording's seed, the arguments it was started with, and no keys.
  if (at == static_cast<long long>(text.size())) return p;  // the recording ended before
  const auto& parts = recording.parts;
  std::size_t i = 0;
  while (i < parts.size() && static_cast<long long>(parts[i].at) != at) ++i;
  if (i == parts.size())
    startFailure(path + ": VEMAR_REPLAY_AT=" + atText + " is not where a program's keys begin");
  const Recording::Part& part = parts[i];
  const std::string line = path + ":" + std::to_string(part.line) + ": ";
  if (part.program != program)
    startFailure(line + "the keys of " + part.program + ", not of " + program);
  if (!p.args.empty() && p.args != part.args) {
    auto joined = [](const std::vector<std::string>& a) {
      std::string s;
      // Joins with single blanks for the message; {"a", "b"} gives "a b".
      for (const auto& w : a) s += (s.empty() ? "" : " ") + w;
      return s;
    };
    startFailure(line + "recorded with the command line \"" + joined(part.args) +
                 "\", started with \"" + joined(p.args) + "\"");
  }
  p.args = part.args;
  p.keys = part.keys;
  p.intro = part.intro;
  p.items = parseKeyScript(p.keys, path);
  // For the last part, nextAt stays at the end of the text.
  if (i + 1 < parts.size()) p.nextAt = parts[i + 1].at;
  return p;
}

// Compares file identity, so two spellings of one path match. Any error, such as the record file
// not existing yet, counts as different files.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

// The Impl holds all console state and takes ownership of the backend.
Console::Console(std::unique_ptr<Backend> backend, std::uint64_t seed)
    : impl_(std::make_unique<Impl>(std::move(backend), seed)) {}

Console::~Console() {
  if (!impl_) return;
  Impl& im = *impl_;
  // A program that ended without `finish` still leaves its picture.
  if (!im.finished) im.writeEndPicture();
  // The records are flushed in every case, after any end picture has been written.
  im.flushRecords();
}

// A headless console for tests. The script is parsed before it is handed on, so a bad script
// throws std::invalid_argument instead of ending the process as fromEnvironment does.
std::unique_ptr<Console> Console::headless(const std::string& keyScript, std::uint64_t seed,
                                           std::size_t keysAt) {
  auto console = std::make_unique<Console>(std::make_unique<HeadlessBackend>(), seed);
  std::vector<ScriptItem> items;
  try {
    items = parseKeyScript(keyScript, "key script");
  } catch (const KeyScriptError& e) {
    throw std::invalid_argument(e.what());
  }
  // The script's time starts at 0 here, whereas fromEnvironment passes the backend's monotonic
  // clock.
  console->impl_->keys.useScript(std::move(items), keyScript, 0, keysAt);
  return console;
}

std::unique_ptr<Console> Console::fromEnvironment(const std::string& program, int argc,
                                                  char** argv) {
  // Without VEMAR_SEED, the seed is the system clock's count, so runs differ.
  std::uint64_t seed =
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  const std::string seedText = env("VEMAR_SEED");
  if (!seedText.empty()) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(seedText.c_str(), &end, 10);
    // Same rule as offsetFrom: only decimal digits, no minus, no overflow. Anything else stops
    // start-up.
    if (errno != 0 || !end || *end != '\0' || seedText[0] == '-')
      startFailure("VEMAR_SEED: \"" + seedText + "\" is no whole number");
    seed = v;
  }

  // Everything the environment asks for is checked before a window opens.
  std::vector<ScriptItem> items;
  std::string scriptText;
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
    scriptText = text;
    // VEMAR_KEYS_AT is read only with VEMAR_KEYS. A missing or refused value leaves typing at byte
    // 0.
    const long long at = offsetFrom(env("VEMAR_KEYS_AT"));
    if (at >= 0) startOffset = static_cast<std::size_t>(at);
  }
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  // A recording played back brings the keys, the seed and the command line.
  const std::string replayPath = env("VEMAR_REPLAY");
  Playback playback;
  if (!replayPath.empty()) {
    if (!keysPath.empty())
      startFailure("VEMAR_REPLAY: a recording cannot be played together with VEMAR_KEYS");
    playback = playbackFor(replayPath, program, std::move(args));
    args = playback.args;
    // A replay overrides VEMAR_SEED and the command line, so the run draws the recorded random
    // numbers.
    seed = playback.seed;
  }
  console::Recorder recorder;
  const std::string recordPath = env("VEMAR_RECORD");
  if (!recordPath.empty()) {
    // Writing into the recording being played is refused before the recorder opens the file.
    if (!replayPath.empty() && sameFile(recordPath, replayPath))
      startFailure("VEMAR_RECORD: " + recordPath + " is the recording being played");
    std::string error;
    // The recorder gets the seed and arguments as they stand after any replay. VEMAR_RECORD_AT
    // gives -1 when unset or refused.
    if (!recorder.open(recordPath, program, args, seed, offsetFrom(env("VEMAR_RECORD_AT")), error))
      startFailure("VEMAR_RECORD: " + error);
  }
  console::LogFile transcript, sounds;
  const std::string transcriptPath = env("VEMAR_TRANSCRIPT");
  if (!transcriptPath.empty()) {
    // Opened for appending, so lines already in the file stay.
    transcript.reset(std::fopen(transcriptPath.c_str(), "ab"));
    if (!transcript) startFailure("VEMAR_TRANSCRIPT: cannot write " + transcriptPath);
  }
  const std::string soundsPath = env("VEMAR_SOUNDS");
  if (!soundsPath.empty()) {
    sounds.reset(std::fopen(soundsPath.c_str(), "ab"));
    if (!sounds) startFailure("VEMAR_SOUNDS: cannot write " + soundsPath);
  }

  // The player's settings; a window writes them with their defaults the
  // first time, so that the player finds a file to change.
  const bool headless = env("VEMAR_DISPLAY") == "headless";
  Settings settings = loadSettings(headless, true);
  const std::string fullscreen = env("VEMAR_FULLSCREEN");
  // Only exactly "1" or "0" is accepted; any other non-empty value stops start-up.
  if (fullscreen == "1" || fullscreen == "0")
    settings.fullscreen = fullscreen == "1";
  else if (!fullscreen.empty())
    startFailure("VEMAR_FULLSCREEN: \"" + fullscreen + "\" is neither 1 nor 0");

  std::unique_ptr<Backend> backend;
  if (headless) {
    backend = std::make_unique<HeadlessBackend>();
  } else {
    std::string why;
    // Failing to write the default settings only warns, and the window is still opened.
    if (!writeDefaultSettings(why)) std::cerr << program << ": settings: " << why << std::endl;
    std::string error;
    backend = openWindowBackend(program, settings, error);
    if (!backend) startFailure(program + ": cannot open a window: " + error);
  }
  auto console = std::make_unique<Console>(std::move(backend), seed);
  Impl& im = *console->impl_;
  if (!keysPath.empty()) {
    // The script's time starts at the backend's monotonic clock as it reads now.
    im.keys.useScript(std::move(items), std::move(scriptText), im.backend->monotonic(), startOffset,
                      keysPath);
  }
  if (!replayPath.empty()) {
    // Replay mode is switched on before the recording's keys are loaded. Those keys start at the
    // key clock's reading at that point, and typing starts at their first byte.
    im.keys.replay();
    im.keys.useScript(std::move(playback.items), std::move(playback.keys), im.keys.keyClock(), 0,
                      replayPath);
    im.replaying = true;
    im.replayNextAt = playback.nextAt;
    im.replayIntro = playback.intro;
  }
  im.keys.recorder() = std::move(recorder);
  // begin takes the key clock and the script's head as they stand after the scripts above are
  // loaded.
  im.keys.recorder().begin(im.keys.keyClock(), im.keys.script().head());
  im.transcript.attach(std::move(transcript));
  im.sounds = std::move(sounds);
  im.screenshotPath = env("VEMAR_SCREENSHOT");
  im.statePath = env("VEMAR_STATE");
  im.args = std::move(args);
  im.settings = settings;
  return console;
}

Backend& Console::backend() { return *impl_->backend; }
bool Console::isHeadless() const { return impl_->backend->isHeadless(); }
const Settings& Console::settings() const { return impl_->settings; }
bool Console::isReplay() const { return impl_->replaying; }

// A replayed intro pace wins over `decided`. Either way, the pace taken is stored for
// introPaceTaken and passed to the recorder.
IntroPace Console::introPace(IntroPace decided) {
  Impl& im = *impl_;
  im.introPace = im.replayIntro.value_or(decided);
  im.keys.recorder().introPace(*im.introPace);
  return *im.introPace;
}

std::optional<IntroPace> Console::introPaceTaken() const { return impl_->introPace; }
Random& Console::random() { return impl_->rng; }

}  // namespace vemar
