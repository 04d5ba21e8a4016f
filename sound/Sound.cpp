/*
 * Picks the song for each place and handles the music command. Place ids map to song names by
 * single values or ranges, and a place with no entry gets nullptr, for which playPlaceMusic starts
 * nothing.
 */
#include "sound/Sound.h"

#include "core/Game.h"
#include "core/SongRequests.h"
#include "core/Tones.h"
#include "core/console/Console.h"

namespace vemar {

const char* songOfPlace(int place) {
  if (place == kWorldMap) return "landmus";
  if (place == kCastleVemar) return "casmus";
  if (place == kCastleBramoch) return "cas2mus";
  if (place >= kTownRiverBend && place <= kTownBarrenSheol) return "towmus";
  if (place >= kVillageLudden && place <= kVillageDoeShameh) return "vilmus";
  if (isDungeon(place)) return "dunmus";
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
  // With quiet non-zero and music on, the song stops but musicOn stays set and nothing is printed;
  // switching on always prints "on" and starts the current place's song.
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
