#include "sound/Sound.h"

#include "core/Game.h"
#include "core/SongRequests.h"
#include "core/Tones.h"
#include "core/console/Console.h"

namespace vemar {

const char* songOfPlace(int place) {
  if (place == kWorldMap) return "landmus";
  if (place == 1) return "casmus";
  if (place == 2) return "cas2mus";
  if (place >= 3 && place <= 7) return "towmus";
  if (place >= 8 && place <= 10) return "vilmus";
  if (place >= 11 && place <= 15) return "dunmus";
  if (place == kSpiritWorld) return "haumus";
  if (place == kSiegeCastle) return "wiz";
  return nullptr;
}

void playPlaceMusic(Game& g) {
  if (const char* song = songOfPlace(g.currentPlace)) startSong(g.con, song);
}

void musicCommand(Game& g, int quiet) {
  if (g.stat(musicOption) == 0) {
    g.con.print("Music");
    g.con.print("- THOU HAST NOT CHOSEN THE MUSIC          OPTION -");
    playTone(g, 100, 1, 0);
    return;
  }
  if (quiet == 0) g.con.print("Music ", End::Stay);
  if (g.stat(musicOn) != 0) {
    if (quiet == 0) {
      g.stat(musicOn) = 0;
      g.con.print("off");
    }
    stopSong(g.con);
  } else {
    g.stat(musicOn) = 1;
    g.con.print("on");
    playPlaceMusic(g);
  }
}

}  // namespace vemar
