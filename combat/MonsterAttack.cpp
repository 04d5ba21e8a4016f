// The monsters' side of a fight: the attacks gathered while they move and
// while the view is drawn, resolved one by one against the adventurer's
// agility, strength and armour.
#include "combat/Combat.h"
#include "combat/CombatCommon.h"
#include "core/Death.h"
#include "core/MonsterKinds.h"
#include "core/Tones.h"
#include "core/View.h"

namespace vemar {

namespace {

constexpr char kMagical = '*';

// The Wizard of the besieged castle stands at (34, 88) and strikes the
// three squares north of him.
bool beforeTheWizard(const Game& g) {
  return g.currentPlace == kSiegeCastle && g.stat(posY) == 87 && g.stat(posX) >= 33 &&
         g.stat(posX) <= 35;
}

void announceOrdinary(Game& g, const MonsterKind& kind) {
  g.con.print(kind.name, End::Stay);
  g.con.print(" attack ", End::Stay);
  playTone(g, 240, 1, 45);
  playTone(g, 169, 1, 40);
}

void announceMagical(Game& g, const MonsterKind& kind, int glyph) {
  g.con.print(kind.name, End::Stay);
  g.con.print(" magical attack ", End::Stay);
  const bool balron = glyph == kBalron;
  for (int i = 0; i < (balron ? 15 : 10); ++i) {
    const int frequency = g.random(10) * 50 + 400;
    const int note = g.random(50) + 55;
    playTone(g, frequency, 1, note);
  }
  g.con.setBackground(g.random(15) + 1);
  if (balron) {
    playTone(g, 311, 18, 37);
  } else {
    playTone(g, 301, 18, 32);
  }
  g.con.setBackground(0);
}

// A blow that lands: armour may give way, then the defence roll is taken
// from the damage roll and whatever is left comes off the hit points.
void takeHit(Game& g, const MonsterKind& kind) {
  g.con.print("-- HIT --", End::Line);
  hurtFlash(g, 97, 3, 25);

  const int worn = combat::armourNumber(g);
  if (worn != 0 && g.random(100 * worn) == 0) {
    g.con.print("-- ARMOUR DESTROYED --", End::Line);
    playTone(g, 120, 1, 78);
    playTone(g, 60, 1, 28);
    --g.stat(armourCount + worn);
    g.stat(wornArmour) = 0;
    showStatusValue(g, 30, 13, 0, upperCase(g.armourNames[0]));
  }

  const int armour = combat::armourNumber(g);
  int defence = 5 * armour + 5;
  // In the siege castle the Wizard's spell turns metal against its wearer:
  // only bare skin protects.
  if (g.currentPlace == kSiegeCastle) defence = armour == 0 ? 25 : 0;
  if (g.random(110) < g.stat(strength)) defence *= 2;
  defence = g.random(defence);

  const int damage = g.random(kind.power) - defence;
  if (damage > 0) g.stat(hitPoints) = static_cast<std::int16_t>(g.stat(hitPoints) - damage);
  showStatusValue(g, 33, 5, g.stat(hitPoints));
  adventurerDeath(g);
}

}  // namespace

void resolveAttacks(Game& g) {
  // The queue as the view left it; a "*" at its very end has no attacker.
  const std::string queue = g.pendingAttacks;
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const bool magical = queue[i] == kMagical;
    if (magical) {
      ++i;
      if (i >= queue.size()) break;  // a "*" with nothing after it
    }
    const int glyph = static_cast<unsigned char>(queue[i]);
    const MonsterKind& kind = kindByGlyph(glyph);
    if (magical) {
      announceMagical(g, kind, glyph);
    } else {
      announceOrdinary(g, kind);
    }
    if (g.random(110) > g.stat(agility)) {
      takeHit(g, kind);
    } else {
      g.con.print("- Missed -", End::Line);
    }
  }
}

void monsterPhase(Game& g) {
  g.pendingAttacks.clear();
  moveMonsters(g);
  if (beforeTheWizard(g)) g.pendingAttacks += static_cast<char>(kCastleWizard);
  const bool town = isTownPlace(g.currentPlace);
  if (g.pendingAttacks.empty() || town) return;
  // The view shows the monsters where they now stand; wizards and Balrons
  // in it may add their magical attacks to the queue.
  drawView(g);
  resolveAttacks(g);
}

}  // namespace vemar
