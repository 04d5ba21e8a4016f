// The monsters' attacks on the adventurer, his armour, and his death.
#include <gtest/gtest.h>

#include "combat/Combat.h"
#include "core/Death.h"
#include "tests/support/Rolls.h"
#include "tests/support/TestGame.h"

namespace vemar {
namespace {

using test::any;
using test::endsWaiting;
using test::exactly;
using test::Lines;
using test::lookAt;
using test::Roll;
using test::seedForRolls;
using test::TestGame;

// One row: agility, the forced hit roll, and whether the blow reaches the adventurer.
struct DodgeCase {
  int agility;
  int roll;  // random(110); the adventurer is hit when it is above agility
  bool hit;
};

// A blow lands when the roll is above agility. 108 is hit by 109, 109 by nothing, and agility 0
// still escapes a roll of 0, one chance in 110.
TEST(MonsterAttack, AgilityDecidesWhetherABlowLands) {
  const DodgeCase cases[] = {
      {109, 109, false},                 // from 109 on nothing lands
      {108, 109, true},  {0, 0, false},  // even at 0 one roll in 110 misses
      {0, 1, true},      {20, 21, true}, {20, 20, false},
  };
  for (const DodgeCase& c : cases) {
    SCOPED_TRACE("agility " + std::to_string(c.agility) + " roll " + std::to_string(c.roll));
    TestGame t;
    Game& g = t.g();
    g.stat(agility) = static_cast<std::int16_t>(c.agility);
    g.stat(wornArmour) = 0;  // skin never wears out
    // pendingAttacks holds one character per attacker, its glyph; 12 is the Thief.
    g.pendingAttacks = "\x0c";
    g.rng().reseed(seedForRolls({exactly(110, c.roll)}));
    resolveAttacks(g);
    EXPECT_EQ(t.lines(), Lines{c.hit ? "Thief attack -- HIT --" : "Thief attack - Missed -"});
    // Tones 240 and 169 sound for each attack, hit or not.
    EXPECT_EQ(t.tonesOf(240), 1);
    EXPECT_EQ(t.tonesOf(169), 1);
    EXPECT_EQ(t.tonesOf(97), c.hit ? 1 : 0);  // the hurt flash
  }
}

struct DamageCase {
  const char* what;
  int place;
  int armour;
  int strength;
  const char* attacker;     // pendingAttacks
  std::vector<Roll> rolls;  // in the order the game draws them after the hit roll
  int hpLost;
};

// Damage is the attacker's power roll less the defence roll, never below 0. A power roll of 50
// against plate's 3 costs 47, and the thief's at most 14 against 14 costs nothing. Strength 110
// doubles the defence range. In the siege, plate gives no defence roll at all and skin's range is
// 25, so 50 - 24 = 26.
TEST(MonsterAttack, DamageIsThePowerRollLessTheDefenceRoll) {
  const DamageCase cases[] = {
      // Plate (25): wear roll, strength roll, defence roll, damage roll.
      {"a thief against a defence of 14",
       0,
       4,
       0,
       "\x0c",
       {{400, 1, 399}, any(110), exactly(25, 14), any(15)},
       0},
      {"damage through plate",
       0,
       4,
       0,
       "\x11",
       {{400, 1, 399}, any(110), exactly(25, 3), exactly(57, 50)},
       47},
      {"a doubled defence",
       0,
       2,
       110,
       "\x16",
       {{200, 1, 199}, any(110), exactly(30, 29), exactly(100, 99)},
       70},
      {"skin", 0, 0, 0, "\x0e", {any(110), exactly(5, 4), exactly(43, 10)}, 6},
      // In the siege metal is no protection, skin is 25.
      {"plate in the siege", -1, 4, 0, "\x16", {{400, 1, 399}, any(110), exactly(100, 60)}, 60},
      {"skin in the siege", -1, 0, 0, "\x16", {any(110), exactly(25, 24), exactly(100, 50)}, 26},
      {"doubled skin in the siege",
       -1,
       0,
       110,
       "\x16",
       {any(110), exactly(50, 49), exactly(100, 99)},
       50},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame t;
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(c.place);
    g.stat(agility) = 0;
    g.stat(strength) = static_cast<std::int16_t>(c.strength);
    g.stat(wornArmour) = static_cast<std::int16_t>(c.armour);
    // The worn armour is owned, and its wear roll is kept off 0, so it survives.
    g.stat(armourCount + c.armour) = 1;
    g.stat(hitPoints) = 500;
    g.pendingAttacks = c.attacker;
    // The hit roll comes first and lies in 1 to 109, above agility 0, so every case is hit.
    std::vector<Roll> rolls = {{110, 1, 109}};
    rolls.insert(rolls.end(), c.rolls.begin(), c.rolls.end());
    g.rng().reseed(seedForRolls(rolls));
    resolveAttacks(g);
    EXPECT_EQ(g.stat(hitPoints), 500 - c.hpLost);
    EXPECT_EQ(g.stat(wornArmour), c.armour);
    // "-- HIT --" and the flash come even when nothing gets through.
    const Lines lines = t.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("-- HIT --"), std::string::npos);
    EXPECT_EQ(t.tonesOf(97), 1);
    // The panel's hit-point field, row 5 from column 33, shows the new total.
    EXPECT_EQ(t.field(5, 33, 5), Console::numberText(500 - c.hpLost));
  }
}

// Wear roll 0 destroys the worn armour 1, leaving two of three. The adventurer falls back to Skin
// and its defence roll, so 28 - 4 = 24 comes off the default 100.
TEST(MonsterAttack, WornArmourMayBeDestroyed) {
  TestGame t;
  Game& g = t.g();
  g.stat(agility) = 0;
  g.stat(strength) = 0;
  g.stat(wornArmour) = 1;
  g.stat(armourCount + 1) = 3;
  g.pendingAttacks = "\x0d";
  // Hit, the 1-in-100 wear roll, then skin's defence of 5.
  g.rng().reseed(
      seedForRolls({{110, 1, 109}, exactly(100, 0), any(110), exactly(5, 4), exactly(29, 28)}));
  resolveAttacks(g);
  EXPECT_EQ(t.lines(), (Lines{"Cleric attack -- HIT --", "-- ARMOUR DESTROYED --"}));
  EXPECT_EQ(g.stat(wornArmour), 0);
  EXPECT_EQ(g.stat(armourCount + 1), 2);
  EXPECT_EQ(g.stat(hitPoints), 100 - 24);
  EXPECT_EQ(t.field(13, 30, 10), "SKIN      ");
  EXPECT_EQ(t.tonesOf(120), 1);
  EXPECT_EQ(t.tonesOf(60), 1);
}

struct MagicCase {
  int glyph;
  const char* name;
  int notes;
  int finalTone;
};

// Adjacent monsters, the diagonal one included, strike in slot order. A caster that stepped into
// sight then adds a magical attack after the '*' in pendingAttacks. The Wizard's attack plays 10
// notes on fifties from 400 to 850, the Balron's 15.
TEST(MonsterPhase, OrdinaryAttacksInSlotOrderThenTheMagicalOnes) {
  const MagicCase cases[] = {{19, "Wizard", 10, 301}, {22, "Balron", 15, 311}};
  for (const MagicCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    Game& g = t.g();
    t.standAt(50, 50);
    g.standingTile = 3;  // grass: the full view
    g.priorTile = 3;
    g.stat(agility) = 200;  // every blow misses
    t.placeMonster(0, 49, 49, 12, 30);
    t.placeMonster(1, 51, 50, 14, 30);
    t.placeMonster(2, 50, 51, 13, 30);
    t.placeMonster(3, 53, 50, c.glyph, 30);  // steps to (52, 50), in sight
    // The view's one chance roll for the caster comes out 0.
    g.rng().reseed(seedForRolls({exactly(3, 0)}));
    monsterPhase(g);
    EXPECT_EQ(g.pendingAttacks, std::string("\x0c\x0e\x0d*") + static_cast<char>(c.glyph));
    EXPECT_EQ(t.lines(),
              (Lines{"Thief attack - Missed -", "Orc attack - Missed -", "Cleric attack - Missed -",
                     std::string(c.name) + " magical attack - Missed -"}));
    EXPECT_EQ(t.tonesOf(240), 3);
    EXPECT_EQ(t.tonesOf(c.finalTone), 1);
    int notes = 0;
    for (const SpeakerTone& tone : t.console->tonesPlayed()) {
      if (tone.frequency >= 400 && tone.frequency <= 850 && tone.frequency % 50 == 0) ++notes;
    }
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(g.monsters[3].x, 52);
  }
}

// A Balron in sight with no ordinary attacker makes no magical attack, and the view stays undrawn.
TEST(MonsterPhase, NoOrdinaryAttackNoMagicalOne) {
  TestGame t;
  Game& g = t.g();
  t.standAt(50, 50);
  g.standingTile = 3;
  g.priorTile = 3;
  test::paintTestPattern(*t.console);
  t.placeMonster(0, 53, 50, 22, 30);
  for (int turn = 0; turn < 1; ++turn) monsterPhase(g);
  EXPECT_EQ(g.pendingAttacks, "");
  EXPECT_TRUE(t.lines().empty());
  EXPECT_EQ(lookAt(*t.console, 0, 0).glyph, -2) << "the view is not drawn";
}

struct WizardRowCase {
  int x, y;
  bool strikes;
};

// The siege Wizard at (34, 88) strikes only an adventurer at y 87 with x 33 to 35. His glyph 26
// then leads pendingAttacks.
TEST(MonsterPhase, TheSiegeWizardStrikesTheThreeSquaresNorthOfHim) {
  const WizardRowCase cases[] = {
      {33, 87, true},  {34, 87, true},  {35, 87, true},  {32, 87, false},
      {36, 87, false}, {34, 86, false}, {34, 89, false},
  };
  for (const WizardRowCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    TestGame t;
    Game& g = t.g();
    g.currentPlace = kSiegeCastle;
    g.map.fill(9);
    t.standAt(c.x, c.y);
    g.standingTile = 9;
    g.priorTile = 9;
    g.stat(agility) = 200;
    t.placeMonster(16, 34, 88, 26, 300, 9);
    monsterPhase(g);
    // He never moves.
    EXPECT_EQ(g.monsters[16].x, 34);
    EXPECT_EQ(g.monsters[16].y, 88);
    EXPECT_EQ(!g.pendingAttacks.empty() && g.pendingAttacks[0] == 26, c.strikes);
    const Lines lines = t.lines();
    if (c.strikes) {
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0], "Wizard attack - Missed -");
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
}

// At exactly 0 hit points the game goes on, unfrozen and silent.
TEST(AdventurerDeath, ZeroHitPointsStillLive) {
  TestGame t;
  Game& g = t.g();
  g.stat(hitPoints) = 0;
  EXPECT_FALSE(endsWaiting([&] { adventurerDeath(g); }));
  EXPECT_FALSE(g.frozen);
  EXPECT_TRUE(t.lines().empty());
}

// At -1 the game freezes and waits for the quit key. The earlier line is cleared, the panel shows
// DEAD, and the weapon field blanks. The adventurer's cell shows the tile under him in that tile's
// colour.
TEST(AdventurerDeath, BelowZeroTheGameEndsWaitingForTheQuitKey) {
  TestGame t;
  Game& g = t.g();
  g.map.fill(2);  // brush under the adventurer
  t.standAt(10, 10);
  g.stat(hitPoints) = -1;
  t.console->print("earlier", End::Line);
  EXPECT_TRUE(endsWaiting([&] { adventurerDeath(g); }));
  EXPECT_TRUE(g.frozen);
  EXPECT_EQ(t.lines(), Lines{"BOB IS DEAD"});
  EXPECT_EQ(t.field(5, 33, 5), " DEAD");
  EXPECT_EQ(t.field(12, 30, 10), "          ");
  EXPECT_EQ(lookAt(*t.console, 0, 0).glyph, 2);
  EXPECT_EQ(lookAt(*t.console, 0, 0).colour, g.tileColours[2]);
}

// Skin's defence roll of 0 against a Balron's 6 takes 5 hit points to -1, so death comes inside
// resolveAttacks. The single 240 tone shows that only one attack was made.
TEST(MonsterAttack, ABlowBelowZeroKills) {
  TestGame t;
  Game& g = t.g();
  g.stat(agility) = 0;
  g.stat(strength) = 0;
  g.stat(wornArmour) = 0;
  g.stat(hitPoints) = 5;
  g.pendingAttacks = "\x16\x16";  // the second Balron never gets to strike
  g.rng().reseed(seedForRolls({{110, 1, 109}, any(110), exactly(5, 0), exactly(100, 6)}));
  EXPECT_TRUE(endsWaiting([&] { resolveAttacks(g); }));
  EXPECT_EQ(g.stat(hitPoints), -1);
  EXPECT_EQ(t.lines(), Lines{"BOB IS DEAD"});
  EXPECT_EQ(t.tonesOf(240), 1);
}

}  // namespace
}  // namespace vemar
