// The adventurer's side of a fight: the Attack command and the one blow
// routine it shares with the damage spells.
//
// A blow's power says what kind of blow it is: -1 a weapon blow whose
// direction is asked for and which may miss; any other negative value a
// weapon blow at a given square that never misses (below ground); 0 or more
// a fixed damage that never misses (spells); 121 the bolt, which draws its
// own picture, so the blow draws nothing in the view.
#include "combat/Combat.h"
#include "combat/CombatCommon.h"
#include "core/Direction.h"
#include "core/MonsterKinds.h"
#include "core/Places.h"
#include "core/Tones.h"
#include "core/View.h"

namespace vemar {

namespace {

constexpr int kAskedBlow = -1;
constexpr int kBolt = 121;
constexpr int kEmara = 9;

// The first slot in use standing exactly on (x, y). The square is compared
// as given, without wrapping: a blow west from column 0 aims at column -1
// and finds nobody, even with a monster at column 99.
int monsterOn(const Game& g, int x, int y) {
  for (int s = 0; s < kMonsterSlots; ++s) {
    const MonsterSlot& m = g.monsters[static_cast<std::size_t>(s)];
    if (m.used() && m.x == x && m.y == y) return s;
  }
  return -1;
}

// Every weapon but bare hands and Emara may break on a hit: the Dagger one
// time in 100, the Crossbow one in 800.
void wearWeapon(Game& g) {
  const int w = combat::weaponNumber(g);
  if (w == 0 || w == kEmara) return;
  if (g.random(100 * w) != 0) return;
  g.con.print("-- WEAPON DESTROYED --", End::Line);
  playTone(g, 120, 1, 78);
  playTone(g, 60, 1, 28);
  --g.stat(weaponCount + w);
  g.stat(readiedWeapon) = 0;
  showStatusValue(g, 30, 12, 0, upperCase(g.weaponNames[0]));
}

int blowDamage(Game& g, int blowPower) {
  // A weapon blow rolls with the weapon readied now: one that just broke
  // strikes as bare hands.
  int damage = blowPower < 0 ? g.random(5 * combat::weaponNumber(g) + 5) : blowPower;
  // Only Emara bites on the Wizard's soldiers.
  if (g.currentPlace == kSiegeCastle && g.stat(readiedWeapon) != kEmara) damage = 0;
  if (g.random(110) < g.stat(strength)) damage *= 2;
  return damage;
}

// The monster of slot `s` is dead: its square shows again what it covered,
// and the adventurer is paid. Returns false when it was the Wizard of the
// siege, whose death ends the quest and pays nothing.
bool kill(Game& g, int s, const MonsterKind& kind) {
  MonsterSlot& m = g.monsters[static_cast<std::size_t>(s)];
  combat::putTile(g, m.x, m.y, m.underTile);
  const bool siege = g.currentPlace == kSiegeCastle;
  if (siege && g.monsters[kWizardSlot].hits < 0) {
    g.currentPlace = kWizardKilled;
    g.con.print("-- WIZARD KILLED --", End::Line);
    return false;
  }
  g.con.print("-- KILLED --", End::Line);
  m.x = -1;

  const int goldFound = g.random(30);
  if (!siege) {
    g.con.print("Gold:", End::Stay);
    g.con.printNumber(goldFound, End::Stay);
    g.con.print(" ", End::Stay);
  }
  g.con.print("Exp.:", End::Stay);
  g.con.printNumber(kind.expValue, End::Line);

  if (!siege) {
    int purse = g.stat(gold) + goldFound;
    if (purse > 30000) purse = 30000;
    g.stat(gold) = static_cast<std::int16_t>(purse);
  }
  int exp = g.stat(experience) + kind.expValue;
  if (exp > 30000) exp = 32000;  // the game's own jump past its cap
  g.stat(experience) = static_cast<std::int16_t>(exp);
  showStatusValue(g, 33, 7, g.stat(experience));
  showStatusValue(g, 27, 10, g.stat(gold));
  return true;
}

}  // namespace

void attackCommand(Game& g) {
  g.con.print("Attack with ", End::Stay);
  g.con.print(g.weaponNames[static_cast<std::size_t>(combat::weaponNumber(g))], End::Line);
  const int place = g.currentPlace;
  Direction direction = Direction::None;
  if (place <= kWorldMap) {  // the world map and the besieged castle
    int x = -1;
    int y = -1;
    playerAttack(g, x, y, kAskedBlow, direction);
  } else if (isBelowGround(place)) {
    // Below ground the blow falls on the square ahead and never misses.
    int x = 0;
    int y = 0;
    combat::squareInFront(g, x, y, direction);
    playerAttack(g, x, y, -2, direction);
  } else {
    g.con.print("- NOT HERE -", End::Line);
    errorTone(g);
  }
}

void playerAttack(Game& g, int& x, int& y, int blowPower, Direction& direction) {
  if (blowPower == kAskedBlow) {
    x = g.stat(posX);
    y = g.stat(posY);
    askDirection(g, x, y, direction);
    if (direction == Direction::None) return;
  }
  playTone(g, 180, 1, 40);  // the swing
  playTone(g, 251, 1, 50);

  const int s = monsterOn(g, x, y);
  if (s < 0) {
    g.con.print("- Missed -", End::Line);
    return;
  }
  MonsterSlot& m = g.monsters[static_cast<std::size_t>(s)];
  const MonsterKind& kind = kindByGlyph(m.glyph);
  const int glyph = m.glyph;
  int cellX = 0;
  int cellY = 0;
  combat::viewCellOf(direction, cellX, cellY);

  const bool hit = blowPower != kAskedBlow || g.random(110) < g.stat(agility);
  if (hit) {
    if (blowPower != kBolt) drawViewGlyph(g, kHurtFlash, cellX, cellY, 4);
    g.con.print(std::string("- ") + kind.name + " hit -", End::Line);
    playTone(g, 97, 3, 25);
    wearWeapon(g);
    const int hits = m.hits - blowDamage(g, blowPower);
    m.hits = static_cast<std::int16_t>(hits < -32768 ? -32768 : hits);
    // A monster with 0 hit points still stands; it dies only below 0.
    if (m.hits < 0 && !kill(g, s, kind)) return;  // the red flash stays on the Wizard
  } else {
    g.con.print("- Missed -", End::Line);
  }
  // The monster's figure replaces the flash; a dead one stays on screen
  // until the next turn redraws the view from the map.
  if (blowPower != kBolt) drawViewGlyph(g, glyph, cellX, cellY, 15);
}

}  // namespace vemar
