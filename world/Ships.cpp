#include <algorithm>

#include "core/Direction.h"
#include "core/Game.h"
#include "core/MonsterKinds.h"
#include "core/Places.h"
#include "core/Tones.h"
#include "core/View.h"
#include "core/glyphs/GlyphTable.h"
#include "world/World.h"

namespace vemar {

namespace {

bool aboard(const Game& g) { return g.stat(frigateX) == kAboard; }

bool onWorldMap(int x, int y) { return x >= 0 && x <= 99 && y >= 0 && y <= 99; }

// The ship's commands address the world map, 100 squares wide. A square off
// the map is never written.
void writeWorldSquare(Game& g, int x, int y, int tile) {
  if (!onWorldMap(x, y)) return;
  g.map[static_cast<std::size_t>(y * 100 + x)] = static_cast<std::uint8_t>(tile);
}

// The cannon knows the nine roaming kinds; anything else counts as a Balron.
const MonsterKind& cannonTarget(int glyph) {
  for (int k = 0; k < 9; ++k) {
    if (MonsterKinds[k].glyph == glyph) return MonsterKinds[k];
  }
  return MonsterKinds[8];
}

// Land a man may stand on next to the square (x, y) of the round world map.
bool landBeside(Game& g, int x, int y) {
  static constexpr int kDx[4] = {0, 0, 1, -1};
  static constexpr int kDy[4] = {-1, 1, 0, 0};
  for (int d = 0; d < 4; ++d) {
    const int t = tileAtCopy(g, x + kDx[d], y + kDy[d]);
    if ((t >= kTrees && t <= kGrass) || (t >= kVillageEntrance && t <= kCobblestone)) return true;
  }
  return false;
}

}  // namespace

void boardFrigate(Game& g) {
  g.con.print("Board", End::Stay);
  if (g.standingTile != kFrigate) {
    g.con.newLine();
    g.con.print("- BOARD WHAT -");
    errorTone(g);
    return;
  }
  // Her berth becomes open water: from now on she is where the adventurer is.
  if (onWorldMap(g.stat(frigateX), g.stat(frigateY))) {
    writeWorldSquare(g, g.stat(frigateX), g.stat(frigateY), kWater);
  } else {
    writeWorldSquare(g, g.stat(posX), g.stat(posY), kWater);
  }
  g.stat(frigateX) = kAboard;
  g.con.print(" Frigate");
  g.glyphs.exchange(kAdventurer, kFrigate);
  g.standingTile = kWater;
}

void exitFrigate(Game& g) {
  g.con.print("X-it ", End::Stay);
  if (!aboard(g)) {
    g.con.newLine();
    g.con.print("- EXIT WHAT -");
    errorTone(g);
    return;
  }
  // A hired frigate goes back to her owner when she is left: out at sea that
  // would leave the adventurer in the water for good, so only by a shore.
  if (g.stat(frigateTenure) != 2 && !landBeside(g, g.stat(posX), g.stat(posY))) {
    g.con.newLine();
    g.con.print("- NO LAND NEAR -");
    errorTone(g);
    return;
  }
  g.con.print("Frigate");
  if (g.stat(frigateTenure) == 2) {
    // An owned frigate lies where she was left.
    g.stat(frigateX) = g.stat(posX);
    g.stat(frigateY) = g.stat(posY);
    writeWorldSquare(g, g.stat(posX), g.stat(posY), kFrigate);
    g.standingTile = kFrigate;
  } else {
    // A rented one goes back to her owner; the adventurer is left in the water.
    g.stat(frigateTenure) = 0;
    g.stat(frigateX) = -1;
    g.standingTile = kWater;
  }
  g.glyphs.exchange(kAdventurer, kFrigate);
}

void fireCannon(Game& g) {
  g.con.print("Fire ", End::Stay);
  if (!aboard(g)) {
    g.con.newLine();
    g.con.print("- FIRE WHAT -");
    errorTone(g);
    return;
  }
  g.con.print("cannon");

  int x = g.stat(posX);
  int y = g.stat(posY);
  Direction direction = Direction::None;
  askDirection(g, x, y, direction);
  if (direction == Direction::None) return;

  playTone(g, 120, 1, 30);
  playTone(g, 80, 1, 30);

  // The target is compared as aimed: a shot off the map's edge finds nobody.
  MonsterSlot* target = nullptr;
  for (int s = 0; s < kRoamingSlots; ++s) {
    MonsterSlot& m = g.monsters[static_cast<std::size_t>(s)];
    if (m.used() && m.x == x && m.y == y) {
      target = &m;
      break;
    }
  }
  if (target == nullptr) {
    g.con.print("- Missed -");
    return;
  }
  const MonsterKind& kind = cannonTarget(target->glyph);

  // The view cell next to the centre, in the direction fired.
  int cellX = kViewCentreX;
  int cellY = kViewCentreY;
  if (direction == Direction::East) cellX += 16;
  if (direction == Direction::West) cellX -= 16;
  if (direction == Direction::South) cellY += 8;
  if (direction == Direction::North) cellY -= 8;

  if (g.random(100) >= 80) {
    g.con.print("- Missed -");
  } else {
    drawViewGlyph(g, kHurtFlash, cellX, cellY, 4);
    g.con.print(std::string("- ") + kind.name + " hit -");
    playTone(g, 97, 3, 25);
    target->hits = static_cast<std::int16_t>(target->hits - g.random(75));
    if (target->hits < 0) {
      writeWorldSquare(g, x, y, target->underTile);
      g.con.print("-- KILLED --");
      target->x = -1;
      const int found = g.random(30);
      g.con.print("Gold:", End::Stay);
      g.con.printNumber(found);
      g.con.print(" Exp.", End::Stay);
      g.con.printNumber(kind.expValue, End::Line);
      g.stat(gold) = static_cast<std::int16_t>(std::min(g.stat(gold) + found, 30000));
      int exp = g.stat(experience) + kind.expValue;
      if (exp > 30000) exp = 32000;
      g.stat(experience) = static_cast<std::int16_t>(exp);
      showStatusValue(g, 33, 7, g.stat(experience));
      showStatusValue(g, 27, 10, g.stat(gold));
    }
  }
  // The target is shown again; a sunk monster stays in sight until the view
  // is next drawn.
  const int glyph = target->glyph;
  const int colour =
      (glyph >= 0 && glyph < kTileCodes) ? g.tileColours[static_cast<std::size_t>(glyph)] : 15;
  drawViewGlyph(g, glyph, cellX, cellY, colour);
}

}  // namespace vemar
