#pragma once
// Places, their maps and their town files.

#include <string>

#include "core/Game.h"

namespace vemar {

struct PlaceRow {
  int x, y;
  const char* name;
};
// PlaceTable rows 1..15 (row 0 unused).
extern const PlaceRow PlaceTable[16];

// The besieged castle's garrison, loaded into slots 0..16 on arrival there;
// slot 16 is the Wizard, who never moves.
extern const MonsterSlot SiegeRoster[kMonsterSlots];

struct DungeonStart {
  int x, y, facing;
};
// DungeonStartTable for the dungeons and the spirit world.
const DungeonStart& dungeonStart(int place);

// A place file failed to load: the message names the file and the fault.
struct PlaceFileError {
  std::string message;
};

bool isDungeonLayout(int place);  // below ground: 40 wide
int rowWidth(const Game& g);      // 100 or 40

// The cell (x, y) of the current place; x and y are folded in place first
// (below 0 gains 100, above 99 loses 100).
int tileAt(Game& g, int& x, int& y);
int tileAtCopy(Game& g, int x, int y);  // the same without writing back
void setTile(Game& g, int x, int y, int tile);

std::string placeFileName(int place, const char* extension);  // "place-1.dat"

// The whole of a place file from the data folder; throws PlaceFileError
// when it is missing.
std::string readPlaceFile(const std::string& name);
void loadPlaceTexts(Game& g);
void setupDungeon(Game& g);
void clearLevelMonsters(Game& g);
void restoreWorldState(Game& g);
// Out of a dungeon (or the spirit world) onto the world map: the world's
// roaming monsters come back when `monstersReturn`, the adventurer stands
// where he went down, and the surface pictures and colours return. The
// caller says where he goes next in currentPlace.
void leaveDungeon(Game& g, bool monstersReturn);
std::string unescapeCommas(std::string text);

// The .cit reading, apart from the game: parses an unscrambled town file
// into the arrival square, PlaceData, PlaceTexts and the 16 inhabitants.
struct TownFile {
  int arrivalX = 0, arrivalY = 0;
  std::array<std::int16_t, kPlaceDataCount> placeData{};
  std::array<std::string, kPlaceTextCount> placeTexts{};
  std::array<MonsterSlot, kRoamingSlots> inhabitants{};
};
// On a fault returns false with "line N: what is wrong".
bool parseTownFile(const std::string& text, TownFile& town, std::string& error);
inline constexpr int kCitScrambledBytes = 4200;
inline constexpr int kCitOffset = 0x5A;  // added to each of the first 4200 bytes
std::string scrambleCit(std::string plain);
std::string unscrambleCit(std::string stored);

}  // namespace vemar
