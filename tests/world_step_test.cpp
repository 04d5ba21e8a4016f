/*
 * Checks stepCommand with the key pressed. On the world map and in towns, a direction key moves
 * one square and wraps at the map's edges. Below ground, a key first turns the adventurer to face
 * its direction and steps only when already facing it; aboard, only water may be entered. Each
 * case prints the direction word, and a refusal adds "- BLOCKED -" with one error tone and leaves
 * the position and standingTile as they were.
 */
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

// The keys are ";" West, "'" East, "/" South and "\r" North. West from column 0 lands on 99 and
// South from row 99 on row 0, so this map is 100 squares each way. Each destination is set to tile
// 3 so no step is blocked.
TEST(WorldStep, StepsWrapAroundTheMapsSeams) {
  const WrapCase cases[] = {
      {0, 0, 5, ";", 99, 5, "West"},
      {0, 99, 5, "'", 0, 5, "East"},
      {0, 5, 99, "/", 5, 0, "South"},
      {0, 5, 0, "\r", 5, 99, "North"},
      {3, 0, 40, ";", 99, 40, "West"},           // in a town as well
      {0, 0, 5, keycode::kLeft, 99, 5, "West"},  // an arrow is its plain key
      {0, 7, 7, keycode::kUp, 7, 6, "North"},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.word + std::string(" from ") + std::to_string(c.x) + "," + std::to_string(c.y));
    TestGame t;
    t.g().currentPlace = static_cast<std::int16_t>(c.place);
    t.standAt(c.x, c.y);
    t.put(c.toX, c.toY, 3);
    stepCommand(t.g(), c.key);
    EXPECT_EQ(t.g().stat(posX), c.toX);
    EXPECT_EQ(t.g().stat(posY), c.toY);
    EXPECT_EQ(t.g().standingTile, 3);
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
  // Each case puts its tile east of the adventurer at (11, 10) and presses East; a passing tile
  // must become standingTile at x 11.
  const PassCase cases[] = {
      // On foot on the world map.
      {0, false, 0, true},
      {0, false, 1, true},
      {0, false, 2, true},
      {0, false, 3, true},
      {0, false, 4, false},
      {0, false, 5, false},
      {0, false, 6, true},
      {0, false, 9, true},
      {0, false, 10, false},
      {0, false, 15, false},
      {0, false, 16, false},
      {0, false, 23, false},
      {0, false, 27, false},
      {0, false, 28, true},
      {0, false, 29, false},
      {0, false, 55, false},
      // In towns and castles: no frigate, and water is water except where it burns.
      {3, false, 28, false},
      {3, false, 5, false},
      {3, false, 4, false},
      {3, false, 9, true},
      {2, false, 5, true},
      {-1, false, 5, true},
      {-1, false, 28, false},
      // Below ground fountains may be entered, water may not.
      {12, false, 4, true},
      {12, false, 5, false},
      {12, false, 0, true},
      {12, false, 7, true},
      {12, false, 8, true},
      {16, false, 9, true},
      {12, false, 23, false},
      {12, false, 28, false},
      // Aboard, only water.
      {0, true, 5, true},
      {0, true, 3, false},
      {0, true, 28, false},
      {0, true, 4, false},
      {0, true, 0, false},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE("place " + std::to_string(c.place) + (c.aboard ? " aboard" : " on foot") +
                 ", tile " + std::to_string(c.tile));
    TestGame t;
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(c.place);
    // Facing east already, so below ground the key steps instead of turning.
    g.stat(facingOrLight) = 2;  // below ground already facing east
    if (c.aboard) g.stat(frigateX) = 255;
    t.standAt(10, 10);
    // Aboard, the adventurer floats on water (5); on foot, they stand on tile 3. A blocked step
    // must leave that tile as standingTile.
    const int under = c.aboard ? 5 : 3;
    t.put(10, 10, under);
    g.standingTile = static_cast<std::int16_t>(under);
    t.put(11, 10, c.tile);
    stepCommand(g, "'");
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

// Facing north (0), the first East only turns to facing 2 and clears the view: pixels inside the
// box filled with 14 from (8, 8) to (151, 119) must read 0. The second East steps, and "Face east"
// is printed only for the turn.
TEST(WorldStep, BelowGroundAKeyFirstTurnsThenSteps) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = 12;
  g.stat(facingOrLight) = 0;
  t.standAt(5, 5);
  t.put(5, 5, 3);
  t.put(6, 5, 3);
  g.standingTile = 3;
  t.console->fillBox(8, 8, 151, 119, 14);

  stepCommand(g, "'");
  EXPECT_EQ(g.stat(facingOrLight), 2);
  EXPECT_EQ(g.stat(posX), 5);
  EXPECT_EQ(g.standingTile, 3);
  EXPECT_EQ(t.console->pixel(20, 20), 0) << "the view is blanked for the turn";
  EXPECT_EQ(t.console->pixel(140, 110), 0);

  stepCommand(g, "'");
  EXPECT_EQ(g.stat(posX), 6);
  EXPECT_EQ(g.stat(posY), 5);
  EXPECT_EQ(t.lines(), (Lines{"Face east", "East"}));
  EXPECT_EQ(t.errorTones(), 0);
}

// Facing numbers run 0 north, 1 south, 2 east, 3 west, and starting one past the wanted facing
// makes every key a turn. All four neighbours are tile 23, which blocks, so the turn can only pass
// if it is tested on the ladder square itself.
TEST(WorldStep, TurningBelowGroundIsTestedOnTheAdventurersOwnSquare) {
  const char* const faces[] = {"Face north", "Face south", "Face east", "Face west"};
  const char* const keyOf[] = {"\r", "/", "'", ";"};
  for (int facing = 0; facing < 4; ++facing) {
    TestGame t;
    Game& g = t.g();
    g.currentPlace = 14;
    g.stat(facingOrLight) = static_cast<std::int16_t>((facing + 1) % 4);
    t.standAt(20, 10);
    t.put(20, 10, 9);  // standing on a ladder, walled in
    t.put(20, 9, 23);
    t.put(20, 11, 23);
    t.put(19, 10, 23);
    t.put(21, 10, 23);
    stepCommand(g, keyOf[facing]);
    EXPECT_EQ(g.stat(facingOrLight), facing);
    EXPECT_EQ(g.standingTile, 9);
    EXPECT_EQ(t.lines(), Lines{faces[facing]});
  }
}

// Place 11 faces south (1). With rows 40 wide, the chest at (3, 5) is byte 5 * 40 + 3 = 203, where
// a 100-wide layout would look at 503.
TEST(WorldStep, ADungeonStepUsesTheFortyWideLayout) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = 11;
  g.stat(facingOrLight) = 1;
  t.standAt(3, 4);
  t.put(3, 5, 2);  // a chest in the row below
  stepCommand(g, "/");
  EXPECT_EQ(g.stat(posY), 5);
  EXPECT_EQ(g.standingTile, 2);
}

// "k" is no direction: the game prints "WHAT?" with one error tone and does not move.
TEST(WorldStep, AKeyThatIsNoDirectionChangesNothing) {
  TestGame t;
  t.standAt(10, 10);
  stepCommand(t.g(), "k");
  EXPECT_EQ(t.g().stat(posX), 10);
  EXPECT_EQ(t.g().stat(posY), 10);
  EXPECT_EQ(t.lines(), Lines{"WHAT?"});
  EXPECT_EQ(t.errorTones(), 1);
}

}  // namespace
}  // namespace vemar
