// Magic: the C command reads a spell word, weighs the magic points and the
// place, plays the fanfare and works the spell.
//
// A spell's cost is taken in one of three ways. "First": the points are
// weighed, taken, and only then is the place tested, so a spell cast in the
// wrong place still costs them. "After the direction" (the directed blows):
// the points are weighed, the place is tested for free, the direction is
// asked, and the cost is taken before the answer is looked at, so a refused
// direction costs the points. The rest cost nothing, except ALETHEIA, which
// always takes every point.
#include "combat/Combat.h"
#include "combat/CombatCommon.h"
#include "core/Death.h"
#include "core/Direction.h"
#include "core/Places.h"
#include "core/Tones.h"
#include "core/View.h"
#include "sound/Sound.h"

namespace vemar {

namespace {

enum class Spell {
  Eido,
  Zoe,
  DagAcron,
  Therapeno,
  Thanatos,
  Raah,
  Sequitu,
  Aletheia,
  Badal,
  Horatos,
  Sphazo,
  Haelan,
  ShalabThanatos,
  Maveth,
  Yashab,
  Anastasis,
  Emeth,
  Nashab,
};

enum class Cost { None, First, AfterDirection, All };

struct SpellRow {
  const char* word;
  Spell spell;
  Cost costWay;
  int cost;
  int frequency, note, notes;  // the fanfare
};

// Looked up in this order.
constexpr SpellRow kSpells[] = {
    {"EIDO", Spell::Eido, Cost::First, 15, 300, 30, 15},
    {"ZOE", Spell::Zoe, Cost::None, 0, 300, 31, 10},
    {"DAG ACRON", Spell::DagAcron, Cost::None, 0, 301, 32, 11},
    {"THERAPENO", Spell::Therapeno, Cost::First, 20, 305, 33, 18},
    {"THANATOS", Spell::Thanatos, Cost::AfterDirection, 15, 315, 34, 20},
    {"RAAH", Spell::Raah, Cost::First, 25, 320, 35, 15},
    {"SEQUITU", Spell::Sequitu, Cost::First, 35, 325, 36, 20},
    {"ALETHEIA", Spell::Aletheia, Cost::All, 0, 400, 50, 50},
    {"BADAL", Spell::Badal, Cost::First, 40, 330, 37, 32},
    {"HORATOS", Spell::Horatos, Cost::First, 30, 325, 35, 18},
    {"SPHAZO", Spell::Sphazo, Cost::AfterDirection, 30, 330, 38, 25},
    {"HAELAN", Spell::Haelan, Cost::First, 30, 310, 36, 29},
    {"SHALAB THANATOS", Spell::ShalabThanatos, Cost::AfterDirection, 45, 335, 42, 30},
    {"MAVETH", Spell::Maveth, Cost::None, 0, 311, 37, 40},
    {"YASHAB", Spell::Yashab, Cost::First, 40, 301, 32, 26},
    {"ANASTASIS", Spell::Anastasis, Cost::None, 0, 314, 39, 40},
    {"EMETH", Spell::Emeth, Cost::First, 99, 350, 60, 46},
    {"NASHAB", Spell::Nashab, Cost::First, 80, 344, 50, 40},
};

bool inTown(const Game& g) { return isTownPlace(g.currentPlace); }
bool standsOn(const Game& g, int x, int y) {
  return g.currentPlace == kWorldMap && g.stat(posX) == x && g.stat(posY) == y;
}

// Where each spell works.
bool worksHere(const Game& g, Spell spell) {
  const int place = g.currentPlace;
  switch (spell) {
    case Spell::Eido:
      return !isBelowGround(place);
    case Spell::Zoe:
      return place == kVillageLudden && g.stat(agility) <= 59;
    case Spell::DagAcron:
      return standsOn(g, 23, 43);
    case Spell::Therapeno:
    case Spell::Haelan:
    case Spell::Aletheia:
    case Spell::Maveth:
      return true;  // MAVETH kills where it does not work
    case Spell::Thanatos:
    case Spell::Sphazo:
      return !inTown(g);
    case Spell::Raah:
      return isDungeon(place);
    case Spell::Sequitu:
      return isBelowGround(place);
    case Spell::Badal:
      return place == kWorldMap;
    case Spell::Horatos:
      return place == kVillageCoel;
    case Spell::ShalabThanatos:
      return !inTown(g) && place != kSiegeCastle;
    case Spell::Yashab:
      return standsOn(g, 19, 42);
    case Spell::Anastasis:
      return place == kSpiritWorld;
    case Spell::Emeth:
      return place == kCastleBramoch;
    case Spell::Nashab:
      return place == kWorldMap || isBelowGround(place);
  }
  return false;
}

void noEffect(Game& g) {
  g.con.print("- NO EFFECT -", End::Line);
  errorTone(g);
  g.stat(magicPoints) = 0;
  showStatusValue(g, 35, 6, 0);
}

void failed(Game& g) {
  g.con.print("- FAILED -", End::Line);
  errorTone(g);
}

void heal(Game& g, int most) {
  int hp = g.stat(hitPoints) + g.random(most);
  if (hp > g.stat(hitMaximum)) hp = g.stat(hitMaximum);
  g.stat(hitPoints) = static_cast<std::int16_t>(hp);
  showStatusValue(g, 33, 5, g.stat(hitPoints));
}

// The direction of a directed spell: asked on the surface, the facing below
// ground. (x, y) is the square next to the adventurer that way.
void spellDirection(Game& g, int& x, int& y, Direction& direction) {
  if (isBelowGround(g.currentPlace)) {
    combat::squareInFront(g, x, y, direction);
  } else {
    x = g.stat(posX);
    y = g.stat(posY);
    askDirection(g, x, y, direction);
  }
}

// Takes the cost of a directed spell; false (and "- FAILED -") when the
// direction was refused.
bool payForDirection(Game& g, const SpellRow& row, Direction direction) {
  g.stat(magicPoints) = static_cast<std::int16_t>(g.stat(magicPoints) - row.cost);
  if (direction == Direction::None) {
    failed(g);
    return false;
  }
  return true;
}

// SHALAB THANATOS: a bolt reaching three squares north or south, four east
// or west, stopping at the first figure, door or wall in its way.
void bolt(Game& g, Direction direction) {
  int stepX = 0;
  int stepY = 0;
  int reach = 0;
  if (direction == Direction::North) {
    stepY = -1;
    reach = 3;
  }
  if (direction == Direction::South) {
    stepY = 1;
    reach = 3;
  }
  if (direction == Direction::East) {
    stepX = 1;
    reach = 4;
  }
  if (direction == Direction::West) {
    stepX = -1;
    reach = 4;
  }
  int stop = 0;
  int tile = 0;
  for (int k = 1; k <= reach; ++k) {
    int x = g.stat(posX) + k * stepX;
    int y = g.stat(posY) + k * stepY;
    tile = tileAt(g, x, y);
    if (tile > kPerson) {
      stop = k;
      break;
    }
  }
  if (stop == 0 || tile == kWall) {
    g.con.print("- Missed -", End::Line);
    return;
  }
  const int ox = stop * stepX;
  const int oy = stop * stepY;
  g.con.line(80, 63, 80 + 16 * ox, 63 + 16 * oy, 4);
  g.con.setPixel(0, 0, 0);
  drawViewGlyph(g, kHurtFlash, kViewCentreX + 16 * ox, kViewCentreY + 8 * oy, 4);
  // The square is named unwrapped, as every blow names it.
  int x = g.stat(posX) + ox;
  int y = g.stat(posY) + oy;
  playerAttack(g, x, y, 121, direction);
}

// NASHAB: every roaming monster flashes red in the map, then is gone,
// without a coin or a point of experience.
void massDestruction(Game& g) {
  for (int s = 0; s < kRoamingSlots; ++s) {
    const MonsterSlot& m = g.monsters[static_cast<std::size_t>(s)];
    if (m.used()) combat::putTile(g, m.x, m.y, kHurtFlash);
  }
  drawView(g);
  playTone(g, 97, 3, 25);
  for (int s = 0; s < kRoamingSlots; ++s) {
    MonsterSlot& m = g.monsters[static_cast<std::size_t>(s)];
    if (!m.used()) continue;
    combat::putTile(g, m.x, m.y, m.underTile);
    m.x = -1;
  }
}

void maveth(Game& g) {
  hurtFlash(g, 97, 3, 25);
  if (!standsOn(g, 18, 38)) {
    g.stat(hitPoints) = -1;
    adventurerDeath(g);
    return;
  }
  // The passage to the spirit world: the adventurer dies to the living.
  g.currentPlace = kToSpiritWorld;
  blankView(g);
  g.con.clearTextWindow();
  g.con.mapPalette(8, 0);
  g.con.print(upperCase(g.persona.adventurerName) + " IS DEAD", End::Line);
  g.con.sleepSeconds(1);
}

void work(Game& g, Spell spell) {
  switch (spell) {
    case Spell::Therapeno:
      heal(g, 50);
      break;
    case Spell::Haelan:
      heal(g, 100);
      break;
    case Spell::Eido:
      surfaceMapDisplay(g);
      break;
    case Spell::Raah:
      dungeonMapDisplay(g);
      break;
    case Spell::Zoe:
      g.stat(agility) = 60;
      g.con.print("- THOU ART RAISED -", End::Line);
      break;
    case Spell::DagAcron:
      // Beside the entrance of Ludden at (99, 2), across the seam.
      g.stat(posX) = 0;
      g.stat(posY) = 2;
      break;
    case Spell::Yashab:
      g.stat(posY) = 40;
      break;
    case Spell::Badal:
      setTile(g, 82, 61, kGrass);
      drawView(g);
      g.stat(passageOpened) = 1;
      break;
    case Spell::Horatos:
      g.stat(facingOrLight) = 255;
      break;
    case Spell::Sequitu:
      // Out of the land of the dead the grey comes back, as when rising;
      // else every dungeon's walls and ground would stay black.
      if (g.currentPlace == kSpiritWorld) g.con.restorePalette();
      drawViewGlyph(g, g.standingTile, kViewCentreX, kViewCentreY, tileColour(g, g.standingTile));
      // He goes as by the exit, with the X command's word.
      g.standingTile = kExit;
      g.con.print("X-it dungeon");
      leaveDungeon(g, true);
      g.currentPlace = kToWorldMap;
      break;
    case Spell::Anastasis:
      g.currentPlace = kToYashabSquare;
      blankView(g);
      g.con.restorePalette();
      g.con.print("Returning to the Living World", End::Line);
      leaveDungeon(g, false);  // the spirit world's rows stay
      break;
    case Spell::Emeth:
      if (g.stat(musicOn) == 1) musicCommand(g, 1);
      for (int colour = 4; colour <= 15; ++colour) g.con.floodFill(8, 8, colour, 3);
      g.con.floodFill(8, 8, 0, 3);
      g.currentPlace = kToSiegeCastle;
      break;
    case Spell::Nashab:
      massDestruction(g);
      break;
    case Spell::Aletheia:
      g.stat(clueStage) = 255;
      break;
    case Spell::Maveth:
      maveth(g);
      break;
    case Spell::Thanatos:
    case Spell::Sphazo:
    case Spell::ShalabThanatos:
      break;  // worked by castSpell, which knows the direction
  }
}

}  // namespace

void spellFanfare(Game& g, int frequency, int note, int count) {
  for (int i = 0; i < count; ++i) {
    const int f = g.random(10) * 50 + 400;
    const int n = g.random(50) + 55;
    playTone(g, f, 1, n);
  }
  g.con.setBackground(15);
  playTone(g, frequency, 18, note);
  g.con.setBackground(0);
}

void castSpell(Game& g) {
  const std::string word = upperCase(g.con.inputLine("SPELL - "));
  const SpellRow* row = nullptr;
  for (const SpellRow& r : kSpells) {
    if (word == r.word) {
      row = &r;
      break;
    }
  }
  if (row == nullptr) {
    if (word.empty()) {
      g.con.print("- NOTHING HAPPENS -", End::Line);
      errorTone(g);
    } else {
      g.con.print("- NO EFFECT -", End::Line);
      g.stat(magicPoints) = 0;
      errorTone(g);
    }
    return;
  }

  const auto fanfare = [&] { spellFanfare(g, row->frequency, row->note, row->notes); };
  switch (row->costWay) {
    case Cost::All:
      g.stat(magicPoints) = 0;
      if (g.stat(clueStage) != 1) {
        noEffect(g);
        return;
      }
      break;
    case Cost::First:
      if (g.stat(magicPoints) < row->cost) {
        noEffect(g);
        return;
      }
      g.stat(magicPoints) = static_cast<std::int16_t>(g.stat(magicPoints) - row->cost);
      break;
    case Cost::AfterDirection:
      if (g.stat(magicPoints) < row->cost) {
        noEffect(g);
        return;
      }
      break;
    case Cost::None:
      break;
  }
  if (!worksHere(g, row->spell)) {
    failed(g);
    return;
  }

  if (row->costWay == Cost::AfterDirection) {
    int x = 0;
    int y = 0;
    Direction direction = Direction::None;
    spellDirection(g, x, y, direction);
    if (!payForDirection(g, *row, direction)) return;
    fanfare();
    if (row->spell == Spell::ShalabThanatos) {
      bolt(g, direction);
    } else {
      playerAttack(g, x, y, row->spell == Spell::Thanatos ? 120 : 240, direction);
    }
    return;
  }
  fanfare();
  work(g, row->spell);
}

}  // namespace vemar
