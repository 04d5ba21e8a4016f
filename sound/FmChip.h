#pragma once
// The emulated OPL2 FM chip the songs and the game's sound effects share.
// It drives the platform's emulation of the YM3812 (OplEmulator) and
// remembers what was written, so that a key can be released at its own pitch.

#include <array>
#include <cstdint>
#include <memory>

#include "sound/OplEmulator.h"
#include "sound/Song.h"

namespace vemar {

class FmChip {
 public:
  // The platform's emulation at `sampleRate`, or the one given.
  explicit FmChip(int sampleRate);
  FmChip(int sampleRate, std::unique_ptr<OplEmulator> emulation);
  ~FmChip();
  FmChip(const FmChip&) = delete;
  FmChip& operator=(const FmChip&) = delete;

  // A fresh chip: every register cleared, wave shapes enabled and a plain
  // timbre on every voice, so that a note is never soundless.
  void reset();
  void write(int reg, int value);  // low 8 bits of each
  int reg(int r) const { return regs_[static_cast<std::size_t>(r & 0xFF)]; }

  // The timbre of a voice at a loudness 0..15 (15 as the instrument says).
  void setInstrument(int voice, const Instrument& ins, int volume);
  void keyOn(int voice, int pitch);  // pitch 60 is middle C
  void glide(int voice, int pitch);  // a new pitch without a new attack
  void keyOff(int voice);
  bool keyed(int voice) const {
    return (regs_[0xB0 + static_cast<std::size_t>(voice)] & 0x20) != 0;
  }

  void render(std::int16_t* out, int samples);
  int sampleRate() const { return rate_; }

  // The F-number and block that sound `pitch` most exactly.
  static std::pair<int, int> frequencyBits(int pitch);
  // The frequency the chip makes of an F-number in a block.
  static double frequencyOf(int fNumber, int block);

 private:
  void setPitch(int voice, int pitch, bool key);

  int rate_;
  std::unique_ptr<OplEmulator> opl_;
  std::array<std::uint8_t, 256> regs_{};
};

// The plain timbre every voice holds on a fresh chip.
const Instrument& plainTimbre();

}  // namespace vemar
