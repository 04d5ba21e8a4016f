#include "sound/FmChip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vemar {

namespace {
// The chip's master clock divided down: the frequency unit of the F-numbers.
constexpr double kChipRate = 49716.0;
// Where the two operators of each voice sit among the operator registers.
constexpr std::array<int, kVoices> kOperatorOffset = {0, 1, 2, 8, 9, 10, 16, 17, 18};
}  // namespace

const Instrument& plainTimbre() {
  // A clear, slightly reedy held tone that stops soon after its key is let go.
  static const Instrument plain{"plain",
                                {0x21, 0x1A, 0xF2, 0x05, 0x00,  //
                                 0x21, 0x00, 0xF2, 0x08, 0x00,  //
                                 0x06}};
  return plain;
}

FmChip::FmChip(int sampleRate) : FmChip(sampleRate, makeOplEmulator(sampleRate)) {}

FmChip::FmChip(int sampleRate, std::unique_ptr<OplEmulator> emulation)
    : rate_(sampleRate), opl_(std::move(emulation)) {
  reset();
}

FmChip::~FmChip() = default;

void FmChip::reset() {
  opl_->reset();
  regs_.fill(0);
  write(0x01, 0x20);  // let the voices choose their wave shapes
  write(0x08, 0x00);
  write(0xBD, 0x00);  // nine melodic voices, no rhythm section
  for (int v = 0; v < kVoices; ++v) setInstrument(v, plainTimbre(), 15);
}

void FmChip::write(int reg, int value) {
  reg &= 0xFF;
  value &= 0xFF;
  regs_[static_cast<std::size_t>(reg)] = static_cast<std::uint8_t>(value);
  opl_->write(reg, value);
}

void FmChip::setInstrument(int voice, const Instrument& ins, int volume) {
  if (voice < 0 || voice >= kVoices) return;
  const int op = kOperatorOffset[static_cast<std::size_t>(voice)];
  const auto& b = ins.bytes;
  const int quieter = (15 - std::clamp(volume, 0, 15)) * 2;
  auto level = [&](int byte, bool scaled) {
    if (!scaled) return byte;
    return (byte & 0xC0) | std::min(63, (byte & 0x3F) + quieter);
  };
  const bool additive = (b[10] & 1) != 0;  // both operators are heard
  write(0x20 + op, b[0]);
  write(0x40 + op, level(b[1], additive));
  write(0x60 + op, b[2]);
  write(0x80 + op, b[3]);
  write(0xE0 + op, b[4]);
  write(0x23 + op, b[5]);
  write(0x43 + op, level(b[6], true));
  write(0x63 + op, b[7]);
  write(0x83 + op, b[8]);
  write(0xE3 + op, b[9]);
  write(0xC0 + voice, b[10]);
}

std::pair<int, int> FmChip::frequencyBits(int pitch) {
  const double f = pitchFrequency(pitch);
  for (int block = 0; block < 8; ++block) {
    const long fn = std::lround(f * std::pow(2.0, 20 - block) / kChipRate);
    if (fn <= 1023) return {static_cast<int>(fn), block};
  }
  return {1023, 7};
}

double FmChip::frequencyOf(int fNumber, int block) {
  return fNumber * kChipRate / std::pow(2.0, 20 - block);
}

void FmChip::setPitch(int voice, int pitch, bool key) {
  const auto [fn, block] = frequencyBits(pitch);
  write(0xA0 + voice, fn & 0xFF);
  write(0xB0 + voice, (key ? 0x20 : 0) | (block << 2) | ((fn >> 8) & 3));
}

void FmChip::keyOn(int voice, int pitch) {
  if (voice < 0 || voice >= kVoices) return;
  // A key still down is let go first, so the note starts with its attack.
  if (keyed(voice)) keyOff(voice);
  setPitch(voice, pitch, true);
}

void FmChip::glide(int voice, int pitch) {
  if (voice < 0 || voice >= kVoices) return;
  setPitch(voice, pitch, true);
}

void FmChip::keyOff(int voice) {
  if (voice < 0 || voice >= kVoices) return;
  write(0xB0 + voice, reg(0xB0 + voice) & ~0x20);
}

void FmChip::render(std::int16_t* out, int samples) {
  if (samples > 0) opl_->render(out, samples);
}

}  // namespace vemar
