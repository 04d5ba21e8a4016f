#include <gtest/gtest.h>

#include "tests/support/TestGame.h"
#include "world/World.h"

namespace vemar {
namespace {

using test::Lines;
using test::TestGame;

struct WrapCase {
  int place;
  int x, y;
  std::string key;
  int toX, toY;
  const char* word;
};

TEST(WorldStep, StepsWrapAroundTheMapsSeams) {
  const WrapCase cases[] = {
      {kWorldMap, 0, 5, ";", 99, 5, "West"},
      {kWorldMap, 99, 5, "'", 0, 5, "East"},
      {kWorldMap, 5, 99, "/", 5, 0, "South"},
      {kWorldMap, 5, 0, "\r", 5, 99, "North"},
      {kTownRiverBend, 0, 40, ";", 99, 40, "West"},      // in a town as well
      {kWorldMap, 0, 5, keycode::kLeft, 99, 5, "West"},  // an arrow is its plain key
      {kWorldMap, 7, 7, keycode::kUp, 7, 6, "North"},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.word + std::string(" from ") + std::to_string(c.x) + "," + std::to_string(c.y));
    TestGame t;
    t.g().currentPlace = static_cast<std::int16_t>(c.place);
    t.standAt(c.x, c.y);
    t.put(c.toX, c.toY, kGrass);
    stepCommand(t.g(), directionOfKey(c.key));
    EXPECT_EQ(t.g().stat(posX), c.toX);
    EXPECT_EQ(t.g().stat(posY), c.toY);
    EXPECT_EQ(t.g().standingTile, kGrass);
    EXPECT_EQ(t.lines(), Lines{c.word});
    EXPECT_EQ(t.errorTones(), 0);
  }
}

struct PassCase {
  int place;
  bool aboard;
  int tile;
  bool passes;
};

TEST(WorldStep, WhoMayEnterWhatByPlace) {
  const PassCase cases[] = {
      // On foot on the world map.
      {kWorldMap, false, kTrees, true},
      {kWorldMap, false, kDungeonEntrance, true},
      {kWorldMap, false, kBrush, true},
      {kWorldMap, false, kGrass, true},
      {kWorldMap, false, kFountain, false},
      {kWorldMap, false, kWater, false},
      {kWorldMap, false, kVillageEntrance, true},
      {kWorldMap, false, kCobblestone, true},
      {kWorldMap, false, kAdventurer, false},
      {kWorldMap, false, kClosedDoor, false},
      {kWorldMap, false, kLockedDoor, false},
      {kWorldMap, false, kWall, false},
      {kWorldMap, false, kHurtFlash, false},
      {kWorldMap, false, kFrigate, true},
      {kWorldMap, false, kBlank, false},
      {kWorldMap, false, kLetterZ, false},
      // In towns and castles: no frigate, and water is water except where it burns.
      {kTownRiverBend, false, kFrigate, false},
      {kTownRiverBend, false, kWater, false},
      {kTownRiverBend, false, kFountain, false},
      {kTownRiverBend, false, kCobblestone, true},
      {kCastleBramoch, false, kWater, true},
      {kSiegeCastle, false, kWater, true},
      {kSiegeCastle, false, kFrigate, false},
      // Below ground fountains may be entered, water may not.
      {kDungeonKehol, false, kHealingFountain, true},
      {kDungeonKehol, false, kWater, false},
      {kDungeonKehol, false, kPlainFountain, true},
      {kDungeonKehol, false, kExit, true},
      {kDungeonKehol, false, kLadderUp, true},
      {kSpiritWorld, false, kLadderDown, true},
      {kDungeonKehol, false, kWall, false},
      {kDungeonKehol, false, kFrigate, false},
      // Aboard, only water.
      {kWorldMap, true, kWater, true},
      {kWorldMap, true, kGrass, false},
      {kWorldMap, true, kFrigate, false},
      {kWorldMap, true, kFountain, false},
      {kWorldMap, true, kTrees, false},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE("place " + std::to_string(c.place) + (c.aboard ? " aboard" : " on foot") +
                 ", tile " + std::to_string(c.tile));
    TestGame t;
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(c.place);
    g.stat(facingOrLight) = 2;  // below ground already facing east
    if (c.aboard) g.stat(frigateX) = kAboard;
    t.standAt(10, 10);
    const int under = c.aboard ? kWater : kGrass;
    t.put(10, 10, under);
    g.standingTile = static_cast<std::int16_t>(under);
    t.put(11, 10, c.tile);
    stepCommand(g, Direction::East);
    const std::string word = c.aboard ? "Sail East" : "East";
    if (c.passes) {
      EXPECT_EQ(g.stat(posX), 11);
      EXPECT_EQ(g.standingTile, c.tile);
      EXPECT_EQ(t.lines(), Lines{word});
      EXPECT_EQ(t.errorTones(), 0);
    } else {
      EXPECT_EQ(g.stat(posX), 10);
      EXPECT_EQ(g.stat(posY), 10);
      EXPECT_EQ(g.standingTile, under);
      EXPECT_EQ(t.lines(), (Lines{word, "- BLOCKED -"}));
      EXPECT_EQ(t.errorTones(), 1);
    }
  }
}

TEST(WorldStep, BelowGroundAKeyFirstTurnsThenSteps) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = kDungeonKehol;
  g.stat(facingOrLight) = 0;
  t.standAt(5, 5);
  t.put(5, 5, kGround);
  t.put(6, 5, kGround);
  g.standingTile = kGround;
  t.console->fillBox(8, 8, 151, 119, 14);

  stepCommand(g, Direction::East);
  EXPECT_EQ(g.stat(facingOrLight), 2);
  EXPECT_EQ(g.stat(posX), 5);
  EXPECT_EQ(g.standingTile, kGround);
  EXPECT_EQ(t.console->pixel(20, 20), 0) << "the view is blanked for the turn";
  EXPECT_EQ(t.console->pixel(140, 110), 0);

  stepCommand(g, Direction::East);
  EXPECT_EQ(g.stat(posX), 6);
  EXPECT_EQ(g.stat(posY), 5);
  EXPECT_EQ(t.lines(), (Lines{"Face east", "East"}));
  EXPECT_EQ(t.errorTones(), 0);
}

TEST(WorldStep, TurningBelowGroundIsTestedOnTheAdventurersOwnSquare) {
  const char* const faces[] = {"Face north", "Face south", "Face east", "Face west"};
  const Direction directions[] = {Direction::North, Direction::South, Direction::East,
                                  Direction::West};
  for (int facing = 0; facing < 4; ++facing) {
    TestGame t;
    Game& g = t.g();
    g.currentPlace = kDungeonDeceit;
    g.stat(facingOrLight) = static_cast<std::int16_t>((facing + 1) % 4);
    t.standAt(20, 10);
    t.put(20, 10, kLadderDown);  // walled in
    t.put(20, 9, kWall);
    t.put(20, 11, kWall);
    t.put(19, 10, kWall);
    t.put(21, 10, kWall);
    stepCommand(g, directions[facing]);
    EXPECT_EQ(g.stat(facingOrLight), facing);
    EXPECT_EQ(g.standingTile, kLadderDown);
    EXPECT_EQ(t.lines(), Lines{faces[facing]});
  }
}

TEST(WorldStep, ADungeonStepUsesTheFortyWideLayout) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = kDungeonMysti;
  g.stat(facingOrLight) = 1;
  t.standAt(3, 4);
  t.put(3, 5, kChest);  // in the row below
  stepCommand(g, Direction::South);
  EXPECT_EQ(g.stat(posY), 5);
  EXPECT_EQ(g.standingTile, kChest);
}

TEST(WorldStep, AKeyThatIsNoDirectionChangesNothing) {
  TestGame t;
  t.standAt(10, 10);
  stepCommand(t.g(), directionOfKey("k"));  // Direction::None
  EXPECT_EQ(t.g().stat(posX), 10);
  EXPECT_EQ(t.g().stat(posY), 10);
  EXPECT_EQ(t.lines(), Lines{"WHAT?"});
  EXPECT_EQ(t.errorTones(), 1);
}

}  // namespace
}  // namespace vemar
