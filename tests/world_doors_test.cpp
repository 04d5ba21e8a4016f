/*
 * Exercises the door, search and chest commands on scripted games. Door cases place a target tile
 * east of the adventurer and run jimmyLock() or openDoor(), then compare the square, the keys, the
 * lines and the tones. Other door tests cover a wrong direction key, the map's edges and the
 * 100-wide indexing the door commands use below ground. Search cases vary the place, the square
 * and the typed word. Chest tests open the chest under the adventurer over many seeds, to bound
 * the gold found and to see weapons and armour turn up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "tests/support/TestGame.h"
#include "world/World.h"

namespace vemar {
namespace {

using test::Lines;
using test::TestGame;

enum class Command { Jimmy, Open };

struct DoorCase {
  Command command;
  int keysHeld;
  int target;  // the square east of the adventurer
  int targetAfter;
  int keysAfter;
  Lines lines;
};

TEST(WorldDoors, JimmyAndOpenOnEveryKindOfSquare) {
  // Jimmy with no keys refuses before asking a direction. With keys it turns tile 16 or 15 into 9
  // and spends one, but keeps the key when the square has no door. Open turns 15 into 9 without a
  // key and reports 16 as locked.
  const DoorCase cases[] = {
      {Command::Jimmy, 0, 16, 16, 0, {"Jimmy lock", "- NO KEYS -"}},
      {Command::Jimmy, 2, 16, 9, 1, {"Jimmy lock", "DIRECTION - East"}},
      {Command::Jimmy, 2, 15, 9, 1, {"Jimmy lock", "DIRECTION - East"}},  // a key is spent all the
                                                                          // same
      {Command::Jimmy, 2, 3, 3, 2, {"Jimmy lock", "DIRECTION - East", "- NO DOOR THERE -"}},
      {Command::Open, 0, 15, 9, 0, {"Open door", "DIRECTION - East"}},
      {Command::Open, 3, 16, 16, 3, {"Open door", "DIRECTION - East", "- LOCKED -"}},
      {Command::Open, 0, 23, 23, 0, {"Open door", "DIRECTION - East", "- NO DOOR THERE -"}},
  };
  for (const DoorCase& c : cases) {
    SCOPED_TRACE(c.lines.front() + " at " + std::to_string(c.target) + " with " +
                 std::to_string(c.keysHeld) + " keys");
    TestGame t("'");
    Game& g = t.g();
    g.currentPlace = 3;
    g.stat(keys) = static_cast<std::int16_t>(c.keysHeld);
    t.standAt(50, 50);
    t.put(51, 50, c.target);
    if (c.command == Command::Jimmy) {
      jimmyLock(g);
    } else {
      openDoor(g);
    }
    EXPECT_EQ(t.at(51, 50), c.targetAfter);
    EXPECT_EQ(g.stat(keys), c.keysAfter);
    EXPECT_EQ(t.lines(), c.lines);
    // A case counts as refused when its last line starts with '-'. A refusal sounds one error tone
    // and no tone of 30000; a success sounds exactly one tone of 30000.
    const bool refused = c.lines.back()[0] == '-';
    EXPECT_EQ(t.errorTones(), refused ? 1 : 0);
    EXPECT_EQ(t.tonesOf(30000), refused ? 0 : 1);
  }
}

TEST(WorldDoors, AWrongDirectionKeySpendsNothing) {
  // x is not a direction, so the prompt reports WHAT? and no key is spent.
  TestGame t("x");
  Game& g = t.g();
  g.stat(keys) = 1;
  t.standAt(50, 50);
  t.put(51, 50, 16);
  jimmyLock(g);
  EXPECT_EQ(g.stat(keys), 1);
  EXPECT_EQ(t.at(51, 50), 16);
  EXPECT_EQ(t.lines(), (Lines{"Jimmy lock", "DIRECTION - WHAT?"}));
}

TEST(WorldDoors, ATargetOffTheMapsEdgeHoldsNoDoor) {
  struct Edge {
    int x, y;
    std::string key;
    int nearbyX, nearbyY;  // the square the 100-wide index would reach
  };
  const Edge edges[] = {
      {0, 5, ";", 99, 4},         // byte 499
      {99, 5, "'", 0, 6},         // byte 600
      {0, 0, "<Enter>", -1, -1},  // byte -100: before the map
      {5, 99, "/", -1, -1},       // byte 10005: past its end
      {99, 99, "'", -1, -1},
  };
  for (const Edge& e : edges) {
    SCOPED_TRACE(std::to_string(e.x) + "," + std::to_string(e.y) + " key " + e.key);
    // The direction key is typed twice, once for openDoor() and once for jimmyLock().
    TestGame t(e.key + e.key);
    Game& g = t.g();
    g.stat(keys) = 5;
    t.standAt(e.x, e.y);
    // A door goes where a 100-wide index would land after wrapping to the next or previous row, so
    // a wrap would show as a changed map. Edges with nearbyX of -1 get nothing placed.
    if (e.nearbyX >= 0) t.put(e.nearbyX, e.nearbyY, 15);
    const MapBuffer before = g.map;
    openDoor(g);
    jimmyLock(g);
    EXPECT_EQ(g.map, before);
    EXPECT_EQ(g.stat(keys), 5);
    // Both commands refuse, each with one error tone and one NO DOOR THERE line, and no key is
    // spent.
    EXPECT_EQ(t.errorTones(), 2);
    const Lines lines = t.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "- NO DOOR THERE -"), 2);
  }
}

TEST(WorldDoors, BelowGroundTheDoorIsSoughtAsIfTheMapWereAHundredWide) {
  TestGame t("'");
  Game& g = t.g();
  g.currentPlace = 12;
  t.standAt(5, 2);
  g.map[2 * 100 + 6] = 15;  // where the door commands look
  g.map[2 * 40 + 6] = 15;   // the square east of the adventurer
  openDoor(g);
  // Byte 2 * 100 + 6 = 206 is opened, while byte 2 * 40 + 6 = 86 stays as it was.
  EXPECT_EQ(g.map[2 * 100 + 6], 9);
  EXPECT_EQ(g.map[2 * 40 + 6], 15);
}

// One search case: the place and square, the typed word, the Emara count before, the lines
// expected after the prompt, and the count after.
struct SearchCase {
  int place, x, y;
  std::string typed;
  int emaraOwned;
  Lines result;  // what follows the prompt's line
  int emaraAfter;
};

TEST(WorldSearch, OnlyTheRightWordOnTheRightSquareFindsAnything) {
  const Lines book{"The book reads: \"The truth spell", "'Aletheia' requires infinite M.P.\""};
  const Lines notFound{"- NOT FOUND -"};
  // The book answers only on (18, 84) in place 4, and only to the whole word in either case. Emara
  // is found only on (13, 5) in place 16 while none is owned, after which the count is 1.
  const SearchCase cases[] = {
      {4, 18, 84, "treowth", 0, book, 0},
      {4, 18, 84, "TREOWTH", 1, book, 1},
      {4, 19, 84, "TREOWTH", 0, notFound, 0},
      {4, 18, 83, "TREOWTH", 0, notFound, 0},
      {3, 18, 84, "TREOWTH", 0, notFound, 0},
      {4, 18, 84, "TREOWT", 0, notFound, 0},
      {16, 13, 5, "emara", 0, {"-- FOUND EMARA --"}, 1},
      {16, 13, 5, "EMARA", 1, notFound, 1},
      {16, 13, 5, "EMARA", 2, notFound, 2},
      {16, 14, 5, "EMARA", 0, notFound, 0},
      {12, 13, 5, "EMARA", 0, notFound, 0},
      {16, 13, 5, "", 0, notFound, 0},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE("\"" + c.typed + "\" in place " + std::to_string(c.place) + " at " +
                 std::to_string(c.x) + "," + std::to_string(c.y));
    TestGame t(c.typed + "<Enter>");
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(c.place);
    g.stat(weaponCount + 9) = static_cast<std::int16_t>(c.emaraOwned);
    t.standAt(c.x, c.y);
    search(g);
    Lines expected{"Search", "SEARCH FOR - " + c.typed};
    // An empty answer leaves no trailing space after the prompt.
    if (c.typed.empty()) expected.back() = "SEARCH FOR -";
    expected.insert(expected.end(), c.result.begin(), c.result.end());
    EXPECT_EQ(t.lines(), expected);
    EXPECT_EQ(g.stat(weaponCount + 9), c.emaraAfter);
    // Only a failed search sounds the error tone.
    EXPECT_EQ(t.errorTones(), c.result == notFound ? 1 : 0);
  }
}

TEST(WorldChests, GetIsRefusedAnywhereButOnAChestBelowGround) {
  struct Case {
    int place, standing;
  };
  // These cases pair places 0, 3 and -1 with tile 2, and places 12 and 16 with other tiles. Each
  // must refuse without touching the map or the gold.
  const Case cases[] = {{0, 2}, {3, 2}, {-1, 2}, {12, 3}, {12, 1}, {16, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("place " + std::to_string(c.place) + " on " + std::to_string(c.standing));
    TestGame t;
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(c.place);
    g.standingTile = static_cast<std::int16_t>(c.standing);
    t.standAt(4, 4);
    t.put(4, 4, c.standing);
    const MapBuffer before = g.map;
    const int goldBefore = g.stat(gold);
    getChest(g);
    EXPECT_EQ(t.lines(), (Lines{"Get", "- NOTHING THERE -"}));
    EXPECT_EQ(t.errorTones(), 1);
    EXPECT_EQ(g.map, before);
    EXPECT_EQ(g.stat(gold), goldBefore);
  }
}

// Opens the chest under the adventurer on `level`; returns the game.
std::unique_ptr<TestGame> openChest(std::uint64_t seed, int level, int goldBefore) {
  // Place 13 with the adventurer on tile 2 at (7, 19). Both the map and standingTile are set.
  auto t = std::make_unique<TestGame>("", seed);
  Game& g = t->g();
  g.currentPlace = 13;
  g.dungeonLevel = static_cast<std::int16_t>(level);
  g.stat(gold) = static_cast<std::int16_t>(goldBefore);
  t->standAt(7, 19);
  t->put(7, 19, 2);
  g.standingTile = 2;
  getChest(g);
  return t;
}

// Returns the amount from a "You find N gold" line, or -1 when sscanf cannot read a number there.
int goldNamed(const std::string& line) {
  int found = -1;
  if (std::sscanf(line.c_str(), "You find %d gold", &found) != 1) return -1;
  return found;
}

TEST(WorldChests, AChestHoldsUpToFifteenGoldPerLevelAndLeavesGround) {
  for (int level : {1, 4, 10}) {
    SCOPED_TRACE("level " + std::to_string(level));
    int most = 0;
    // Over 150 seeds, each find stays below 15 * level and the largest comes within 5 of it. So
    // level 4 finds 0..59, with at least one find of 55..59.
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
      auto t = openChest(seed, level, 100);
      Game& g = t->g();
      const Lines lines = t->lines();
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[0], "Get chest");
      const int found = goldNamed(lines[1]);
      ASSERT_GE(found, 0) << lines[1];
      EXPECT_LT(found, 15 * level);
      most = std::max(most, found);
      EXPECT_EQ(g.stat(gold), 100 + found);
      // An opened chest turns both the square and standingTile into 3.
      EXPECT_EQ(g.standingTile, 3);
      EXPECT_EQ(t->at(7, 19), 3);
    }
    EXPECT_GE(most, 15 * level - 5);
  }
}

TEST(WorldChests, AnEmptiedChestGivesNothingTheSecondTime) {
  auto t = openChest(3, 2, 0);
  Game& g = t->g();
  const int goldAfterFirst = g.stat(gold);
  getChest(g);
  const Lines lines = t->lines();
  ASSERT_GE(lines.size(), 2u);
  // The second Get finds tile 3 and refuses, so gold stays as it was after the first.
  EXPECT_EQ(lines[lines.size() - 2], "Get");
  EXPECT_EQ(lines.back(), "- NOTHING THERE -");
  EXPECT_EQ(g.stat(gold), goldAfterFirst);
}

TEST(WorldChests, GoldStaysAtItsCapButTheFindIsStillNamed) {
  // With seed 9 on level 10 and 30000 gold, the purse stays at 30000 but the line still names a
  // find.
  auto t = openChest(9, 10, 30000);
  EXPECT_EQ(t->g().stat(gold), 30000);
  EXPECT_GE(goldNamed(t->lines()[1]), 0);
}

TEST(WorldChests, ADeepChestSometimesHoldsAWeaponOrArmour) {
  // One chance in a hundred on level 10: look through chests until both
  // kinds of find have turned up.
  const TestGame untouched;  // what the adventurer carries before any chest
  // The untouched game is the baseline for every weapon and armour count.
  const Game& before = *untouched.game;
  std::set<std::string> kinds;
  for (std::uint64_t seed = 1; seed <= 4000 && kinds.size() < 2; ++seed) {
    auto t = openChest(seed, 10, 0);
    Game& g = t->g();
    const Lines lines = t->lines();
    // Two lines mean gold alone; a third line names the item found.
    if (lines.size() < 3) continue;
    ASSERT_EQ(lines.size(), 3u);
    const std::string& item = lines[2];
    int gained = -1;
    for (int w = 0; w < kWeaponKinds; ++w) {
      const int count = g.stat(weaponCount + w) - before.stat(weaponCount + w);
      if (count == 0) continue;
      ASSERT_EQ(count, 1);
      ASSERT_TRUE(w >= 1 && w <= 8) << "never bare hands, never Emara";
      // Weapon 4 takes "an" and the others take "a".
      EXPECT_EQ(item, std::string(w == 4 ? "and an " : "and a ") +
                          g.weaponNames[static_cast<std::size_t>(w)]);
      gained = w;
      kinds.insert("weapon");
    }
    for (int a = 0; a < kArmourKinds; ++a) {
      const int count = g.stat(armourCount + a) - before.stat(armourCount + a);
      if (count == 0) continue;
      ASSERT_EQ(count, 1);
      ASSERT_TRUE(a >= 1 && a <= 4) << "never bare skin";
      EXPECT_EQ(item, "and some " + g.armourNames[static_cast<std::size_t>(a)] + " armour");
      // gained only marks that some count rose: a weapon stores its index and armour stores 10
      // plus its index.
      gained = 10 + a;
      kinds.insert("armour");
    }
    EXPECT_GE(gained, 0) << item;
  }
  EXPECT_EQ(kinds.size(), 2u);
}

}  // namespace
}  // namespace vemar
