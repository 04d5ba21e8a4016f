// The end of the quest in the running game: EMETH spoken in Bramoch's chapel
// shows the besieged castle, and only Emara kills the Wizard from row 87;
// then the king's hall, the knighting and the closing lines.
#include <gtest/gtest.h>

#include "core/Places.h"
#include "tests/support/Golden.h"
#include "tests/support/Journey.h"

namespace vemar {
namespace {

using namespace test;
using namespace test::quest;

constexpr int kBramoch = 2;

// In chain at Bramoch's gate with a full store of magic, both blades owned.
std::string champion(int weapon) {
  return freshPersona("Bob", {{posX, PlaceTable[kBramoch].x},
                              {posY, PlaceTable[kBramoch].y},
                              {wornArmour, 3},
                              {armourCount + 3, 1},
                              {weaponCount + 7, 1},
                              {weaponCount + 9, 1},
                              {readiedWeapon, weapon},
                              {wisdom, 99},
                              {magicPoints, 99},
                              {agility, 200},
                              {strength, 99},
                              {hitPoints, 1999},
                              {hitMaximum, 1999}});
}

// Into the chapel, in front of the priest at the altar, and the true word.
void speakTheTruthInTheChapel(Journey& j) {
  j.type("E");
  ASSERT_TRUE(j.walkTo({34, 87})) << j.s.transcript;
  j.type("CEMETH<Enter>");
  const Where siege = j.where();
  ASSERT_EQ(siege.place, kSiegeCastle) << j.s.transcript;
  EXPECT_EQ(siege.at, (Square{34, 87}));
  EXPECT_EQ(j.s.state["monster 16"], "34 88 26 300 9")
      << "the Wizard stands where the priest stood";
  EXPECT_EQ(j.s.state["magicPoints"], "0");
}

TEST(QuestEnding, EmaraKillsTheWizardAndTheKingKnightsTheAdventurer) {
  Journey j(champion(9));
  speakTheTruthInTheChapel(j);
  j.type("WA");  // only bare skin turns his blows
  for (int blow = 0; blow < 40; ++blow) j.type("A<Down>");
  j.play();
  const std::string& t = j.s.transcript;
  EXPECT_TRUE(contains(t, "Skin ready")) << t;
  EXPECT_TRUE(contains(t, "- Wizard hit -")) << t;
  ASSERT_EQ(occurrences(t, "-- WIZARD KILLED --"), 1) << t;
  const std::string ending = after(t, "-- WIZARD KILLED --");
  EXPECT_FALSE(contains(ending, "Attack with")) << "no command is read after the Wizard's death";
  EXPECT_TRUE(contains(ending, "SIR BOB")) << ending;
  EXPECT_TRUE(contains(ending, "THE KING SAYS: Well done, Bob.")) << ending;
  EXPECT_TRUE(contains(ending, "knight thee Sir Bob, protector of the")) << ending;
  EXPECT_TRUE(contains(ending, "AND THEY LIVED HAPPILY EVER AFTER\nUNTIL...")) << ending;
  EXPECT_EQ(j.s.state["currentPlace"], "-1000");
  EXPECT_EQ(j.s.state["experience"], "0") << "the Wizard pays nothing";
  // The ending saves nothing: the adventurer on disk is still at Bramoch's gate.
  EXPECT_EQ(j.s.read("persona.dat"), champion(9));
  expectGoldenRun(j.s);
}

// He is seen where he stands, and no one walks onto him.
TEST(QuestEnding, TheWizardStandsInTheWay) {
  Journey j(champion(9));
  speakTheTruthInTheChapel(j);
  j.type("WA<Down>");
  EXPECT_EQ(j.where().at, (Square{34, 87}));
  EXPECT_TRUE(contains(after(j.s.transcript, "South"), "- BLOCKED -")) << j.s.transcript;
  expectGoldenRun(j.s);
}

TEST(QuestEnding, NoOtherBladeHarmsTheWizard) {
  Journey j(champion(7));  // the Greatsword
  speakTheTruthInTheChapel(j);
  for (int blow = 0; blow < 12; ++blow) j.type("A<Down>");
  j.play();
  EXPECT_EQ(occurrences(j.s.transcript, "- Wizard hit -"), 12) << j.s.transcript;
  EXPECT_FALSE(contains(j.s.transcript, "-- WIZARD KILLED --"));
  EXPECT_EQ(j.s.state["monster 16"], "34 88 26 300 9");
  expectGoldenRun(j.s);
}

TEST(QuestEnding, TheBesiegedCastleIsLeftForBramochsGate) {
  Journey j(champion(9));
  speakTheTruthInTheChapel(j);
  ASSERT_TRUE(j.walkOut({0, 99, 0, 99})) << j.s.transcript;  // through the fire in the south wall
  const Where out = j.where();
  EXPECT_TRUE(contains(j.s.transcript, "Leaving Bramoch")) << j.s.transcript;
  EXPECT_EQ(out.place, 0);
  EXPECT_EQ(out.at, (Square{PlaceTable[kBramoch].x, PlaceTable[kBramoch].y}));
  // The gate leads into the glamour again, where the priest stands.
  j.type("E");
  EXPECT_EQ(j.where().place, kBramoch) << j.s.transcript;
  EXPECT_FALSE(contains(j.s.state["monster 16"], "26"))
      << "no Wizard in the dream of the old court";
  expectGoldenRun(j.s);
}

}  // namespace
}  // namespace vemar
