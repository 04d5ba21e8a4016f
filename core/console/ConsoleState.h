#pragma once
// What a console holds: the backend and the parts that the console's files
// each look after (the picture, the text screen and its transcript, the
// keys, the clock, the speaker), and the records of an automated run.
// Included only by the console's own files.

#include <cstdint>
#include <memory>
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

  // The FM chip and the songs, in the resident music service.
  std::unique_ptr<MusicLink> link;

  // The program.
  std::vector<std::string> args;
  Settings settings;

  Impl(std::unique_ptr<Backend> b, std::uint64_t seed)
      : backend(std::move(b)),
        rng(seed),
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
};

}  // namespace vemar
