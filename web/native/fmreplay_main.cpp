// fmreplay: plays a register log of fmtrace on the native game's chip
// emulation (AdPlug's) and writes the result as a WAV file.
//
//   fmreplay IN.log OUT.wav
//
// A log of a whole song gives the same samples as `roler --render`, which
// shows that the log holds every write the song player made.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "sound/OplEmulator.h"
#include "sound/SongPlayer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fmreplay IN.log OUT.wav\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "fmreplay: " << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::string line, word;
  int rate = 0;
  std::getline(in, line);
  std::istringstream head(line);
  if (!(head >> word >> rate) || word != "rate" || rate < 8000 || rate > 192000) {
    std::cerr << "fmreplay: " << argv[1] << ":1: no rate\n";
    return 1;
  }
  const auto chip = vemar::makeOplEmulator(rate);
  std::vector<std::int16_t> samples;
  long long at = 0;
  auto renderTo = [&](long long until) {
    if (until <= at) return;
    const std::size_t from = samples.size();
    samples.resize(from + static_cast<std::size_t>(until - at));
    chip->render(samples.data() + from, static_cast<int>(until - at));
    at = until;
  };
  for (int number = 2; std::getline(in, line); ++number) {
    std::istringstream fields(line);
    long long when = 0;
    int reg = 0, val = 0;
    if (!(fields >> word >> when) || when < at || when > 100000000) {
      std::cerr << "fmreplay: " << argv[1] << ":" << number << ": no time, or one that goes back\n";
      return 1;
    }
    renderTo(when);
    if (word == "w" && fields >> reg >> val) {
      chip->write(reg & 0xFF, val & 0xFF);
    } else if (word == "init") {
      chip->reset();
    } else if (word != "end") {
      std::cerr << "fmreplay: " << argv[1] << ":" << number << ": what is " << line << "\n";
      return 1;
    }
  }
  std::string why;
  if (!vemar::writeWav(argv[2], samples, rate, why)) {
    std::cerr << "fmreplay: " << why << "\n";
    return 1;
  }
  return 0;
}
