#pragma once
// The YM3812 (OPL2) chip itself, as FmChip drives it: register writes in,
// samples out. Each platform brings its own emulation: the native programs
// AdPlug's, the page its own chip on the audio thread. FmChip, the song
// player and the sound effects above it are the same everywhere.

#include <cstdint>
#include <memory>

namespace vemar {

class OplEmulator {
 public:
  virtual ~OplEmulator() = default;
  // Every register cleared and every voice silent, as after power-up.
  virtual void reset() = 0;
  virtual void write(int reg, int value) = 0;  // both 0..255
  // The next `samples` samples of the chip's output, mono, 16-bit.
  virtual void render(std::int16_t* out, int samples) = 0;
};

// This platform's emulation, at `sampleRate` samples a second.
std::unique_ptr<OplEmulator> makeOplEmulator(int sampleRate);

}  // namespace vemar
