#pragma once
// Puts an adventurer into any kind of place of the game, in memory, the way
// start-up and the place changes would, and types random keys at him: the
// rig of the soak and of the fuzzers that play the files they are given.
//
// Everything is read from the current folder, as the game reads it: a copy
// of the game folder, or a scratch folder a fuzzer has filled.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Game.h"

namespace vemar::rig {

// Where a run starts.
struct Placement {
  std::string name;  // "world", "sea", "castle-2", "dungeon-13-level-4", ...
  int place = 0;     // 0 the world map (also at sea), 1..16, or -1 the siege castle
  int level = 1;     // below ground: the level the adventurer stands on
  bool aboard = false;
  int x = -1, y = -1;  // on the world map: where he stands (-1: the default)
};

// Every kind of place the game has, from the files in the current folder:
// the world at three squares, at sea aboard a hired frigate, both castles,
// the five towns and three villages, each dungeon at its first, a middle and
// its deepest level that a ladder reaches, the spirit world and the siege.
std::vector<Placement> everyPlacement();

// How strong the adventurer is at the start of a run.
enum class Build { Fresh, Strong, Rich, Wounded };
Persona adventurer(Build build, bool music);

// The game as start-up leaves it just before the first place is loaded:
// glyphs from vemar.FNT (blank when it cannot be read), the screen and its
// frame, the tables, the adventurer.
void prepareGame(Game& g, const Persona& p);

// Loads the world map and from there the placement's place, as the Enter
// command, a spell or a ladder would. False when the placement cannot be
// reached (a level without a ladder); throws PlaceFileError on a bad file.
bool enterPlacement(Game& g, const Placement& at);

// Plays turns until the keys run out or the quit key; the quit key's way
// out is taken as the game takes it.
void playTurns(Game& g);

// A key script of `count` random keys, in the key-script language: arrows
// and commands, answers, numbers, spell words and keywords, long and
// garbled lines, Backspace, function keys, Esc typed with NumLock off,
// pauses. `typed` gets the number of keys it holds.
std::string randomKeys(std::uint64_t seed, int count, long& typed);
// One piece of a key script chosen by a byte (a fuzzer's way of typing).
std::string keysOfByte(std::uint8_t b);

// What is wrong with the game's state after a run, or "" when nothing:
// hit points above their maximum, the adventurer or a monster off the map
// of the current place, a place number that is none, a table index out of
// its table.
std::string endStateFault(const Game& g);

}  // namespace vemar::rig
