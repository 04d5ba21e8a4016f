#pragma once
// Single notes on the FM chip for the sound effects. The driver writes only
// the frequency (A0h..A8h) and key-on/block (B0h..B8h) registers: a voice
// sounds with whatever timbre the playing song left on it.

#include <array>
#include <cstdint>

namespace vemar {

class Console;

class Opl2Driver {
 public:
  explicit Opl2Driver(Console& con) : con_(con) {}

  void loadTables();                       // fills FNumberTable
  void writeRegister(int reg, int value);  // one address-then-data pair
  void noteOn(int voice, int note);        // note 0 or less: noteOff
  void noteOff(int voice);

  const std::array<std::uint16_t, 12>& fNumberTable() const { return fNumberTable_; }
  const std::array<int, 9>& voiceKeyState() const { return voiceKeyState_; }

 private:
  Console& con_;
  std::array<std::uint16_t, 12> fNumberTable_{};  // all zero until loadTables
  std::array<int, 9> voiceKeyState_{};
};

}  // namespace vemar
