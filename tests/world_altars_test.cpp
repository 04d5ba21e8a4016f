/*
 * Checks useCommand() on fountains and altars. standOn() builds a scripted game with the
 * adventurer on a given tile in a given place and dungeon level, wounded to 50 hit points. Each
 * test then reads the printed lines, the tones and the changed stats. Fountains are tried over
 * many seeds because one of them hurts by a random amount. The altar table runs one case per
 * sacrifice and checks the raised attribute, the gold or strength spent, the closing lines and
 * whether a wound was dealt.
 */
#include <gtest/gtest.h>

#include "tests/support/TestGame.h"
#include "world/World.h"

namespace vemar {
namespace {

using test::Lines;
using test::TestGame;

// The tile is written both to the map under (6, 6) and to standingTile, so the outcome does not
// depend on which of the two useCommand() reads. The level only matters for altars.
std::unique_ptr<TestGame> standOn(int place, int tile, const std::string& keyScript = "",
                                  std::uint64_t seed = 1, int level = 1) {
  auto t = std::make_unique<TestGame>(keyScript, seed);
  Game& g = t->g();
  g.currentPlace = static_cast<std::int16_t>(place);
  g.dungeonLevel = static_cast<std::int16_t>(level);
  t->standAt(6, 6);
  t->put(6, 6, tile);
  g.standingTile = static_cast<std::int16_t>(tile);
  g.stat(hitPoints) = 50;  // wounded, so that a wrong heal shows
  return t;
}

TEST(WorldFountains, UseFindsNothingAboveGroundOrOnPlainGround) {
  struct Case {
    int place, tile;
  };
  // Places 0, 3, 10 and -1 give nothing even on tile 4, and places 12 and 16 give nothing on tiles
  // 3, 2 and 7. Place 14 is where the fountains work.
  const Case cases[] = {{0, 4}, {3, 0}, {10, 1}, {-1, 4}, {12, 3}, {12, 2}, {16, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE("place " + std::to_string(c.place) + " on " + std::to_string(c.tile));
    auto t = standOn(c.place, c.tile);
    useCommand(t->g());
    EXPECT_EQ(t->lines(), (Lines{"Use", "- NOTHING HERE -"}));
    EXPECT_EQ(t->errorTones(), 1);
    EXPECT_EQ(t->g().stat(hitPoints), 50);
  }
}

TEST(WorldFountains, TheThreeFountains) {
  struct Case {
    int tile, hitPointsBefore;
    const char* says;
    int lowest, highest;  // hit points after
  };
  const Case cases[] = {
      {0, 50, "- TASTES GOOD -", 50, 50},
      {4, 50, "- HOW REFRESHING -", 100, 100},
      {4, 100, "- HOW REFRESHING -", 100, 100},  // at full health as well
      {6, 500, "-- UGH! HORRIBLE! --", 401, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fountain " + std::to_string(c.tile));
    // Twenty seeds cover the random hurt of tile 6, which takes 0 to 99 of the 500 hit points.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      auto t = standOn(14, c.tile, "", seed);
      Game& g = t->g();
      g.stat(hitPoints) = static_cast<std::int16_t>(c.hitPointsBefore);
      useCommand(g);
      EXPECT_EQ(t->lines(), (Lines{"Use fountain", c.says}));
      EXPECT_GE(g.stat(hitPoints), c.lowest);
      EXPECT_LE(g.stat(hitPoints), c.highest);
      // Only the hurting fountain sounds tone 97.
      EXPECT_EQ(t->tonesOf(97), c.tile == 6 ? 1 : 0) << "the hurt flash";
      EXPECT_EQ(t->errorTones(), 0);
      // The hit-points field shows the new value.
      if (c.tile != 0) {
        // Row 5 from column 32 must show the new number. Tile 0 changes nothing, so it is skipped.
        const std::string shown = Console::numberText(g.stat(hitPoints));
        EXPECT_EQ(t->console->rowText(5).substr(32, shown.size()), shown);
      }
    }
  }
}

// One sacrifice case. The level picks the altar, answers is the whole typed script, and the before
// and after fields hold the altar's attribute, gold and strength around useCommand(). wounded
// tells whether hit points are lost.
struct AltarCase {
  const char* what;
  int level;
  std::string answers;  // typed at the prompts
  int attributeBefore, goldBefore, strengthBefore;
  int attributeAfter, goldAfter, strengthAfter;
  Lines ending;  // the lines after the prompts
  bool wounded;
};

// Levels 3, 5, 7 and 9 carry the altars of agility, strength, stamina and wisdom. The zeros mark
// levels without one and are never read by the sacrifice cases.
constexpr int kAttributeOfLevel[] = {0, 0, 0, agility, 0, strength, 0, stamina, 0, wisdom};
const char* const kAltarName[] = {"",         "", "",        "Agility", "",
                                  "Strength", "", "Stamina", "",        "Wisdom"};

TEST(WorldAltars, Sacrifices) {
  const Lines rejected{"Thy sacrifice is rejected!"};
  const Lines robbery{"\"Dost thou try to rob the altars?!\"", "Thy sacrifice is rejected!"};
  // Gold raises one point per whole 100, so 250 gives +2 and 99 gives +0, while strength raises
  // wisdom point for point. A raise stops at 99 but the whole offering is still taken: 95 stamina
  // with 2000 gold ends at 99 stamina and 3000 gold, and 97 wisdom with 5 strength ends at 99
  // wisdom and 15 strength.
  const AltarCase cases[] = {
      {"250 gold for agility",
       3,
       "gold<Enter>250<Enter>",
       20,
       1000,
       20,
       22,
       750,
       20,
       {"Thou art raised +2"},
       false},
      {"99 gold for nothing",
       3,
       "Gold<Enter>99<Enter>",
       20,
       1000,
       20,
       20,
       901,
       20,
       {"Thou art raised +0"},
       false},
      {"gold for strength",
       5,
       "GOLD<Enter>1000<Enter>",
       30,
       1000,
       30,
       40,
       0,
       40,
       {"Thou art raised +10"},
       false},
      {"gold for stamina, cut at the apex",
       7,
       "gold<Enter>2000<Enter>",
       95,
       5000,
       20,
       99,
       3000,
       20,
       {"Thou art raised +4"},
       false},
      {"strength for wisdom, cut at the apex",
       9,
       "strength<Enter>5<Enter>",
       97,
       100,
       20,
       99,
       100,
       15,
       {"Thou art raised +2"},
       false},
      {"all strength for wisdom",
       9,
       "strength<Enter>20<Enter>",
       10,
       100,
       20,
       30,
       100,
       0,
       {"Thou art raised +20"},
       false},
      {"gold at the altar of wisdom", 9, "gold<Enter>", 20, 100, 20, 20, 100, 20, rejected, true},
      {"strength at the altar of agility", 3, "strength<Enter>", 20, 100, 20, 20, 100, 20, rejected,
       true},
      {"a word no altar wants", 5, "blood<Enter>", 20, 100, 20, 20, 100, 20, rejected, true},
      {"more gold than carried", 7, "gold<Enter>101<Enter>", 20, 100, 20, 20, 100, 20, robbery,
       true},
      {"more strength than owned", 9, "strength<Enter>21<Enter>", 20, 100, 20, 20, 100, 20, robbery,
       true},
      {"a negative offering", 3, "gold<Enter>-5<Enter>", 20, 100, 20, 20, 100, 20, robbery, true},
      {"nothing offered",
       3,
       "gold<Enter>0<Enter>",
       20,
       100,
       20,
       20,
       100,
       20,
       {"\"As ye sow, so shalt thou reap.\""},
       false},
  };
  for (const AltarCase& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases use seed 7. Hit points start at 500 to leave room for a wound.
    auto t = standOn(13, 1, c.answers, 7, c.level);
    Game& g = t->g();
    const int attribute = kAttributeOfLevel[c.level];
    g.stat(strength) = static_cast<std::int16_t>(c.strengthBefore);
    g.stat(attribute) = static_cast<std::int16_t>(c.attributeBefore);
    g.stat(gold) = static_cast<std::int16_t>(c.goldBefore);
    g.stat(hitPoints) = 500;
    useCommand(g);

    EXPECT_EQ(g.stat(attribute), c.attributeAfter);
    EXPECT_EQ(g.stat(gold), c.goldAfter);
    EXPECT_EQ(g.stat(strength), c.strengthAfter);
    const std::string& shown = t->console->transcript();
    // The prompt wraps after "What doth thou", so the expected text has a line break there.
    EXPECT_NE(shown.find(std::string("Use Altar of ") + kAltarName[c.level] +
                         "\n\nA VOICE SAYS: \"What doth thou\nsacrifice?\"\nSACRIFICE: "),
              std::string::npos)
        << shown;
    const Lines lines = t->lines();
    ASSERT_GE(lines.size(), c.ending.size());
    // Only the closing lines are compared, counted back from the end of the output.
    EXPECT_EQ(Lines(lines.end() - static_cast<std::ptrdiff_t>(c.ending.size()), lines.end()),
              c.ending);
    if (c.wounded) {
      // A rejection or robbery wounds the adventurer: at least 401 of 500 hit points remain and
      // tone 97 sounds once.
      EXPECT_GE(g.stat(hitPoints), 401);
      EXPECT_EQ(t->tonesOf(97), 1);
    } else {
      EXPECT_EQ(g.stat(hitPoints), 500);
      EXPECT_EQ(t->tonesOf(97), 0);
    }
    // Even a raise of +0 counts as raised and sounds tone 400.
    const bool raised = c.ending.front().rfind("Thou art raised", 0) == 0;
    EXPECT_EQ(t->tonesOf(400), raised ? 1 : 0);
  }
}

TEST(WorldAltars, TheAltarsNameTheirAttribute) {
  for (int level : {3, 5, 7, 9}) {
    auto t = standOn(11, 1, "nothing<Enter>", 1, level);
    useCommand(t->g());
    // The first line names the altar even though the answer "nothing" is then refused.
    EXPECT_EQ(t->lines().front(), std::string("Use Altar of ") + kAltarName[level]);
  }
}

TEST(WorldAltars, AnAmountThatIsNoNumberIsAskedAgain) {
  // "lots" is not a number, so the amount is asked again. The 250 that follows leaves 50 of 300
  // gold and agility at 22.
  auto t = standOn(13, 1, "gold<Enter>lots<Enter>250<Enter>", 1, 3);
  Game& g = t->g();
  g.stat(gold) = 300;
  useCommand(g);
  EXPECT_EQ(g.stat(agility), 22);
  EXPECT_EQ(g.stat(gold), 50);
}

TEST(WorldAltars, AtTheApexNoSacrificeIsAsked) {
  // With strength already 99 at the level-5 altar, the apex line replaces the prompt.
  auto t = standOn(13, 1, "gold<Enter>100<Enter>", 1, 5);
  Game& g = t->g();
  g.stat(strength) = 99;
  g.stat(gold) = 1000;
  useCommand(g);
  EXPECT_EQ(t->lines(), (Lines{"Use Altar of Strength", "", "Thou hast reached thine apex in this",
                               "attribute."}));
  EXPECT_EQ(g.stat(gold), 1000);
  // The first typed key, g, is still waiting, so no answer was read.
  EXPECT_EQ(t->console->pollKey(), "g") << "nothing was read";
}

TEST(WorldAltars, AnAltarOnALevelWithoutAnAttributeIsOnlyStone) {
  for (int level : {1, 2, 4, 10}) {
    // Place 12 on levels 1, 2, 4 and 10, where no attribute belongs to an altar. The typed gold
    // offer is never taken and no wound is dealt.
    auto t = standOn(12, 1, "gold<Enter>100<Enter>", 1, level);
    Game& g = t->g();
    g.stat(gold) = 1000;
    useCommand(g);
    EXPECT_EQ(t->lines(), (Lines{"Use", "- NOTHING HERE -"}));
    EXPECT_EQ(g.stat(gold), 1000);
    EXPECT_EQ(g.stat(hitPoints), 50);
  }
}

}  // namespace
}  // namespace vemar
