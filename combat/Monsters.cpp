// The roaming monsters: where new ones appear and how each takes its step.
//
// A monster is no sprite: its glyph is written into the map where it
// stands, and its MonsterTable row remembers the square, its hit points and
// the TileCode its glyph covers. Every move writes that TileCode back and
// the glyph anew, so the map always shows the monsters where the table has
// them.
#include <cstdlib>

#include "combat/Combat.h"
#include "combat/CombatCommon.h"
#include "core/MonsterKinds.h"
#include "core/Places.h"

namespace vemar {

namespace {

// Kind numbers for one new monster, drawn in the order the game draws them.
int chooseKind(Game& g) {
  const int place = g.currentPlace;
  int k = 0;
  if (place == kSiegeCastle) {
    k = g.random(8);
    if (k == 7) k = 8;
  } else if (!isBelowGround(place)) {
    // One more kind becomes possible every 5000 turns.
    k = g.random(static_cast<int>(g.persona.turnCount / 5000) + 1);
  } else if (place == kSpiritWorld) {
    k = g.random(8);
  } else {
    k = g.random(2 * g.dungeonLevel);
    if (k > 7) k = g.random(8);
  }
  // No Seamonster below ground: a Balron comes instead.
  if (isBelowGround(place) && k == 7) k = 8;
  return k;
}

// Below ground a monster that lands on no Ground walks on through the level
// in reading order to the first Ground square.
bool findGround(const Game& g, int& x, int& y) {
  for (int i = y * 40 + x; i <= 798; ++i) {
    if (g.map[static_cast<std::size_t>(i)] == kGround) {
      x = i % 40;
      y = i / 40;
      return true;
    }
  }
  return false;
}

bool suitsPlace(int place, int tile) {
  if (place == kWorldMap) return tile <= kGrass;  // trees, dungeon entrance, brush, grass
  if (isBelowGround(place)) return tile == kGround;
  if (place == kSiegeCastle) return tile == kCobblestone;
  return false;
}

// One step toward the adventurer on one axis; a step that would leave him
// more than 50 squares away goes the other way, across the seam.
void chase(int& c, int target) {
  if (c < target) {
    ++c;
    if (std::abs(c - target) > 50) c -= 2;
  } else if (target < c) {
    --c;
    if (std::abs(c - target) > 50) c += 2;
  }
}

bool mayEnter(int place, int glyph, int tile) {
  // A Balron crosses water and fire but never another figure (codes 10..22).
  if (glyph == kBalron) return tile < kAdventurer || tile > kBalron;
  if (!isBelowGround(place)) {
    if (glyph == kSeamonster) return tile == kWater;  // a Seamonster keeps to the water
    return tile <= kGrass || tile == kCobblestone;
  }
  return tile < kAdventurer && tile != kWater;
}

}  // namespace

void spawnMonster(Game& g) {
  int slot = -1;
  for (int s = 0; s < kRoamingSlots; ++s) {
    if (!g.monsters[static_cast<std::size_t>(s)].used()) {
      slot = s;
      break;
    }
  }
  if (slot < 0) return;
  const int place = g.currentPlace;
  if (isTownPlace(place)) return;  // a town's rows are its townsfolk

  int kind = chooseKind(g);
  int x = 0;
  int y = 0;
  if (!isBelowGround(place)) {
    x = g.random(100);
    y = g.random(100);
  } else {
    x = g.random(40);
    y = g.random(20);
  }
  if (kind > 8) kind = g.random(9);

  int tile = tileAt(g, x, y);
  if (isBelowGround(place) && tile != kGround) {
    if (!findGround(g, x, y)) return;
    tile = kGround;
  }
  if (!suitsPlace(place, tile)) return;

  const MonsterKind& k = MonsterKinds[kind];
  MonsterSlot& m = g.monsters[static_cast<std::size_t>(slot)];
  m.underTile = static_cast<std::int16_t>(tile);
  combat::putTile(g, x, y, k.glyph);
  m.hits = static_cast<std::int16_t>(place == kSiegeCastle ? k.maxHits : g.random(k.maxHits));
  m.x = static_cast<std::int16_t>(x);
  m.y = static_cast<std::int16_t>(y);
  m.glyph = static_cast<std::int16_t>(k.glyph);
  m.spare5 = 0;
  m.spare6 = 0;
}

void moveMonsters(Game& g) {
  const int place = g.currentPlace;
  const int px = g.stat(posX);
  const int py = g.stat(posY);
  for (int s = 0; s < kRoamingSlots; ++s) {
    MonsterSlot& m = g.monsters[static_cast<std::size_t>(s)];
    if (!m.used()) continue;
    if (!combat::onMap(m.x, m.y)) continue;  // a damaged row stays where it is
    int cx = m.x;
    int cy = m.y;
    if (!isTownPlace(place)) {
      chase(cx, px);
      chase(cy, py);
    } else {
      // Townsfolk stroll at random and never attack.
      cx += g.random(3) - 1;
      cy += g.random(3) - 1;
    }
    const int tile = tileAt(g, cx, cy);  // wraps cx and cy across the seam
    if (cx == px && cy == py) {
      // It reaches the adventurer: it attacks and stays where it is.
      g.pendingAttacks += static_cast<char>(m.glyph);
      continue;
    }
    if (!mayEnter(place, m.glyph, tile)) continue;
    combat::putTile(g, m.x, m.y, m.underTile);
    m.x = static_cast<std::int16_t>(cx);
    m.y = static_cast<std::int16_t>(cy);
    m.underTile = static_cast<std::int16_t>(tileAt(g, cx, cy));  // read after the write-back
    combat::putTile(g, cx, cy, m.glyph);
  }
}

}  // namespace vemar
