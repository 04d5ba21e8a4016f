// Casting: the words, their costs, where they work, and what they do.
#include <gtest/gtest.h>

#include <algorithm>

#include "combat/Combat.h"
#include "tests/support/Rolls.h"
#include "tests/support/TestGame.h"

namespace vemar {
namespace {

using test::endsWaiting;
using test::Lines;
using test::lookAt;
using test::TestGame;

// One cast: the typed script, the place and stats set before it, and what must follow: the last
// message line, the magic left and the fanfare's final tone.
struct CostCase {
  const char* what;
  const char* script;
  int place;
  int magic;
  int agilityBefore;
  int clue;
  const char* lastLine;  // "" when the spell works without a line of its own
  int magicAfter;
  int fanfareTone;  // the fanfare's last tone, 0 when none may sound
};

TEST(CastSpell, CostsAndFailures) {
  // Some failures charge and some do not: EIDO below ground takes 15 of 20 before failing, BADAL
  // in a town 40 of 50, a refused THANATOS 15 of 20, while an unknown word or too few points
  // drains magic to 0 and THANATOS in a town costs nothing.
  const CostCase cases[] = {
      {"zoe in lower case", "zoe<Enter>", 8, 7, 20, 0, "- THOU ART RAISED -", 7, 300},
      {"zoe with agility 60", "ZOE<Enter>", 8, 7, 60, 0, "- FAILED -", 7, 0},
      {"zoe outside Coel", "ZOE<Enter>", 3, 7, 20, 0, "- FAILED -", 7, 0},
      {"an empty line", "<Enter>", 0, 7, 20, 0, "- NOTHING HAPPENS -", 7, 0},
      {"no such word", "ABRACADABRA<Enter>", 0, 70, 20, 0, "- NO EFFECT -", 0, 0},
      {"two blanks", "SHALAB  THANATOS<Enter>", 0, 70, 20, 0, "- NO EFFECT -", 0, 0},
      {"haelan one point short", "HAELAN<Enter>", 0, 29, 20, 0, "- NO EFFECT -", 0, 0},
      {"eido below ground: cost first", "EIDO<Enter>", 12, 20, 20, 0, "- FAILED -", 5, 0},
      {"badal in a town", "BADAL<Enter>", 3, 50, 20, 0, "- FAILED -", 10, 0},
      {"thanatos in a town: free", "THANATOS<Enter>", 3, 20, 20, 0, "- FAILED -", 20, 0},
      {"thanatos refused", "THANATOS<Enter>x", 0, 20, 20, 0, "- FAILED -", 5, 0},
      {"thanatos short of points", "THANATOS<Enter>", 3, 14, 20, 0, "- NO EFFECT -", 0, 0},
      {"shalab thanatos in the siege", "SHALAB THANATOS<Enter>", -1, 60, 20, 0, "- FAILED -", 60,
       0},
      {"nashab in the siege", "NASHAB<Enter>", -1, 90, 20, 0, "- FAILED -", 10, 0},
      {"aletheia without the clue", "ALETHEIA<Enter>", 0, 50, 20, 0, "- NO EFFECT -", 0, 0},
      {"aletheia with the clue", "ALETHEIA<Enter>", 0, 50, 20, 1, "", 0, 400},
      {"horatos in Coel", "HORATOS<Enter>", 9, 30, 20, 0, "", 0, 325},
      {"therapeno", "THERAPENO<Enter>", 5, 25, 20, 0, "", 5, 305},
  };
  for (const CostCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame t(c.script);
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(c.place);
    g.stat(magicPoints) = static_cast<std::int16_t>(c.magic);
    g.stat(agility) = static_cast<std::int16_t>(c.agilityBefore);
    g.stat(clueStage) = static_cast<std::int16_t>(c.clue);
    t.standAt(50, 50);
    castSpell(g);
    const Lines lines = t.lines();
    ASSERT_FALSE(lines.empty());
    // An empty lastLine means the spell prints nothing of its own, so only the other checks apply.
    if (c.lastLine[0] != '\0') {
      EXPECT_EQ(lines.back(), c.lastLine);
    }
    EXPECT_EQ(g.stat(magicPoints), c.magicAfter);
    // Every line starting with a dash except the raising one counts as a refusal and must come
    // with an error tone; a spell that works sounds none.
    const bool refused = c.lastLine[0] == '-' && std::string(c.lastLine) != "- THOU ART RAISED -";
    EXPECT_EQ(t.errorTones() > 0, refused);
    // A successful cast ends its fanfare on the spell's own frequency held 18 ticks, for example
    // 300 for ZOE and 325 for HORATOS.
    if (c.fanfareTone != 0) {
      ASSERT_FALSE(t.console->tonesPlayed().empty());
      EXPECT_EQ(t.console->tonesPlayed().back().frequency, c.fanfareTone);
      EXPECT_DOUBLE_EQ(t.console->tonesPlayed().back().ticks, 18);
    } else {
      // No fanfare: not one of its random notes either.
      for (const SpeakerTone& tone : t.console->tonesPlayed()) EXPECT_LT(tone.frequency, 400);
    }
  }
}

// Each block casts one spell that prints nothing of its own and checks the stat or map cell it
// changes.
TEST(CastSpell, TheEffectsOfTheQuietSpells) {
  {
    TestGame t("ZOE<Enter>");
    t.g().currentPlace = 8;
    castSpell(t.g());
    EXPECT_EQ(t.g().stat(agility), 60);
  }
  {
    TestGame t("DAG ACRON<Enter>");
    t.standAt(23, 43);
    castSpell(t.g());
    EXPECT_EQ(t.g().stat(posX), 0);  // beside Ludden, across the seam
    EXPECT_EQ(t.g().stat(posY), 2);
  }
  {
    // YASHAB from (19, 42) lands on row 40 and costs 40 of 45 points; from (19, 43), one row
    // further south, it fails and the adventurer stays.
    TestGame t("YASHAB<Enter>");
    t.standAt(19, 42);
    t.g().stat(magicPoints) = 45;
    castSpell(t.g());
    EXPECT_EQ(t.g().stat(posY), 40);
    EXPECT_EQ(t.g().stat(magicPoints), 5);
  }
  {
    TestGame t("YASHAB<Enter>");
    t.standAt(19, 43);
    t.g().stat(magicPoints) = 45;
    castSpell(t.g());
    EXPECT_EQ(t.g().stat(posY), 43);
    EXPECT_EQ(t.lines().back(), "- FAILED -");
  }
  {
    // HAELAN at 99 of 100 hits; the seed lets the fanfare's two draws per note take any value and
    // puts the heal roll out of 100 in 2..99, so the result must be clamped to the maximum.
    TestGame t("HAELAN<Enter>");
    t.g().stat(magicPoints) = 30;
    t.g().stat(hitPoints) = 99;
    t.g().stat(hitMaximum) = 100;
    // The fanfare's 29 notes, then a heal of 2 or more.
    std::vector<test::Roll> rolls;
    for (int note = 0; note < 29; ++note) {
      rolls.push_back(test::any(10));
      rolls.push_back(test::any(50));
    }
    rolls.push_back({100, 2, 99});
    t.g().rng().reseed(test::seedForRolls(rolls));
    castSpell(t.g());
    EXPECT_EQ(t.g().stat(hitPoints), 100);  // never above the maximum
    // Row 5 from column 33 shows the hit points after the heal, so the panel is redrawn as well.
    EXPECT_EQ(t.console->rowText(5).substr(32, 5), " 100 ");
  }
  {
    // BADAL turns tile 23 at (82, 61) into 3 and records the opening in passageOpened.
    TestGame t("BADAL<Enter>");
    t.g().stat(magicPoints) = 40;
    t.g().map[61 * 100 + 82] = 23;
    castSpell(t.g());
    EXPECT_EQ(t.at(82, 61), 3);
    EXPECT_EQ(t.g().stat(passageOpened), 1);
  }
  {
    TestGame t("HORATOS<Enter>");
    t.g().currentPlace = 9;
    t.g().stat(magicPoints) = 30;
    castSpell(t.g());
    EXPECT_EQ(t.g().stat(facingOrLight), 255);
  }
  {
    TestGame t("ALETHEIA<Enter>");
    t.g().stat(magicPoints) = 50;
    t.g().stat(clueStage) = 1;
    castSpell(t.g());
    EXPECT_EQ(t.g().stat(clueStage), 255);
  }
}

// The fanfare plays 20 random notes, each a multiple of 50 from 400 to 850, then the given
// frequency 315 for 18 ticks, 21 tones in all.
TEST(CastSpell, TheFanfare) {
  TestGame t;
  Game& g = t.g();
  spellFanfare(g, 315, 34, 20);
  const auto& tones = t.console->tonesPlayed();
  ASSERT_EQ(tones.size(), 21u);
  for (int i = 0; i < 20; ++i) {
    const int f = tones[static_cast<std::size_t>(i)].frequency;
    EXPECT_GE(f, 400);
    EXPECT_LE(f, 850);
    EXPECT_EQ(f % 50, 0);
  }
  EXPECT_EQ(tones.back().frequency, 315);
  EXPECT_DOUBLE_EQ(tones.back().ticks, 18);
}

// A wallTile of 0 means no wall is placed.
struct BoltCase {
  const char* what;
  int wallX, wallY, wallTile;  // wallTile 0: none
  int monsterX, monsterY;
  bool strikes;
};

// From (50, 50) facing north the bolt reaches three squares: a Thief at (50, 47) loses 121 with
// strength and weapon both 0, tile 23 at (50, 48) stops it, and (50, 46) is out of reach; every
// case pays 45 of 50 points.
TEST(CastSpell, ShalabThanatosFliesToTheFirstFigureInReach) {
  const BoltCase cases[] = {
      {"a monster three squares north", 0, 0, 0, 50, 47, true},
      {"a wall two squares away shields it", 50, 48, 23, 50, 47, false},
      {"out of reach", 0, 0, 0, 50, 46, false},
  };
  for (const BoltCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame t("SHALAB THANATOS<Enter><Enter>");
    Game& g = t.g();
    t.standAt(50, 50);
    g.stat(magicPoints) = 50;
    g.stat(strength) = 0;
    g.stat(readiedWeapon) = 0;
    if (c.wallTile != 0) g.map[static_cast<std::size_t>(c.wallY * 100 + c.wallX)] = 23;
    t.placeMonster(0, c.monsterX, c.monsterY, 12, 500);  // a Thief: the lowest figure
    castSpell(g);
    EXPECT_EQ(g.stat(magicPoints), 5);
    const Lines lines = t.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "DIRECTION - North");
    EXPECT_EQ(t.tonesOf(335), 1);  // the fanfare came first
    if (c.strikes) {
      EXPECT_EQ(lines.back(), "- Thief hit -");
      EXPECT_EQ(g.monsters[0].hits, 500 - 121);
      EXPECT_EQ(t.console->pixel(80, 40), 4);  // the bolt's line
      EXPECT_EQ(lookAt(*t.console, 0, -3).glyph, 27);
      EXPECT_EQ(lookAt(*t.console, 0, -3).colour, 4);
    } else {
      EXPECT_EQ(lines.back(), "- Missed -");
      EXPECT_EQ(g.monsters[0].hits, 500);
      EXPECT_EQ(t.tonesOf(180), 0) << "no blow is struck";
    }
  }
}

// Below ground the bolt follows facingOrLight; facing 2 with a 100-hit Dragon four squares east
// kills it, frees its slot, leaves tile 3 on its square and uses all 45 points.
TEST(CastSpell, ShalabThanatosBelowGroundFollowsTheFacing) {
  TestGame t("SHALAB THANATOS<Enter>");
  Game& g = t.g();
  g.currentPlace = 11;
  g.stat(facingOrLight) = 2;  // east: four squares of reach
  g.stat(magicPoints) = 45;
  g.stat(strength) = 0;
  g.stat(readiedWeapon) = 0;
  t.standAt(10, 10);
  t.placeMonster(0, 14, 10, 20, 100);
  castSpell(g);
  EXPECT_EQ(g.stat(magicPoints), 0);
  const Lines lines = t.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "- Dragon hit -"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "-- KILLED --"), lines.end());
  EXPECT_FALSE(g.monsters[0].used());
  EXPECT_EQ(t.at(14, 10), 3);
}

// In the siege with readiedWeapon 0 THANATOS still reports the Balron hit, yet its 210 hits stay
// and all 15 points are spent.
TEST(CastSpell, ThanatosInTheSiegeWithoutEmaraDoesNoHarm) {
  TestGame t("THANATOS<Enter>'");
  Game& g = t.g();
  g.currentPlace = kSiegeCastle;
  g.map.fill(9);
  g.stat(magicPoints) = 15;
  g.stat(readiedWeapon) = 0;
  t.standAt(40, 40);
  t.placeMonster(0, 41, 40, 22, 210, 9);
  castSpell(g);
  EXPECT_EQ(g.monsters[0].hits, 210);
  EXPECT_EQ(t.lines().back(), "- Balron hit -");
  EXPECT_EQ(g.stat(magicPoints), 0);
}

// SPHAZO facing south hits the Balron one square ahead for 240, leaving 10 of 250, so its glyph
// still shows in the view.
TEST(CastSpell, SphazoBelowGroundStrikesAhead) {
  TestGame t("SPHAZO<Enter>");
  Game& g = t.g();
  g.currentPlace = 13;
  g.stat(facingOrLight) = 1;  // south
  g.stat(magicPoints) = 30;
  g.stat(strength) = 0;
  g.stat(readiedWeapon) = 0;
  t.standAt(10, 10);
  t.placeMonster(0, 10, 11, 22, 250);
  castSpell(g);
  EXPECT_EQ(g.monsters[0].hits, 10);
  EXPECT_EQ(lookAt(*t.console, 0, 1).glyph, 22);
}

// NASHAB empties every roaming slot and puts each under tile back (s % 4 gives 0..3), pays no gold
// or experience for the kills, costs 80 of 100 points and sounds one 97 tone.
TEST(CastSpell, NashabClearsEveryRoamingMonsterAndPaysNothing) {
  TestGame t("NASHAB<Enter>");
  Game& g = t.g();
  g.stat(magicPoints) = 100;
  g.stat(gold) = 10;
  g.stat(experience) = 20;
  for (int s = 0; s < kRoamingSlots; ++s) t.placeMonster(s, 10 + 5 * s, 30, 14, 50, s % 4);
  castSpell(g);
  for (int s = 0; s < kRoamingSlots; ++s) {
    EXPECT_FALSE(g.monsters[static_cast<std::size_t>(s)].used());
    EXPECT_EQ(t.at(10 + 5 * s, 30), s % 4);
  }
  EXPECT_EQ(g.stat(gold), 10);
  EXPECT_EQ(g.stat(experience), 20);
  EXPECT_EQ(g.stat(magicPoints), 20);
  EXPECT_EQ(t.tonesOf(97), 1);
}

// At (18, 39) MAVETH kills outright: hit points -1, the game frozen and waiting for a key that
// never comes; at (18, 38) the same death line leads to kToSpiritWorld with hit points untouched.
TEST(CastSpell, MavethKillsAnywhereButItsSquare) {
  {
    TestGame t("MAVETH<Enter>");
    Game& g = t.g();
    t.standAt(18, 39);
    EXPECT_TRUE(endsWaiting([&] { castSpell(g); }));
    EXPECT_EQ(g.stat(hitPoints), -1);
    EXPECT_TRUE(g.frozen);
    EXPECT_EQ(t.lines(), Lines{"BOB IS DEAD"});
  }
  {
    TestGame t("MAVETH<Enter>");
    Game& g = t.g();
    t.standAt(18, 38);
    castSpell(g);
    EXPECT_EQ(g.currentPlace, kToSpiritWorld);
    EXPECT_EQ(g.stat(hitPoints), 100);
    EXPECT_FALSE(g.frozen);
    EXPECT_EQ(t.lines(), Lines{"BOB IS DEAD"});
  }
}

// EMETH from place 2 sets kToSiegeCastle and spends all 99 points.
TEST(CastSpell, EmethOpensTheWayToTheSiege) {
  TestGame t("EMETH<Enter>");
  Game& g = t.g();
  g.currentPlace = 2;
  g.stat(magicPoints) = 99;
  castSpell(g);
  EXPECT_EQ(g.currentPlace, kToSiegeCastle);
  EXPECT_EQ(g.stat(magicPoints), 0);
}

// SEQUITU from place 12 sets kToWorldMap and puts the adventurer back at savedWorldX and
// savedWorldY.
TEST(CastSpell, SequituLeavesTheDungeon) {
  TestGame t("SEQUITU<Enter>");
  Game& g = t.g();
  g.currentPlace = 12;
  g.stat(magicPoints) = 35;
  g.standingTile = 3;
  g.savedWorldX = 71;
  g.savedWorldY = 93;
  castSpell(g);
  EXPECT_EQ(g.currentPlace, kToWorldMap);
  EXPECT_EQ(g.stat(posX), 71);
  EXPECT_EQ(g.stat(posY), 93);
}

}  // namespace
}  // namespace vemar
