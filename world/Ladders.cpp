#include <algorithm>

#include "core/Game.h"
#include "core/Places.h"
#include "core/Tones.h"
#include "world/World.h"

namespace vemar {

namespace {

constexpr int kLevels = 10;
constexpr int kLevelBytes = 800;   // 20 rows of 40
constexpr int kBorderBytes = 160;  // rows 20..23: water nobody walks on

std::size_t levelStart(int level) { return static_cast<std::size_t>((level - 1) * kLevelBytes); }

std::size_t storeRow(int level, int slot) {
  return static_cast<std::size_t>(16 * (level - 1) + slot);
}

// The level being left goes back into the dungeon's image, its monsters
// into their store.
void storeLevel(Game& g, int level) {
  std::copy_n(g.map.begin(), kLevelBytes,
              g.dungeonImage.begin() + static_cast<std::ptrdiff_t>(levelStart(level)));
  for (int s = 0; s < kRoamingSlots; ++s) {
    const MonsterSlot& m = g.monsters[static_cast<std::size_t>(s)];
    auto& row = g.levelMonsterStore[storeRow(level, s)];
    for (int c = 0; c < 5; ++c) row[static_cast<std::size_t>(c)] = m.column(c);
  }
}

// The level arrived at comes out of the image, with the monsters it had.
void fetchLevel(Game& g, int level) {
  std::copy_n(g.dungeonImage.begin() + static_cast<std::ptrdiff_t>(levelStart(level)), kLevelBytes,
              g.map.begin());
  std::fill_n(g.map.begin() + kLevelBytes, kBorderBytes, std::uint8_t{kWater});
  std::fill(g.map.begin() + kLevelBytes + kBorderBytes, g.map.end(), std::uint8_t{kPastTheLevel});
  for (int s = 0; s < kRoamingSlots; ++s) {
    MonsterSlot& m = g.monsters[static_cast<std::size_t>(s)];
    const auto& row = g.levelMonsterStore[storeRow(level, s)];
    for (int c = 0; c < 5; ++c) m.column(c) = row[static_cast<std::size_t>(c)];
  }
}

}  // namespace

void klimbLadder(Game& g) {
  g.con.print("Klimb ladder ", End::Stay);
  const bool up = g.standingTile == kLadderUp;
  if (!isBelowGround(g.currentPlace) || (!up && g.standingTile != kLadderDown)) {
    g.con.newLine();
    g.con.print("- NO LADDER -");
    errorTone(g);
    return;
  }
  const int from = g.dungeonLevel;
  const int to = up ? from - 1 : from + 1;
  // No ladder leads above the first level or below the tenth.
  if (from < 1 || from > kLevels || to < 1 || to > kLevels) {
    g.con.newLine();
    g.con.print("- BLOCKED -");
    errorTone(g);
    return;
  }

  storeLevel(g, from);
  g.dungeonLevel = static_cast<std::int16_t>(to);
  g.con.print(up ? "up to level" : "down to level", End::Stay);
  g.con.printNumber(to, End::Line);
  // The ladders of two levels share their square.
  g.standingTile = up ? kLadderDown : kLadderUp;
  fetchLevel(g, to);
}

void exitDungeon(Game& g) {
  g.con.print("X-it dungeon");
  if (!isBelowGround(g.currentPlace) || g.standingTile != kExit) {
    g.con.print("- NO EXIT HERE -");
    errorTone(g);
    return;
  }
  leaveDungeon(g, true);
  g.currentPlace = kWorldMap;
}

}  // namespace vemar
