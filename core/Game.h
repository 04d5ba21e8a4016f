#pragma once
// The game object: every table of the running game in one place. Each
// operation of the game receives it, so a test can build a game in any state
// without touching files or globals.

#include <array>
#include <cstdint>
#include <string>

#include "core/Names.h"
#include "core/Opl2Driver.h"
#include "core/console/Console.h"
#include "core/glyphs/GlyphTable.h"

namespace vemar {

// The indices of PersonaStats, by their names.
enum Stat : int {
  posX = 0,
  posY = 1,
  hitPoints = 2,
  magicPoints = 3,
  food = 4,
  gold = 5,
  hitMaximum = 6,
  strength = 7,
  agility = 8,
  stamina = 9,
  wisdom = 10,
  readiedWeapon = 11,
  wornArmour = 12,
  weaponCount = 13,  // 13..22: how many of weapon 0..9
  armourCount = 23,  // 23..27: how many of armour 0..4
  experience = 28,
  frigateTenure = 29,
  spare30 = 30,
  keys = 31,
  hasSextant = 32,
  passageOpened = 33,
  clueStage = 34,
  musicOption = 35,
  musicOn = 36,
  frigateX = 37,
  frigateY = 38,
  spare39 = 39,
  facingOrLight = 40,
  hitMaxRaises = 41,
};
inline constexpr int kStatCount = 42;
// frigateX while the adventurer sails the frigate: she is where he is.
inline constexpr int kAboard = 255;
inline constexpr int kWeaponKinds = 10;
inline constexpr int kArmourKinds = 5;

// The save-file names of the stats, index by index (weaponCount and
// armourCount name the first of their runs).
const char* statName(int index);

using PersonaStats = std::array<std::int16_t, kStatCount>;

// One row of the MonsterTable: a monster, or in towns a walking townsperson.
struct MonsterSlot {
  std::int16_t x = -1;  // -1: the slot is free
  std::int16_t y = -1;
  std::int16_t glyph = 0;
  std::int16_t hits = 0;
  std::int16_t underTile = 0;
  std::int16_t spare5 = 0;
  std::int16_t spare6 = 0;

  bool used() const { return x != -1; }
  std::int16_t& column(int c);
  std::int16_t column(int c) const;
};
inline constexpr int kMonsterSlots = 17;  // 0..15 roam, 16 the siege castle's Wizard
inline constexpr int kRoamingSlots = 16;
inline constexpr int kWizardSlot = 16;
using MonsterTable = std::array<MonsterSlot, kMonsterSlots>;

// Everything saved in persona.dat.
struct Persona {
  PersonaStats stats{};
  std::string adventurerName;
  MonsterTable monsters{};  // slots 0..15 are saved; 16 is not
  std::int32_t turnCount = 0;
};

inline constexpr int kMapBytes = 10000;
using MapBuffer = std::array<std::uint8_t, kMapBytes>;

inline constexpr int kPlaceDataCount = 100;
inline constexpr int kPlaceTextCount = 53;
inline constexpr int kTileCodes = 56;

struct Game {
  explicit Game(Console& console) : con(console) {}

  Console& con;

  // The adventurer and what is saved with him.
  Persona persona;
  PersonaStats& stats = persona.stats;
  MonsterTable& monsters = persona.monsters;

  // Game state that lives only in memory.
  std::int16_t currentPlace = kWorldMap;
  std::int16_t standingTile = 0;
  std::int16_t priorTile = 0;
  std::string placeName;
  std::string pendingAttacks;
  std::int16_t savedWorldX = 0;
  std::int16_t savedWorldY = 0;
  std::int16_t enterTarget = 0;
  std::int16_t dungeonLevel = 1;

  // The current place.
  MapBuffer map{};
  MapBuffer dungeonImage{};
  std::array<MonsterSlot, kRoamingSlots> parkedMonsters{};
  // The place whose map is in memory (the last one loaded).
  std::int16_t loadedPlace = kWorldMap;
  std::array<std::array<std::int16_t, 5>, 160> levelMonsterStore{};
  std::array<std::int16_t, kPlaceDataCount> placeData{};
  std::array<std::string, kPlaceTextCount> placeTexts{};

  // Pictures and their colours.
  GlyphTable glyphs;
  std::array<std::uint8_t, kTileCodes> tileColours{};

  // Names of the arms.
  std::array<std::string, kWeaponKinds> weaponNames;
  std::array<std::string, kArmourKinds> armourNames;

  // The FM voice driver of the sound effects.
  Opl2Driver fm{con};

  // Set when the adventurer has died or the quest is over: the game then
  // only waits for the quit key.
  bool frozen = false;
  // Set by loadPlace: the command that loaded a place skips its endTurn and
  // the loop starts the new place's first turn.
  bool placeJustLoaded = false;

  std::int16_t& stat(int index) { return stats[static_cast<std::size_t>(index)]; }
  std::int16_t stat(int index) const { return stats[static_cast<std::size_t>(index)]; }
  Random& rng() { return con.random(); }
  int random(int n) { return con.random().below(n); }
};

}  // namespace vemar
