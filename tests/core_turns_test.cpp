// The turn loop's rules: what a command costs and what time brings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/Places.h"
#include "game/Enter.h"
#include "game/TurnLoop.h"
#include "tests/support/TestGame.h"
#include "tests/support/Text.h"

namespace fs = std::filesystem;

namespace vemar {
namespace {

using test::contains;
using test::TestGame;

// A scratch folder with a world map of grass, made the current folder.
struct ScratchFolder {
  ScratchFolder() : home(fs::current_path()) {
    std::string templ = (fs::temp_directory_path() / "vemar-turns-XXXXXX").string();
    dir = ::mkdtemp(templ.data());
    fs::current_path(dir);
    std::ofstream("place0.dat", std::ios::binary) << std::string(kMapBytes, '\3');
  }
  ~ScratchFolder() {
    fs::current_path(home);
    fs::remove_all(dir);
  }
  fs::path home, dir;
};

struct TurnCase {
  int place;
  std::int32_t turn;
  int hp, magic, food;  // after endTurn, from 50 / 0 (wisdom 10) / 100
  bool monsterAppears;
};

TEST(EndTurn, WhatTimeBringsByTurnAndPlace) {
  const TurnCase cases[] = {
      {0, 600, 51, 1, 100, true},  // 600: healing and a new monster, but no meal (not a multiple of
                                   // 68)
      {3, 600, 51, 1, 99, false},  // in a town the meal comes every 300th turn, no monsters appear
      {0, 68, 50, 0, 99, false},
      {3, 68, 50, 0, 100, false},
      {0, 61, 50, 0, 100, false},
  };
  for (const auto& c : cases) {
    TestGame t;
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(c.place);
    g.persona.turnCount = c.turn;
    g.stat(hitPoints) = 50;
    g.stat(wisdom) = 10;
    g.stat(posX) = 50;
    g.stat(posY) = 50;
    endTurn(g);
    EXPECT_EQ(g.stat(hitPoints), c.hp) << c.place << "/" << c.turn;
    EXPECT_EQ(g.stat(magicPoints), c.magic) << c.place << "/" << c.turn;
    EXPECT_EQ(g.stat(food), c.food) << c.place << "/" << c.turn;
    EXPECT_EQ(g.monsters[0].used(), c.monsterAppears) << c.place << "/" << c.turn;
  }
}

TEST(EndTurn, StarvingKeepsFoodAtZeroAndHurts) {
  TestGame t;
  Game& g = t.g();
  g.persona.turnCount = 68;
  g.stat(food) = 0;
  g.stat(hitPoints) = 100;
  endTurn(g);
  EXPECT_EQ(g.stat(food), 0);
  EXPECT_TRUE(contains(t.console->transcript(), "-- Starving --"));
  EXPECT_LE(g.stat(hitPoints), 100);
  EXPECT_GE(g.stat(hitPoints), 71);
}

TEST(EndTurn, HitMaximumGrowsOnceForEachTenExperience) {
  TestGame t;
  Game& g = t.g();
  g.persona.turnCount = 1;
  g.stat(experience) = 25;
  g.stat(hitMaxRaises) = 1;
  endTurn(g);
  EXPECT_EQ(g.stat(hitMaxRaises), 2);
  EXPECT_GE(g.stat(hitMaximum), 100);
  EXPECT_LE(g.stat(hitMaximum), 112);
  const int after = g.stat(hitMaximum);
  endTurn(g);
  EXPECT_EQ(g.stat(hitMaxRaises), 2);
  EXPECT_EQ(g.stat(hitMaximum), after);
}

TEST(EndTurn, TheLightOfCoelRunsOut) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = 9;
  g.persona.turnCount = 1;
  g.stat(facingOrLight) = 2;
  g.priorTile = 3;
  endTurn(g);
  EXPECT_EQ(g.stat(facingOrLight), 1);
  EXPECT_EQ(g.priorTile, 3);
  endTurn(g);
  EXPECT_EQ(g.stat(facingOrLight), 0);
  EXPECT_EQ(g.priorTile, 2);
}

// A save may carry a turn count past the cap (an old or edited file): the
// first turn brings it back to the cap instead of counting on from there.
TEST(StartTurn, CountsTurnsUpToItsCap) {
  struct Case {
    std::int32_t count, after;
  };
  const Case cases[] = {
      {0, 1},
      {1999999999, 2000000000},
      {2000000000, 2000000000},
      {2000000001, 2000000000},
      {2100000000, 2000000000},
      {2147483647, 2000000000},
  };
  for (const Case& c : cases) {
    TestGame t;
    Game& g = t.g();
    g.persona.turnCount = c.count;
    startTurn(g);
    EXPECT_EQ(g.persona.turnCount, c.after) << c.count;
  }
}

TEST(StartTurn, FireBurnsInBramoch) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = 2;
  g.placeData = {5, 95, 5, 95};
  g.stat(posX) = 50;
  g.stat(posY) = 50;
  g.standingTile = 5;
  startTurn(g);
  EXPECT_TRUE(contains(t.console->transcript(), "-- Burned --"));
  EXPECT_LE(g.stat(hitPoints), 100);
}

struct DispatchCase {
  const char* keys;
  const char* want;
  bool asks = false;  // the command waits for more keys than the script has
};

// Every command's key, in capitals or not, and the words it starts with.
TEST(DispatchCommand, EveryKeyAnswersAndTimePasses) {
  const DispatchCase cases[] = {
      {"y", "WHAT?"},
      {" ", "Pass"},
      {"a", "Attack with Dagger", true},
      {"L", "Locate Position\n- NO SEXTANT -"},
      {"<F1>", "WHAT?"},
      {"i", "Inform Position\n- Grass -"},
      {"q", "Quit and save"},
      {"<Up>", "North"},
      {"/", "South"},
      {"<Left>", "West"},
      {"'", "East"},
      {"r", "Ready weapon", true},
      {"W", "Wear armour", true},
      {"z", "Ztatus", true},
      {"c", "Cast", true},
      {"t", "Transact", true},
      {"e", "Enter \n- ENTER WHAT -"},
      {"m", "Music\n- THOU HAST NOT CHOSEN"},
      {"b", "Board"},
      {"f", "Fire"},
      {"x", "X-it"},
      {"j", "Jimmy", true},
      {"s", "Search", true},
      {"o", "Open", true},
      {"g", "Get"},
      {"k", "Klimb ladder \n- NO LADDER -"},
      {"u", "Use"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    TestGame t(c.keys);
    Game& g = t.g();
    g.persona.turnCount = 68;  // this turn's end brings a meal: proof that time passed
    g.stat(posX) = 50;
    g.stat(posY) = 50;
    g.standingTile = 3;
    try {
      dispatchCommand(g);
    } catch (const QuitRequested&) {
      // "a" asks for a direction, and the script has none.
    }
    EXPECT_TRUE(contains(t.console->transcript(), c.want))
        << c.keys << ": " << t.console->transcript();
    if (!c.asks) {
      EXPECT_EQ(g.stat(food), 99) << c.keys;
    }
  }
}

TEST(DispatchCommand, ASextantTellsThePositionButNotInTheSpiritWorld) {
  TestGame t("LL");
  Game& g = t.g();
  g.stat(hasSextant) = 1;
  g.stat(posX) = 7;
  g.stat(posY) = 60;
  dispatchCommand(g);
  EXPECT_TRUE(contains(t.console->transcript(), "X: 7 \nY: 60 \n"));
  g.currentPlace = kSpiritWorld;
  dispatchCommand(g);
  EXPECT_TRUE(contains(t.console->transcript(), "- UNABLE TO LOCATE POSITION -"));
}

struct EnterCase {
  int place, x, y, armour;
  const char* want;
  int placeAfter;
};

TEST(Enter, RefusalsLeaveTheAdventurerWhereHeIs) {
  const EnterCase cases[] = {
      {0, 68, 38, 1, "Enter \n- ENTER WHAT -", 0},  // one cell from Vemar
      {0, 68, 37, 2, "Enter Vemar\n- COMMONERS ARE NOT ALLOWED TO ENTER    \n  CASTLES -", 0},
      {3, 50, 50, 4, "Enter \n- ENTER WHAT -", 3},
  };
  for (const auto& c : cases) {
    TestGame t;
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(c.place);
    g.stat(posX) = static_cast<std::int16_t>(c.x);
    g.stat(posY) = static_cast<std::int16_t>(c.y);
    g.stat(wornArmour) = static_cast<std::int16_t>(c.armour);
    enter(g);
    EXPECT_TRUE(contains(t.console->transcript(), c.want)) << t.console->transcript();
    EXPECT_EQ(g.currentPlace, c.placeAfter);
    EXPECT_FALSE(g.placeJustLoaded);
  }
}

TEST(LeavePlace, TheTownsEdgeLeadsBackToItsEntrance) {
  ScratchFolder folder;
  TestGame t;
  Game& g = t.g();
  // Arrived in River Bend from its entrance; the world's monsters wait aside.
  g.currentPlace = 3;
  g.loadedPlace = 3;
  g.savedWorldX = 93;
  g.savedWorldY = 73;
  g.parkedMonsters[0] = MonsterSlot{10, 12, 14, 30, 3, 0, 0};
  g.placeData = {0, 99, 0, 99};
  g.stat(posX) = 50;
  g.stat(posY) = 99;
  startTurn(g);
  EXPECT_TRUE(contains(t.console->transcript(), "Leaving River Bend"));
  EXPECT_EQ(g.currentPlace, 0);
  EXPECT_EQ(g.stat(posX), 93);
  EXPECT_EQ(g.stat(posY), 73);
  EXPECT_EQ(g.monsters[0].glyph, 14);
  EXPECT_EQ(g.map[12 * 100 + 10], 14);  // the orc stands on the world map again
  EXPECT_TRUE(g.placeJustLoaded);
}

}  // namespace
}  // namespace vemar
