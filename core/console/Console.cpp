// The console's construction: a window or the headless rig, and the VEMAR_*
// variables of the automation interface read and checked before anything
// opens. The console's services live in the Console*.cpp files beside this.
#include "core/console/Console.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "core/console/ConsoleState.h"
#include "core/console/HeadlessBackend.h"
#include "core/console/KeyScript.h"
#include "core/console/SdlBackend.h"

namespace vemar {

namespace {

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
  console->impl_->keys.useScript(KeyScript(std::move(items), 0, keyScript.size()));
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
  console::LogFile transcript, sounds;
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

  // The player's settings; a window writes them with their defaults the
  // first time, so that the player finds a file to change.
  const bool headless = env("VEMAR_DISPLAY") == "headless";
  Settings settings = loadSettings(headless, true);
  const std::string fullscreen = env("VEMAR_FULLSCREEN");
  if (fullscreen == "1" || fullscreen == "0")
    settings.fullscreen = fullscreen == "1";
  else if (!fullscreen.empty())
    startFailure("VEMAR_FULLSCREEN: \"" + fullscreen + "\" is neither 1 nor 0");

  std::unique_ptr<Backend> backend;
  if (headless) {
    backend = std::make_unique<HeadlessBackend>();
  } else {
    std::string why;
    if (!writeDefaultSettings(why)) std::cerr << program << ": settings: " << why << std::endl;
    std::string error;
    backend = openSdlBackend(program, settings, error);
    if (!backend) startFailure(program + ": cannot open a window: " + error);
  }
  auto console = std::make_unique<Console>(std::move(backend), seed);
  Impl& im = *console->impl_;
  if (!keysPath.empty()) {
    im.keys.useScript(
        KeyScript(std::move(items), im.backend->monotonic(), scriptLength, startOffset), keysPath);
  }
  im.transcript.attach(std::move(transcript));
  im.sounds = std::move(sounds);
  im.screenshotPath = env("VEMAR_SCREENSHOT");
  im.statePath = env("VEMAR_STATE");
  im.settings = settings;
  for (int i = 1; i < argc; ++i) im.args.emplace_back(argv[i]);
  return console;
}

Backend& Console::backend() { return *impl_->backend; }
bool Console::isHeadless() const { return impl_->backend->isHeadless(); }
const Settings& Console::settings() const { return impl_->settings; }
Random& Console::random() { return impl_->rng; }

}  // namespace vemar
