// The ten monster kinds, the garrison of the besieged castle, and the
// roaming monsters: where new ones appear and how each takes its step.
//
// A monster is no sprite: its glyph is written into the map where it
// stands, and its MonsterTable row remembers the square, its hit points and
// the TileCode its glyph covers. Every move writes that TileCode back and
// the glyph anew, so the map always shows the monsters where the table has
// them.
#include <cstdlib>

#include "combat/Combat.h"
#include "combat/CombatCommon.h"
#include "core/Places.h"

namespace vemar {

namespace {

bool isTown(int place) { return place >= 1 && place <= 10; }
bool isBelowGround(int place) { return place > 10; }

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
    if (g.map[static_cast<std::size_t>(i)] == 3) {
      x = i % 40;
      y = i / 40;
      return true;
    }
  }
  return false;
}

bool suitsPlace(int place, int tile) {
  if (place == kWorldMap) return tile < 4;  // trees, dungeon entrance, brush, grass
  if (isBelowGround(place)) return tile == 3;
  if (place == kSiegeCastle) return tile == 9;  // cobblestone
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
  // A Balron crosses water and fire but never another figure.
  if (glyph == 22) return tile < 10 || tile > 22;
  if (!isBelowGround(place)) {
    if (glyph == 21) return tile == 5;  // a Seamonster keeps to the water
    return tile < 4 || tile == 9;
  }
  return tile < 10 && tile != 5;
}

}  // namespace

// The kind number is the row number; it matters only when a new monster is
// placed. The two Wizards differ by glyph: 19 roams, 26 holds the castle.
const MonsterKind MonsterKinds[10] = {
    {"Thief", 30, 15, 12, 1},     {"Cleric", 60, 29, 13, 2},      {"Orc", 90, 43, 14, 3},
    {"Skeleton", 120, 57, 17, 4}, {"Devil", 150, 71, 18, 5},      {"Wizard", 150, 71, 19, 5},
    {"Dragon", 180, 86, 20, 6},   {"Seamonster", 180, 86, 21, 6}, {"Balron", 210, 100, 22, 7},
    {"Wizard", 500, 150, 26, 0},
};

const MonsterKind& kindByGlyph(int glyph) {
  for (const MonsterKind& kind : MonsterKinds) {
    if (kind.glyph == glyph) return kind;
  }
  // A glyph of no kind (a damaged slot): it fights as a Balron rather than
  // reading past the table.
  return MonsterKinds[8];
}

// Every soldier of the siege stands on cobblestone; the Wizard (slot 16)
// waits at (34, 88) and strikes whoever stands just north of him.
const MonsterSlot SiegeRoster[kMonsterSlots] = {
    {34, 85, 22, 210, 9, 0, 0}, {44, 69, 22, 210, 9, 0, 0}, {85, 66, 22, 210, 9, 0, 0},
    {17, 65, 22, 210, 9, 0, 0}, {49, 35, 22, 210, 9, 0, 0}, {23, 18, 20, 180, 9, 0, 0},
    {85, 18, 20, 180, 9, 0, 0}, {63, 25, 20, 180, 9, 0, 0}, {62, 55, 20, 180, 9, 0, 0},
    {39, 42, 18, 150, 9, 0, 0}, {42, 27, 18, 150, 9, 0, 0}, {62, 19, 17, 120, 9, 0, 0},
    {25, 22, 17, 120, 9, 0, 0}, {28, 41, 17, 120, 9, 0, 0}, {69, 33, 17, 120, 9, 0, 0},
    {14, 90, 18, 150, 9, 0, 0}, {34, 88, 26, 300, 9, 0, 0},
};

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
  if (isTown(place)) return;  // a town's rows are its townsfolk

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
  if (isBelowGround(place) && tile != 3) {
    if (!findGround(g, x, y)) return;
    tile = 3;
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
    if (!isTown(place)) {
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
