// fmtrace: the register writes the song player makes for one song, with
// the sample at which each falls, as the page's FM chip is to be fed them.
// It builds the game's song player and chip with a chip emulation that
// only writes the writes down.
//
//   fmtrace SONG.song OUT.log [RATE]
//
// The log is text: "rate R", then "init S" where the chip is reset and
// "w S REG VAL" for each write (S the output sample, REG and VAL 0..255),
// and "end S" after the last sample. The song is rendered as `roler
// --render` renders it: one pass, and a second more for a song that ends.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "sound/OplEmulator.h"
#include "sound/SongPlayer.h"

namespace {

// The one open log and the samples rendered so far (the chip is made inside
// the song renderer, so it finds its log here).
std::FILE* traceLog = nullptr;
long long traceSamples = 0;

// A chip that writes down what it is told and sounds nothing.
class TraceOpl : public vemar::OplEmulator {
 public:
  void reset() override { std::fprintf(traceLog, "init %lld\n", traceSamples); }
  void write(int reg, int value) override {
    std::fprintf(traceLog, "w %lld %d %d\n", traceSamples, reg & 0xFF, value & 0xFF);
  }
  void render(std::int16_t* out, int samples) override {
    for (int i = 0; i < samples; ++i) out[i] = 0;
    traceSamples += samples;
  }
};

}  // namespace

// The song player's chip is this trace wherever it is made.
std::unique_ptr<vemar::OplEmulator> vemar::makeOplEmulator(int) {
  return std::make_unique<TraceOpl>();
}

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: fmtrace SONG.song OUT.log [RATE]\n";
    return 2;
  }
  const int rate = argc == 4 ? std::atoi(argv[3]) : 44100;
  if (rate < 8000 || rate > 192000) {
    std::cerr << "fmtrace: the rate must lie within 8000..192000\n";
    return 2;
  }
  std::string why;
  const auto song = vemar::loadSongFile(argv[1], why);
  if (!song) {
    std::cerr << "fmtrace: " << why << "\n";
    return 1;
  }
  traceLog = std::fopen(argv[2], "w");
  if (!traceLog) {
    std::cerr << "fmtrace: " << argv[2] << ": cannot be written\n";
    return 1;
  }
  std::fprintf(traceLog, "rate %d\n", rate);
  // As the music player renders a song: a moment's song gets a second to fade.
  const auto samples = vemar::renderSong(*song, rate, song->loops ? 0.0 : 1.0);
  std::fprintf(traceLog, "end %zu\n", samples.size());
  const bool ok = std::fclose(traceLog) == 0;
  if (!ok) {
    std::cerr << "fmtrace: " << argv[2] << ": writing failed\n";
    return 1;
  }
  return 0;
}
