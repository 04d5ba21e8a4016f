#pragma once
// What a console holds: the backend and the parts that the console's files
// each look after (the picture, the text screen and its transcript, the
// keys, the clock, the speaker), and the records of an automated run.
// Included only by the console's own files.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/console/Backend.h"
#include "core/console/Console.h"
#include "core/console/ConsoleClock.h"
#include "core/console/ConsoleDrawing.h"
#include "core/console/ConsoleKeys.h"
#include "core/console/ConsoleSpeaker.h"
#include "core/console/ConsoleText.h"
#include "core/console/MusicLink.h"

namespace vemar {

struct Console::Impl {
  std::unique_ptr<Backend> backend;
  Random rng;
  std::uint64_t seed;  // handed on with a recording

  console::Picture picture;
  console::Transcript transcript;
  console::TextScreen text;
  console::Keyboard keys;
  console::Clock clock;
  console::Speaker speaker;

  // The records of an automated run.
  console::LogFile sounds;
  std::string screenshotPath;
  std::string statePath;
  bool finished = false;
  std::string finishedState;  // the state lines handed to `finish`

  // A recording played back, and where the next program's keys begin in it.
  bool replaying = false;
  std::size_t replayNextAt = 0;
  std::optional<IntroPace> replayIntro;  // how the recorded launcher's intro went
  std::optional<IntroPace> introPace;    // how this launcher's intro goes

  // An in-process host takes the hand-off to the next program itself.
  bool takeHandOff = false;
  std::optional<HandOff> handOff;

  // The FM chip and the songs, in the resident music service.
  std::unique_ptr<MusicLink> link;

  // The program.
  std::vector<std::string> args;
  Settings settings;

  Impl(std::unique_ptr<Backend> b, std::uint64_t seed)
      : backend(std::move(b)),
        rng(seed),
        seed(seed),
        text(*backend, picture, transcript),
        keys(*backend, picture, text),
        clock(*backend, keys, text),
        speaker(*backend, clock) {}

  // Everything recorded so far goes out to its file (before another
  // program starts, and at the end).
  void flushRecords();
  // The VEMAR_SCREENSHOT picture: the screen when the end was asked for,
  // or as it is now.
  void writeEndPicture() const;
  // When the host takes the hand-off, leaves the request to become
  // `program` for it and ends this run (QuitRequested, HandedOff);
  // otherwise does nothing, and the platform starts the program itself.
  void handOverInProcess(const std::string& program, const std::vector<std::string>& args);
};

}  // namespace vemar
