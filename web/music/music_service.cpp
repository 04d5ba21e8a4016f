// The page's music service: the game's own song player, run on the audio
// thread beside the page's FM chip, as the native music service runs it in
// its audio callback. The page asks it what the native service is asked
// (play a song, stop it, one register write for a sound effect) and takes
// the chip's samples from it block by block.
//
// It is built as a wasm module of its own, with no JavaScript glue: the
// audio thread can load nothing else. The chip's writes and samples go out
// to the page's chip (PageOpl.cpp).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/FmChip.h"
#include "sound/Song.h"
#include "sound/SongPlayer.h"

namespace {

struct Service {
  explicit Service(int rate) : chip(rate), player(chip) {}
  vemar::FmChip chip;
  vemar::SongPlayer player;
  std::vector<std::int16_t> block;
  std::string text;  // a song's source, written by the page
};

std::unique_ptr<Service> service;

}  // namespace

extern "C" {

// A fresh chip at `rate` samples a second.
__attribute__((export_name("music_start"))) void musicStart(int rate) {
  service = std::make_unique<Service>(rate);
}

// Room for a song's source of `bytes` bytes; the page writes it there.
__attribute__((export_name("music_text"))) char* musicText(int bytes) {
  service->text.assign(static_cast<std::size_t>(bytes), '\0');
  return service->text.data();
}

// Starts the song whose source lies in the text: 1, or 0 when it is no song.
__attribute__((export_name("music_play"))) int musicPlay() {
  std::string why;
  auto song = vemar::parseSong(service->text, "song", why);
  if (!song) return 0;
  service->player.start(std::make_shared<const vemar::Song>(std::move(*song)));
  return 1;
}

__attribute__((export_name("music_stop"))) void musicStop() { service->player.stop(); }

// One register write of the game's sound effects, between two blocks.
__attribute__((export_name("music_fm"))) void musicFm(int reg, int val) {
  service->chip.write(reg, val);
}

__attribute__((export_name("music_playing"))) int musicPlaying() {
  return service->player.playing() ? 1 : 0;
}

// The next `samples` samples of the chip with the song in them.
__attribute__((export_name("music_render"))) std::int16_t* musicRender(int samples) {
  service->block.resize(static_cast<std::size_t>(samples));
  service->player.render(service->block.data(), samples);
  return service->block.data();
}

}  // extern "C"
