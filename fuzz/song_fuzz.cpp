// Song files: whatever a file holds, the reader refuses it with its line and
// fault, never quoting raw bytes, or reads a song of bounded length whose
// notes lie inside it; the player then plays it on the FM chip.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "sound/FmChip.h"
#include "sound/Song.h"
#include "sound/SongPlayer.h"

using namespace vemar;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::bytesOf(data, size);
  std::string error;
  const auto song = parseSong(text, "fuzz.song", error);
  if (!song) {
    check(error.rfind("fuzz.song:", 0) == 0, "the fault names no line: " + error);
    check(fuzz::printableText(error), "the fault quotes raw bytes: " + error);
    return 0;
  }
  check(song->tempo > 0, "a song without a tempo");
  check(song->lengthTicks >= 0 && std::isfinite(song->seconds()) && song->seconds() <= 600.5,
        "a song longer than ten minutes");
  for (const SongVoice& v : song->voices) {
    for (const SongNote& n : v.notes) {
      check(n.startTick >= 0 && n.soundTicks >= 0 && n.startTick <= v.lengthTicks,
            "a note outside its voice");
      check(n.instrument >= 0 && n.instrument < static_cast<int>(song->instruments.size()),
            "a note of no instrument");
      check(n.volume >= 0 && n.volume <= 15, "a note of no loudness");
    }
  }

  // A moment of it and then some, stopped, and started again.
  FmChip chip(8000);
  SongPlayer player(chip);
  auto shared = std::make_shared<const Song>(*song);
  std::int16_t samples[400];
  for (int round = 0; round < 2; ++round) {
    player.start(shared);
    for (int i = 0; i < 10; ++i) player.render(samples, 400);
    player.stop();
    player.render(samples, 400);
  }
  return 0;
}
