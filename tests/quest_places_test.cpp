// Every town, castle and dungeon of the kingdom, entered from its entrance
// on the world map and left again, in the running game; a ladder down and
// back up, and a chest that stays empty while its level is remembered.
#include <gtest/gtest.h>

#include "core/Places.h"
#include "tests/support/Golden.h"
#include "tests/support/Journey.h"

namespace vemar {
namespace {

using namespace test;
using namespace test::quest;

// Strong enough that no roaming monster matters, in chain for the castles,
// with magic to sweep monsters out of the way below ground.
std::string traveller(int place, const std::map<int, int>& extra = {}) {
  std::map<int, int> p{{posX, PlaceTable[place].x},
                       {posY, PlaceTable[place].y},
                       {wornArmour, 3},
                       {armourCount + 3, 1},
                       {agility, 200},
                       {hitPoints, 1999},
                       {hitMaximum, 1999},
                       {wisdom, 99},
                       {magicPoints, 30000}};
  for (const auto& [k, v] : extra) p[k] = v;
  return freshPersona("Bob", p);
}

class QuestTown : public ::testing::TestWithParam<int> {};

TEST_P(QuestTown, EnteredAtItsGateAndLeftOverItsEdge) {
  const int place = GetParam();
  const std::string name = PlaceTable[place].name;
  Journey j(traveller(place));
  j.type("E");
  const Where inside = j.where();
  EXPECT_TRUE(contains(j.s.transcript, "Enter " + name)) << j.s.transcript;
  ASSERT_EQ(inside.place, place);

  ASSERT_TRUE(j.walkOut(townEdges(place))) << j.s.transcript;
  const Where out = j.where();
  EXPECT_TRUE(contains(j.s.transcript, "Leaving " + name)) << j.s.transcript;
  EXPECT_EQ(out.place, kWorldMap);
  EXPECT_EQ(out.at, (Square{PlaceTable[place].x, PlaceTable[place].y}));
  // The world's own monsters come back: none were out, none are now.
  EXPECT_TRUE(out.monsters.empty());
  expectGoldenRun(j.s);
}

INSTANTIATE_TEST_SUITE_P(Kingdom, QuestTown, ::testing::Range(kFirstTown, kLastTown + 1),
                         [](const auto& info) {
                           std::string n = PlaceTable[info.param].name;
                           std::erase(n, ' ');
                           return n;
                         });

class QuestDungeon : public ::testing::TestWithParam<int> {};

TEST_P(QuestDungeon, EnteredAtItsMouthAndLeftByItsExit) {
  const int place = GetParam();
  Journey j(traveller(place));
  j.whenBlocked = "CNASHAB<Enter>";
  j.type("E");
  const Where inside = j.where();
  EXPECT_TRUE(contains(j.s.transcript, "Enter dungeon")) << j.s.transcript;
  EXPECT_TRUE(contains(j.s.transcript, std::string("- Dungeon ") + PlaceTable[place].name + " -"))
      << j.s.transcript;
  ASSERT_EQ(inside.place, place);
  EXPECT_EQ(inside.at, (Square{dungeonStart(place).x, dungeonStart(place).y}));
  EXPECT_EQ(inside.level, 1);

  const std::vector<Square> exits = squaresOf(place, 1, kExit);
  ASSERT_FALSE(exits.empty());
  ASSERT_TRUE(j.walkTo(exits.front())) << j.s.transcript;
  j.type("X");
  const Where out = j.where();
  EXPECT_TRUE(contains(after(j.s.transcript, "X-it"), "X-it dungeon")) << j.s.transcript;
  EXPECT_EQ(out.place, kWorldMap);
  EXPECT_EQ(out.at, (Square{PlaceTable[place].x, PlaceTable[place].y}));
  EXPECT_EQ(j.s.state["standingTile"], "1");  // the dungeon's mouth
  expectGoldenRun(j.s);
}

INSTANTIATE_TEST_SUITE_P(Kingdom, QuestDungeon, ::testing::Range(kFirstDungeon, kLastDungeon + 1),
                         [](const auto& info) {
                           std::string n = PlaceTable[info.param].name;
                           std::erase(n, ' ');
                           return n;
                         });

// Mysti's first level: a chest emptied, down the ladder and up again, and the
// chest is still empty, for the level was kept as it was left.
TEST(QuestLadder, DownAndBackUpKeepsTheLevelAsItWasLeft) {
  Journey j(traveller(kDungeonMysti));
  j.whenBlocked = "CNASHAB<Enter>";
  j.type("E");
  const std::vector<Square> chests = squaresOf(kDungeonMysti, 1, kChest);
  const std::vector<Square> ladders = squaresOf(kDungeonMysti, 1, kLadderDown);
  ASSERT_FALSE(chests.empty());
  ASSERT_EQ(ladders.size(), 1u);

  ASSERT_TRUE(j.walkTo(chests.front())) << j.s.transcript;
  j.type("G");
  j.play();
  const std::string got = after(j.s.transcript, "Get ");
  EXPECT_TRUE(contains(got, "Get chest")) << got;
  EXPECT_TRUE(contains(got, "You find")) << got;
  const int goldAfterChest = number(j.s.state, "gold");

  ASSERT_TRUE(j.walkTo(ladders.front())) << j.s.transcript;
  j.type("K");
  EXPECT_EQ(j.where().level, 2);
  EXPECT_TRUE(contains(j.s.transcript, "Klimb ladder down to level 2")) << j.s.transcript;
  EXPECT_EQ(j.s.state["standingTile"], "8");  // the ladder up of the level below
  j.type("K");
  EXPECT_EQ(j.where().level, 1);
  EXPECT_TRUE(contains(j.s.transcript, "Klimb ladder up to level 1")) << j.s.transcript;
  EXPECT_EQ(j.s.state["standingTile"], "9");

  ASSERT_TRUE(j.walkTo(chests.front())) << j.s.transcript;
  j.type("G");
  j.play();
  EXPECT_TRUE(contains(after(j.s.transcript, "Get "), "- NOTHING THERE -")) << j.s.transcript;
  EXPECT_EQ(number(j.s.state, "gold"), goldAfterChest);
  expectGoldenRun(j.s);
}

}  // namespace
}  // namespace vemar
