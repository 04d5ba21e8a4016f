#include "core/Tones.h"

#include <string>

#include "core/Game.h"
#include "core/console/Console.h"

namespace vemar {

namespace {
// The FM voice of the effects: 8, but 5 in the besieged castle.
int effectVoice(const Game& g) { return g.currentPlace == kSiegeCastle ? 5 : 8; }
}  // namespace

void playTone(Game& g, int frequency, int duration, int note) {
  // Words for the sound log only when there is one: tones come with every fight.
  const bool logged = g.con.soundLogEnabled();
  const std::string triple = logged ? std::to_string(frequency) + " " + std::to_string(duration) +
                                          " " + std::to_string(note)
                                    : std::string();
  if (g.stat(musicOn) != 0) {
    const int voice = effectVoice(g);
    if (logged) g.con.logSound("tone " + triple + " fm " + std::to_string(voice));
    g.fm.noteOn(voice, note);  // a note of 0 or less only silences the voice
    g.con.waitClock(duration / 36.0);
    g.fm.noteOff(voice);
  } else {
    if (logged) g.con.logSound("tone " + triple + " speaker");
    // The speaker tone sounds on while the game waits only half as long.
    g.con.speakerTone(frequency, duration);
    g.con.waitClock(duration / 36.0);
  }
}

void errorTone(Game& g) { playTone(g, 100, 1, 35); }

}  // namespace vemar
