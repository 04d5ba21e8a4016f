#include "sound/Sound.h"

#include <iostream>
#include <string>

#include "core/Game.h"
#include "core/console/Console.h"

namespace vemar {

namespace {
// The FM voice of the effects: 8, but 5 in the besieged castle.
int effectVoice(const Game& g) { return g.currentPlace == kSiegeCastle ? 5 : 8; }
}  // namespace

void playTone(Game& g, int frequency, int duration, int note) {
  const std::string triple =
      std::to_string(frequency) + " " + std::to_string(duration) + " " + std::to_string(note);
  if (g.stat(musicOn) != 0) {
    const int voice = effectVoice(g);
    g.con.logSound("tone " + triple + " fm " + std::to_string(voice));
    g.fm.noteOn(voice, note);  // a note of 0 or less only silences the voice
    g.con.waitClock(duration / 36.0);
    g.fm.noteOff(voice);
  } else {
    g.con.logSound("tone " + triple + " speaker");
    // The speaker tone sounds on while the game waits only half as long.
    g.con.speakerTone(frequency, duration);
    g.con.waitClock(duration / 36.0);
  }
}

void errorTone(Game& g) { playTone(g, 100, 1, 35); }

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

void startSong(Console& con, const std::string& song) {
  con.logSound("song " + song);
  // The player returns at once while the song plays on; the game does not
  // care whether it found its song, but the player says so on stderr.
  if (!con.runProgram(con.programDirectory() + "/roler", {song}))
    std::cerr << "vemar: the music player roler could not be started\n";
}

void stopSong(Console& con) { con.musicRequest(5); }

void closeMusic(Console& con) { con.musicRequest(0); }

}  // namespace vemar
