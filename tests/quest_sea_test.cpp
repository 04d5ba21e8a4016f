// By sea to Kehol, which no road reaches: a frigate bought or hired from
// River Bend's shipwright, boarded on the river by the gate, sailed to the
// southern island and left there, in the running game.
#include <gtest/gtest.h>

#include "core/Places.h"
#include "tests/support/Golden.h"
#include "tests/support/Journey.h"

namespace vemar {
namespace {

using namespace test;
using namespace test::quest;

constexpr int kRiverBend = 3;
constexpr int kKehol = 12;

struct Tenure {
  const char* name;
  const char* key;  // at "Rent/Buy/Neither"
  int price;
  int tenure;     // while she is held
  Square leftAt;  // where she lies after the adventurer has gone ashore
};

std::ostream& operator<<(std::ostream& out, const Tenure& t) { return out << t.name; }

class QuestSea : public ::testing::TestWithParam<Tenure> {};

TEST_P(QuestSea, AFrigateFromRiverBendReachesKehol) {
  const Tenure& t = GetParam();
  Journey j(freshPersona("Bob", {{posX, PlaceTable[kRiverBend].x},
                                 {posY, PlaceTable[kRiverBend].y},
                                 {gold, 1500},
                                 {agility, 200},
                                 {hitPoints, 1999},
                                 {hitMaximum, 1999}}));
  j.type("E");
  const std::string wright = j.walkBeside({60, 58});
  ASSERT_FALSE(wright.empty());
  j.type("T" + wright + t.key);
  j.play();
  EXPECT_TRUE(contains(after(j.s.transcript, "Transact"), "Rent/Buy/Neither")) << j.s.transcript;
  EXPECT_EQ(number(j.s.state, "gold"), 1500 - t.price);
  EXPECT_EQ(number(j.s.state, "frigateTenure"), t.tenure);
  EXPECT_EQ(j.s.state["frigateX"], "92");
  EXPECT_EQ(j.s.state["frigateY"], "73");

  ASSERT_TRUE(j.walkOut(townEdges(kRiverBend))) << j.s.transcript;
  ASSERT_TRUE(j.walkTo({92, 73})) << j.s.transcript;  // onto her deck, on the river by the gate
  j.type("B");
  const Where aboard = j.where();
  EXPECT_TRUE(contains(after(j.s.transcript, "Board"), "Board Frigate")) << j.s.transcript;
  ASSERT_TRUE(aboard.aboard);

  ASSERT_TRUE(j.walkTo({77, 93})) << j.s.transcript;  // the sea off Kehol's island
  EXPECT_TRUE(contains(j.s.transcript, "Sail South")) << j.s.transcript;
  j.type("<Left>");  // the land stops her
  j.play();
  EXPECT_TRUE(contains(after(j.s.transcript, "Sail West"), "- BLOCKED -")) << j.s.transcript;
  j.type("X");
  const Where ashore = j.where();
  EXPECT_TRUE(contains(after(j.s.transcript, "X-it"), "X-it Frigate")) << j.s.transcript;
  EXPECT_FALSE(ashore.aboard);
  EXPECT_EQ(ashore.frigate, t.leftAt);

  ASSERT_TRUE(j.walkTo({PlaceTable[kKehol].x, PlaceTable[kKehol].y})) << j.s.transcript;
  j.type("E");
  EXPECT_EQ(j.where().place, kKehol);
  EXPECT_TRUE(contains(j.s.transcript, "- Dungeon Kehol -")) << j.s.transcript;
  expectGoldenRun(j.s);
}

INSTANTIATE_TEST_SUITE_P(Shipwright, QuestSea,
                         ::testing::Values(Tenure{"Bought", "B", 1000, 2, {77, 93}},
                                           Tenure{"Hired", "r", 150, 1, {-1, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hired frigate is given back only by a shore: out at sea the adventurer
// would be left in the water with nowhere to step and no ship to board.
TEST(QuestSeaHired, IsNotLeftOutAtSea) {
  Journey j(freshPersona(
      "Bob", {{posX, 50}, {posY, 85}, {frigateTenure, 1}, {frigateX, 255}, {frigateY, 0}}));
  j.type("X");
  const Where still = j.where();
  const std::string said = after(j.s.transcript, "X-it");
  EXPECT_TRUE(contains(said, "X-it \n- NO LAND NEAR -")) << said;
  EXPECT_TRUE(still.aboard);
  EXPECT_EQ(j.s.state["frigateTenure"], "1");
  ASSERT_TRUE(j.walkTo({77, 93})) << j.s.transcript;  // sail to the shore of Kehol's island
  j.type("X<Left>");
  const Where ashore = j.where();
  EXPECT_FALSE(ashore.aboard);
  EXPECT_EQ(ashore.at, (Square{76, 93}));
  EXPECT_EQ(j.s.state["frigateTenure"], "0");
  expectGoldenRun(j.s);
}

}  // namespace
}  // namespace vemar
