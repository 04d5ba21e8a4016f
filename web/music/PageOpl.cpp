// The page's FM chip, as the song player's chip sees it: the YM3812
// emulation of the sound card (web/opl2/opl2.js), which lives in JavaScript
// beside this module on the audio thread and is reached through three
// imported functions.
#include <cstdint>

#include "sound/OplEmulator.h"

extern "C" {
__attribute__((import_module("env"), import_name("opl_write"))) void oplWrite(int reg, int val);
__attribute__((import_module("env"), import_name("opl_reset"))) void oplReset();
__attribute__((import_module("env"), import_name("opl_render"))) void oplRender(std::int16_t* buf,
                                                                                int samples);
}

namespace vemar {

namespace {

class PageOpl : public OplEmulator {
 public:
  void reset() override { oplReset(); }
  void write(int reg, int value) override { oplWrite(reg, value); }
  void render(std::int16_t* out, int samples) override { oplRender(out, samples); }
};

}  // namespace

// The page has one chip: the sample rate is the audio context's, set there.
std::unique_ptr<OplEmulator> makeOplEmulator(int) { return std::make_unique<PageOpl>(); }

}  // namespace vemar
