// What every console does the same way on every platform: the command
// line, the link to the FM chip and the songs with the sound log, and what
// a run leaves at its end (the state and the picture). Starting programs is
// the platform's own (ConsoleProcesses.cpp natively).
#include <cstdio>
#include <fstream>
#include <iostream>

#include "core/console/Console.h"
#include "core/console/ConsoleState.h"

namespace vemar {

void Console::Impl::flushRecords() {
  keys.recorder().flush();
  transcript.breakIfOpen();
  transcript.flush();
  if (sounds) std::fflush(sounds.get());
  std::fflush(stdout);
  std::cout.flush();
}

void Console::Impl::writeEndPicture() const {
  if (screenshotPath.empty()) return;
  if (const auto& endShot = keys.endShot()) {
    console::writeScreenshot(screenshotPath, endShot->pixels.data(), endShot->width,
                             endShot->height, endShot->palette);
  } else {
    picture.save(screenshotPath);
  }
}

// ---- Command line ---------------------------------------------------------------

const std::vector<std::string>& Console::arguments() const { return impl_->args; }

std::string Console::commandLine() const {
  std::string line;
  for (const std::string& a : impl_->args) {
    if (!line.empty()) line += ' ';
    line += a;
  }
  return line;
}

// ---- FM chip, music service and the sound log ------------------------------------

namespace {

// The link is opened when first needed; the songs lie with the game's programs.
MusicLink& musicLink(Console& con, std::unique_ptr<MusicLink>& link) {
  if (!link) link = openMusicLink(con.isHeadless(), con.programDirectory());
  return *link;
}

}  // namespace

void Console::fmWrite(int reg, int value) {
  reg &= 0xFF;
  value &= 0xFF;
  musicLink(*this, impl_->link).fmWrite(reg, value);
  logSound("fm " + std::to_string(reg) + " " + std::to_string(value));
}

bool Console::musicRequest(MusicRequest request) {
  logSound("request " + std::to_string(static_cast<int>(request)));
  return musicLink(*this, impl_->link).request(request);
}

bool Console::playSong(const std::string& song) {
  logSound("song " + song);
  impl_->flushRecords();
  return musicLink(*this, impl_->link).play(song);
}

void Console::logSound(const std::string& line) {
  Impl& im = *impl_;
  if (!im.sounds) return;
  std::fprintf(im.sounds.get(), "%s\n", line.c_str());
  std::fflush(im.sounds.get());
}

bool Console::soundLogEnabled() const { return static_cast<bool>(impl_->sounds); }

// ---- The end of a run --------------------------------------------------------------

void Console::finish(const std::string& stateText) {
  Impl& im = *impl_;
  im.finished = true;
  im.finishedState = stateText;
  im.flushRecords();
  if (!im.statePath.empty()) {
    std::ofstream out(im.statePath, std::ios::binary | std::ios::trunc);
    out << stateText;
    if (!out) std::cerr << "VEMAR_STATE: cannot write " << im.statePath << std::endl;
  }
  im.writeEndPicture();
}

// ---- The hand-off inside one process -------------------------------------------

void Console::Impl::handOverInProcess(const std::string& program,
                                      const std::vector<std::string>& args) {
  if (!takeHandOff) return;
  const KeyScript& script = keys.script();
  handOff = HandOff{program, args, script.present() ? script.position() : 0};
  keys.quit(QuitRequested::Why::HandedOff);
}

void Console::takeHandOff(bool take) { impl_->takeHandOff = take; }
const std::optional<Console::HandOff>& Console::handOff() const { return impl_->handOff; }
const std::string& Console::finishedState() const { return impl_->finishedState; }

void Console::echoToStdout(const std::string& line) {
  std::cout << line << '\n';
  std::cout.flush();
}

}  // namespace vemar
