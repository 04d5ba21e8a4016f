// The native programs' FM chip: AdPlug's emulation of the YM3812.
#include <adplug/emuopl.h>

#include "sound/OplEmulator.h"

namespace vemar {

namespace {

class AdplugOpl : public OplEmulator {
 public:
  explicit AdplugOpl(int sampleRate) : opl_(sampleRate, true, false) {}
  void reset() override { opl_.init(); }
  void write(int reg, int value) override { opl_.write(reg, value); }
  void render(std::int16_t* out, int samples) override { opl_.update(out, samples); }

 private:
  CEmuopl opl_;
};

}  // namespace

std::unique_ptr<OplEmulator> makeOplEmulator(int sampleRate) {
  return std::make_unique<AdplugOpl>(sampleRate);
}

}  // namespace vemar
