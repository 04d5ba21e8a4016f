/*
 * Drives playerAttack and attackCommand through a TestGame whose key script answers the direction
 * prompt. Each test sets stats, puts a monster in a slot with placeMonster and pins the random
 * rolls by reseeding with seedForRolls or a seed found by seedWhere. It then checks the message
 * lines, speaker tones, the monster's hit points, the map tile and view cells read with lookAt. An
 * empty key with blow -1 makes playerAttack prompt and write the target square into x and y; a
 * preset key with x and y already set skips the prompt.
 */
#include <gtest/gtest.h>

#include "combat/Combat.h"
#include "core/MonsterKinds.h"
#include "core/Places.h"
#include "tests/support/Rolls.h"
#include "tests/support/TestGame.h"

namespace vemar {
namespace {

using test::any;
using test::exactly;
using test::Lines;
using test::lookAt;
using test::seedForRolls;
using test::TestGame;

// One row: the adventurer's agility, the forced hit roll, and whether the blow should land.
struct AgilityCase {
  int agility;
  int roll;  // the hit roll, random(110)
  bool hits;
};

// A blow lands exactly when the roll is below agility. Agility 20 hits on 19 but not on 20, 110
// covers every roll from 0 to 109, and 0 never hits.
TEST(PlayerAttack, AnAskedBlowHitsWhenTheRollIsBelowAgility) {
  const AgilityCase cases[] = {
      {20, 19, true},    {20, 20, false},  // 20 chances in 110
      {110, 109, true},                    // from 110 on every blow lands
      {109, 109, false}, {0, 0, false},
  };
  for (const AgilityCase& c : cases) {
    SCOPED_TRACE("agility " + std::to_string(c.agility) + " roll " + std::to_string(c.roll));
    TestGame t("'");
    Game& g = t.g();
    t.standAt(50, 50);
    g.stat(agility) = static_cast<std::int16_t>(c.agility);
    g.stat(readiedWeapon) = 0;  // bare hands never break
    // 500 hit points keep any bare-handed blow from killing the Orc and adding lines.
    t.placeMonster(0, 51, 50, 14, 500);
    g.rng().reseed(seedForRolls({exactly(110, c.roll)}));
    int x = -1;
    int y = -1;
    std::string key;
    playerAttack(g, x, y, -1, key);
    EXPECT_EQ(x, 51);
    EXPECT_EQ(key, "'");
    EXPECT_EQ(t.lines(), (Lines{"DIRECTION - East", c.hits ? "- Orc hit -" : "- Missed -"}));
    EXPECT_EQ(t.tonesOf(180), 1);  // the swing sounds either way
    EXPECT_EQ(t.tonesOf(97), c.hits ? 1 : 0);
    // Only a miss leaves the hit points known, because a hit's damage comes from rolls that are
    // not pinned.
    if (!c.hits) {
      EXPECT_EQ(g.monsters[0].hits, 500);
    }
    // The flash is over: the Orc stands in the view cell east of the centre.
    EXPECT_EQ(lookAt(*t.console, 1, 0).glyph, 14);
    EXPECT_EQ(lookAt(*t.console, 1, 0).colour, 15);
  }
}

// Key x is no direction, so the key comes back as ERROR and no swing tone sounds.
TEST(PlayerAttack, ARefusedDirectionAbandonsTheBlow) {
  TestGame t("x");
  Game& g = t.g();
  int x = 0;
  int y = 0;
  std::string key;
  playerAttack(g, x, y, -1, key);
  EXPECT_EQ(key, "ERROR");
  EXPECT_EQ(t.lines(), Lines{"DIRECTION - WHAT?"});
  EXPECT_EQ(t.tonesOf(180), 0);
}

// Column 0 minus one is -1, not 99. The target is off the map, so even agility 200 misses and the
// monster at column 99 keeps its 50 hit points.
TEST(PlayerAttack, WestFromColumnZeroFindsNobodyAtColumn99) {
  TestGame t(";");
  Game& g = t.g();
  t.standAt(0, 50);
  g.stat(agility) = 200;
  t.placeMonster(0, 99, 50, 14, 50);
  int x = -1;
  int y = -1;
  std::string key;
  playerAttack(g, x, y, -1, key);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(t.lines(), (Lines{"DIRECTION - West", "- Missed -"}));
  EXPECT_EQ(g.monsters[0].hits, 50);
  EXPECT_EQ(t.tonesOf(180), 1);
  EXPECT_EQ(t.tonesOf(251), 1);
}

// Place 12 is below ground. attackCommand asks no direction and strikes the square the facing stat
// points at, here west to (9, 10), and agility 0 still hits on every one of twenty seeds.
TEST(PlayerAttack, BelowGroundTheBlowFallsAheadAndNeverMisses) {
  for (int seed = 1; seed <= 20; ++seed) {
    TestGame t("", static_cast<std::uint64_t>(seed));
    Game& g = t.g();
    g.currentPlace = 12;
    g.stat(agility) = 0;
    g.stat(readiedWeapon) = 0;
    g.stat(facingOrLight) = 3;  // west
    t.standAt(10, 10);
    t.placeMonster(0, 9, 10, 13, 500);
    attackCommand(g);
    ASSERT_EQ(t.lines(), (Lines{"Attack with Hands", "- Cleric hit -"}));
    EXPECT_EQ(lookAt(*t.console, -1, 0).glyph, 13);
  }
}

// Places 1, 3 and 10 name the default readied Dagger, then refuse with NOT HERE and one error
// tone.
TEST(AttackCommand, RefusedInTownsAndCastles) {
  for (int place : {1, 3, 10}) {
    TestGame t;
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(place);
    attackCommand(g);
    EXPECT_EQ(t.lines(), (Lines{"Attack with Dagger", "- NOT HERE -"}));
    EXPECT_EQ(t.errorTones(), 1);
  }
}

struct ZeroCase {
  int hits;
  int blow;
  bool dies;
};

// Death needs hit points below zero. 0 hit by 0 and 5 hit by 5 leave a living monster at 0, while
// 0 by 1 and 5 by 6 reach -1 and kill.
TEST(PlayerAttack, AMonsterDiesOnlyBelowZero) {
  const ZeroCase cases[] = {{0, 0, false}, {0, 1, true}, {5, 5, false}, {5, 6, true}};
  for (const ZeroCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.hits) + " hit by " + std::to_string(c.blow));
    TestGame t;
    Game& g = t.g();
    g.stat(strength) = 0;  // no doubling
    g.stat(readiedWeapon) = 0;
    // The last argument is the tile laid on the square when the monster dies, which t.at reads
    // afterwards.
    t.placeMonster(2, 30, 30, 12, c.hits, 1);
    int x = 30;
    int y = 30;
    std::string key = "/";
    playerAttack(g, x, y, c.blow, key);
    EXPECT_EQ(g.monsters[2].used(), !c.dies);
    EXPECT_EQ(t.at(30, 30), c.dies ? 1 : 12);
    const Lines lines = t.lines();
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0], "- Thief hit -");
    // A kill adds two lines after the hit line: the KILLED notice and the reward.
    EXPECT_EQ(lines.size(), c.dies ? 3u : 1u);
    if (!c.dies) {
      EXPECT_EQ(g.monsters[2].hits, c.hits - c.blow);
    }
  }
}

TEST(PlayerAttack, TheBlowThatBreaksTheDaggerStrikesAsHands) {
  // The wear roll breaks it; the same fraction would give the Dagger 5 or
  // more, but bare hands only 0 to 4.
  int handsDamage = -1;
  // The first draw, the wear roll below(100), must be 0. A copy taken after it must give the
  // Dagger 5 or more, while the original gives the hands value 0 to 4 kept in handsDamage.
  const std::uint64_t seed = test::seedWhere([&](Random& r) {
    if (r.below(100) != 0) return false;
    Random dagger = r;
    handsDamage = r.below(5);
    return dagger.below(10) >= 5;
  });
  TestGame t;
  Game& g = t.g();
  g.stat(strength) = 0;
  g.stat(readiedWeapon) = 1;
  // With two Daggers owned, one remains after the break and readiedWeapon falls to 0.
  g.stat(weaponCount + 1) = 2;
  t.placeMonster(0, 20, 21, 14, 90);
  g.rng().reseed(seed);
  int x = 20;
  int y = 21;
  std::string key = "/";
  playerAttack(g, x, y, -2, key);
  EXPECT_EQ(t.lines(), (Lines{"- Orc hit -", "-- WEAPON DESTROYED --"}));
  EXPECT_EQ(g.monsters[0].hits, 90 - handsDamage);
  EXPECT_LE(handsDamage, 4);
  EXPECT_EQ(g.stat(readiedWeapon), 0);
  EXPECT_EQ(g.stat(weaponCount + 1), 1);
  EXPECT_EQ(t.field(12, 30, 10), "HANDS     ");
  EXPECT_EQ(t.tonesOf(120), 1);
  EXPECT_EQ(t.tonesOf(60), 1);
}

struct RewardCase {
  int gold, experience;
  int glyph;
  int goldRoll;
  int wantGold, wantExperience;
  const char* line;
};

// Gold is capped at 30000, and experience that passes 30000 becomes 32000. 29999 + 7 gives 32000,
// 29993 + 7 stays 30000, and 32000 + 1 stays 32000. The glyph sets the experience: 7 for 22, 1 for
// 12, 3 for 14.
TEST(PlayerAttack, AKillPaysGoldAndExperienceUpToTheirCaps) {
  const RewardCase cases[] = {
      {29990, 29999, 22, 20, 30000, 32000, "Gold: 20  Exp.: 7"},  // past 30000 is 32000
      {100, 29993, 22, 5, 105, 30000, "Gold: 5  Exp.: 7"},        // exactly 30000 stays
      {100, 32000, 12, 0, 100, 32000, "Gold: 0  Exp.: 1"},
      {29999, 10, 14, 29, 30000, 13, "Gold: 29  Exp.: 3"},
  };
  for (const RewardCase& c : cases) {
    SCOPED_TRACE(c.line);
    TestGame t;
    Game& g = t.g();
    g.stat(gold) = static_cast<std::int16_t>(c.gold);
    g.stat(experience) = static_cast<std::int16_t>(c.experience);
    g.stat(strength) = 0;
    g.stat(readiedWeapon) = 0;
    t.placeMonster(5, 40, 40, c.glyph, 0, 2);
    // The hit roll is left free; the second draw, the gold roll below 30, is pinned.
    g.rng().reseed(seedForRolls({any(110), exactly(30, c.goldRoll)}));
    int x = 40;
    int y = 40;
    std::string key = "'";
    playerAttack(g, x, y, 50, key);
    const std::string name = kindByGlyph(c.glyph).name;
    EXPECT_EQ(t.lines(), (Lines{"- " + name + " hit -", "-- KILLED --", c.line}));
    EXPECT_EQ(g.stat(gold), c.wantGold);
    EXPECT_EQ(g.stat(experience), c.wantExperience);
    EXPECT_FALSE(g.monsters[5].used());
    EXPECT_EQ(t.at(40, 40), 2);
    const std::string expText = Console::numberText(c.wantExperience);
    const std::string goldText = Console::numberText(c.wantGold) + "  ";
    EXPECT_EQ(t.field(7, 33, static_cast<int>(expText.size())), expText);
    EXPECT_EQ(t.field(10, 27, static_cast<int>(goldText.size())), goldText);
    // The dead monster's figure stays in the view until the next turn.
    EXPECT_EQ(lookAt(*t.console, 1, 0).glyph, c.glyph);
  }
}

struct SiegeBlowCase {
  int weapon;
  int blow;
  int hitsAfter;
};

// In the siege castle only weapon 9, Emara, takes hit points off, so 300 - 120 = 180. Weapons 5
// and 0 do nothing, even with a fixed blow of 120 or 240.
TEST(PlayerAttack, InTheSiegeOnlyEmaraBites) {
  const SiegeBlowCase cases[] = {
      {9, 120, 180},  // the spell's blow with Emara readied
      {5, 120, 300},  // any other weapon: no damage, spells included
      {0, 240, 300},
      {5, -2, 300},
  };
  for (const SiegeBlowCase& c : cases) {
    SCOPED_TRACE("weapon " + std::to_string(c.weapon) + " blow " + std::to_string(c.blow));
    TestGame t;
    Game& g = t.g();
    g.currentPlace = kSiegeCastle;
    g.stat(strength) = 0;
    g.stat(readiedWeapon) = static_cast<std::int16_t>(c.weapon);
    g.stat(weaponCount + c.weapon) = 1;
    t.placeMonster(3, 60, 60, 22, 300, 9);
    // Every draw of random(500) here lies in 1 to 499.
    g.rng().reseed(seedForRolls({{500, 1, 499}}));  // no weapon breaks here
    int x = 60;
    int y = 60;
    std::string key = "\r";
    playerAttack(g, x, y, c.blow, key);
    EXPECT_EQ(g.monsters[3].hits, c.hitsAfter);
  }
}

// A siege kill prints only the experience line and leaves gold at 77. The Wizard in slot 16 still
// lives, so the place stays kSiegeCastle.
TEST(PlayerAttack, ASiegeKillPaysExperienceOnly) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = kSiegeCastle;
  g.stat(readiedWeapon) = 9;
  g.stat(gold) = 77;
  t.placeMonster(9, 39, 42, 18, 10, 9);
  t.placeMonster(16, 34, 88, 26, 300, 9);
  int x = 39;
  int y = 42;
  std::string key = "'";
  playerAttack(g, x, y, 120, key);
  EXPECT_EQ(t.lines(), (Lines{"- Devil hit -", "-- KILLED --", "Exp.: 5"}));
  EXPECT_EQ(g.stat(gold), 77);
  EXPECT_EQ(g.currentPlace, kSiegeCastle);
}

// Killing the Wizard sets currentPlace to kWizardKilled and pays nothing: experience and gold
// stay, and his square takes tile 9.
TEST(PlayerAttack, KillingTheWizardEndsTheQuestAtOnce) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = kSiegeCastle;
  g.stat(readiedWeapon) = 9;
  g.stat(experience) = 100;
  g.stat(gold) = 50;
  t.standAt(34, 87);
  t.placeMonster(16, 34, 88, 26, 100, 9);
  int x = 34;
  int y = 88;
  std::string key = "/";
  playerAttack(g, x, y, 120, key);
  EXPECT_EQ(g.currentPlace, kWizardKilled);
  EXPECT_EQ(t.lines(), (Lines{"- Wizard hit -", "-- WIZARD KILLED --"}));
  EXPECT_EQ(g.stat(experience), 100);
  EXPECT_EQ(g.stat(gold), 50);
  EXPECT_EQ(t.at(34, 88), 9);
  // The red flash stays on his cell.
  EXPECT_EQ(lookAt(*t.console, 0, 1).glyph, 27);
  EXPECT_EQ(lookAt(*t.console, 0, 1).colour, 4);
}

// A blow of 121 lands straight on the monster at (50, 47). The cells north of the centre keep the
// glyph paintTestPattern left.
TEST(PlayerAttack, TheBoltDrawsNothingOfItsOwnInTheView) {
  TestGame t;
  Game& g = t.g();
  g.stat(strength) = 0;
  g.stat(readiedWeapon) = 0;
  test::paintTestPattern(*t.console);
  t.placeMonster(0, 50, 47, 17, 500);
  int x = 50;
  int y = 47;
  std::string key = "\r";
  playerAttack(g, x, y, 121, key);
  EXPECT_EQ(g.monsters[0].hits, 500 - 121);
  EXPECT_EQ(lookAt(*t.console, 0, -1).glyph, -2);
  EXPECT_EQ(lookAt(*t.console, 0, -3).glyph, -2);
}

}  // namespace
}  // namespace vemar
