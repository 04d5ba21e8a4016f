// Down Mysti's ladders to the ninth level and its altar of Wisdom, where
// strength is the only sacrifice taken, in the running game.
#include <gtest/gtest.h>

#include "core/Places.h"
#include "tests/support/Golden.h"
#include "tests/support/Journey.h"

namespace vemar {
namespace {

using namespace test;
using namespace test::quest;

constexpr int kMysti = 11;

TEST(QuestAltar, TheAltarOfWisdomTakesStrengthAndRejectsGold) {
  Journey j(freshPersona("Bob", {{posX, PlaceTable[kMysti].x},
                                 {posY, PlaceTable[kMysti].y},
                                 {strength, 50},
                                 {gold, 1000},
                                 {agility, 200},
                                 {hitPoints, 1999},
                                 {hitMaximum, 1999},
                                 {magicPoints, 30000}}));
  j.whenBlocked = "CNASHAB<Enter>";
  j.type("E");
  // Each pass looks for the single square of kind 9 on the current level, walks there and climbs
  // with K; the eight passes take the adventurer from level 1 down to level 9.
  for (int level = 1; level < 9; ++level) {
    const std::vector<Square> down = squaresOf(kMysti, level, 9);
    ASSERT_EQ(down.size(), 1u) << "level " << level;
    ASSERT_TRUE(j.walkTo(down.front())) << "level " << level << "\n" << j.s.transcript;
    j.type("K");
    ASSERT_EQ(j.where().level, level + 1) << j.s.transcript;
  }
  // On level 9 the test expects exactly one square of kind 1 and treats it as the altar.
  const std::vector<Square> altar = squaresOf(kMysti, 9, 1);
  ASSERT_EQ(altar.size(), 1u);
  ASSERT_TRUE(j.walkTo(altar.front())) << j.s.transcript;
  j.type("I");
  j.play();
  EXPECT_TRUE(contains(after(j.s.transcript, "Inform"), "- Altar of Wisdom -")) << j.s.transcript;

  // The hit points are taken before the gold offering, so the check below can show the rejection
  // never raises them.
  const int hitsBefore = number(j.s.state, "hitPoints");
  j.type("Ugold<Enter>");
  j.play();
  std::string said = after(j.s.transcript, "Use ");
  EXPECT_TRUE(contains(said, "Use Altar of Wisdom")) << said;
  EXPECT_TRUE(contains(said, "Thy sacrifice is rejected!")) << said;
  EXPECT_LE(number(j.s.state, "hitPoints"), hitsBefore);
  EXPECT_EQ(j.s.state["gold"], "1000");

  // Of the starting 50 strength, 30 is given: 50 - 30 leaves 20, and the expected wisdom of 30
  // matches the "+30" message.
  j.type("USTRENGTH<Enter>30<Enter>");
  j.play();
  said = after(j.s.transcript, "Use ");
  EXPECT_TRUE(contains(said, "\"How much doth thou sacrifice?\"")) << said;
  EXPECT_TRUE(contains(said, "Thou art raised +30")) << said;
  EXPECT_EQ(j.s.state["strength"], "20");
  EXPECT_EQ(j.s.state["wisdom"], "30");

  // Only 20 strength is left, so 21 is refused and neither strength nor wisdom moves.
  j.type("USTRENGTH<Enter>21<Enter>");  // more than is left
  j.play();
  said = after(j.s.transcript, "Use ");
  EXPECT_TRUE(contains(said, "\"Dost thou try to rob the altars?!\"")) << said;
  EXPECT_EQ(j.s.state["strength"], "20");
  EXPECT_EQ(j.s.state["wisdom"], "30");
  expectGoldenRun(j.s);
}

}  // namespace
}  // namespace vemar
