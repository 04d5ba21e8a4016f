// Second look at the towns: the blind woman's borrowed clue and the inn's night.
#include <gtest/gtest.h>

#include <string>

#include "core/Game.h"
#include "tests/support/TestGame.h"
#include "town/Town.h"

namespace vemar {
namespace {

using test::TestGame;

// A town whose services and speakers stand nowhere; the adventurer at (10, 10).
struct QuietTown : TestGame {
  QuietTown(const std::string& keys, int place) : TestGame(keys) {
    g().currentPlace = static_cast<std::int16_t>(place);
    g().stat(posX) = 10;
    g().stat(posY) = 10;
    g().map.fill(9);
    for (int e = 4; e < 100; e += 2) {
      g().placeData[static_cast<std::size_t>(e)] = 100;
      g().placeData[static_cast<std::size_t>(e) + 1] = 100;
    }
  }
};

// Whatever the blind woman's words, the clue is only lent to them: after the
// conversation they are as the town file gave them, byte for byte.
TEST(ReviewTransact, TheBlindWomansWordsComeBackWhateverTheirLength) {
  const std::string words[] = {
      "Hush.|",                                                  // shorter than the lent piece
      "Sit, child.|NAMEWyn.|",                                   // still short of 47
      std::string(46, 'g') + "|NAMEWyn.|RIVERIt remembereth.|",  // as the town file has her
  };
  for (const std::string& original : words) {
    QuietTown t("<Down>dispelling<Enter><Enter>", 3);
    Game& g = t.g();
    g.stat(posX) = 22;
    g.stat(posY) = 77;
    g.stat(clueStage) = 255;
    g.placeData[56 + 2 * 17] = 22;
    g.placeData[57 + 2 * 17] = 78;
    g.placeTexts[45] = original;
    g.map[78 * 100 + 22] = 11;
    transact(g);
    EXPECT_NE(t.console->transcript().find("Combine the letters in this way"), std::string::npos)
        << original;
    EXPECT_EQ(g.placeTexts[45], original);
    EXPECT_EQ(g.stat(clueStage), 0);
  }
}

// A night at the inn: paid, moved to the bed, a few hit points back, never
// above the maximum; a purse one short sleeps nowhere.
TEST(ReviewInn, ANightIsPaidForAndHealsUpToTheMaximum) {
  struct Case {
    int gold, hitPoints;
    int wantGold, wantHitPointsAtMost;
    bool slept;
  } cases[] = {
      {20, 10, 0, 39, true},    // 0..29 more than 10
      {25, 95, 5, 100, true},   // stopped at the maximum
      {19, 10, 19, 10, false},  // one short of the price
  };
  for (const Case& c : cases) {
    QuietTown t("<Right>y", 4);
    Game& g = t.g();
    g.placeData[36] = 11;
    g.placeData[37] = 10;
    g.placeData[38] = 20;
    g.placeData[39] = 30;
    g.placeData[40] = 5;
    g.placeData[41] = 6;
    for (int i : {6, 7, 8, 9})
      g.placeTexts[static_cast<std::size_t>(i)] = "inn" + std::to_string(i);
    g.stat(gold) = static_cast<std::int16_t>(c.gold);
    g.stat(hitPoints) = static_cast<std::int16_t>(c.hitPoints);
    g.stat(hitMaximum) = 100;
    transact(g);
    const std::string said = t.console->transcript();
    EXPECT_NE(said.find("inn6\nYes or No.\n"), std::string::npos) << said;
    EXPECT_NE(said.find(c.slept ? "inn9" : "inn8"), std::string::npos) << said;
    EXPECT_EQ(said.find(c.slept ? "inn8" : "inn9"), std::string::npos) << said;
    EXPECT_EQ(g.stat(gold), c.wantGold);
    EXPECT_GE(g.stat(hitPoints), c.hitPoints);
    EXPECT_LE(g.stat(hitPoints), c.wantHitPointsAtMost);
    EXPECT_EQ(g.stat(posX), c.slept ? 5 : 10);
    EXPECT_EQ(g.stat(posY), c.slept ? 6 : 10);
  }
}

}  // namespace
}  // namespace vemar
