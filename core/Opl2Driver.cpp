#include "core/Opl2Driver.h"

#include "core/console/Console.h"

namespace vemar {

void Opl2Driver::loadTables() {
  fNumberTable_ = {343, 363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647};
}

void Opl2Driver::writeRegister(int reg, int value) {
  // The chip's settling time after the address and the data writes is the
  // emulator's business; each write is one complete pair.
  con_.fmWrite(reg & 0xFF, value & 0xFF);
}

void Opl2Driver::noteOn(int voice, int note) {
  if (note <= 0) {
    noteOff(voice);
    return;
  }
  if (voice < 0 || voice > 8) return;
  const int block = note / 12 - 1;
  const int f = fNumberTable_[static_cast<std::size_t>(note % 12)];
  writeRegister(0xA0 + voice, f & 0xFF);
  const int k = 0x20 | ((block * 4) & 0x1C) | ((f / 256) & 3);
  voiceKeyState_[static_cast<std::size_t>(voice)] = k;
  writeRegister(0xB0 + voice, k);
}

void Opl2Driver::noteOff(int voice) {
  if (voice < 0 || voice > 8) return;
  int& k = voiceKeyState_[static_cast<std::size_t>(voice)];
  k &= ~0x20;
  writeRegister(0xB0 + voice, k);
}

}  // namespace vemar
