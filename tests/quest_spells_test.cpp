// The quest's words of power in the running game, each on its own square:
// ZOE in Ludden, BADAL at the ford, the truth spell and blind Wyn's clue,
// and the way to the dead for Emara and back.
#include <gtest/gtest.h>

#include "core/Places.h"
#include "tests/support/Golden.h"
#include "tests/support/Journey.h"

namespace vemar {
namespace {

using namespace test;
using namespace test::quest;

std::string adventurer(const std::map<int, int>& extra) {
  std::map<int, int> p{{agility, 200}, {hitPoints, 1999}, {hitMaximum, 1999}, {wisdom, 99}};
  for (const auto& [k, v] : extra) p[k] = v;
  return freshPersona("Bob", p);
}

TEST(QuestSpells, ZoeQuickensOnlyInLuddenAndOnlyOnce) {
  Journey j(freshPersona("Bob", {{posX, 0}, {posY, 2}}));
  j.type("CZOE<Enter>");  // beside Ludden, but not in it
  j.play();
  EXPECT_TRUE(contains(after(j.s.transcript, "Cast"), "- FAILED -")) << j.s.transcript;
  EXPECT_EQ(j.s.state["agility"], "20");

  j.type("<Left>E");  // over the world's seam to Ludden's gate
  ASSERT_EQ(j.where().place, kVillageLudden) << j.s.transcript;
  j.type("Czoe<Enter>");
  j.play();
  EXPECT_TRUE(contains(after(j.s.transcript, "Cast"), "- THOU ART RAISED -")) << j.s.transcript;
  EXPECT_EQ(j.s.state["agility"], "60");
  EXPECT_EQ(j.s.state["magicPoints"], "0");  // it costs nothing

  j.type("CZOE<Enter>");
  j.play();
  EXPECT_TRUE(contains(after(j.s.transcript, "Cast"), "- FAILED -")) << j.s.transcript;
  EXPECT_EQ(j.s.state["agility"], "60");
  expectGoldenRun(j.s);
}

TEST(QuestSpells, BadalDriesTheFordToTheDungeonOfWater) {
  Journey j(adventurer({{posX, 83}, {posY, 61}, {magicPoints, 45}}));
  j.type("<Left>");
  EXPECT_EQ(j.where().at, (Square{83, 61}));
  EXPECT_TRUE(contains(after(j.s.transcript, "West"), "- BLOCKED -")) << "the ford is water";

  j.type("CBADAL<Enter>");
  const Where dry = j.where();
  EXPECT_TRUE(dry.fordDry);
  EXPECT_EQ(j.s.state["magicPoints"], "5");
  j.type("<Left>I");  // onto the ford: grass now
  EXPECT_EQ(j.where().at, (Square{82, 61}));
  EXPECT_TRUE(contains(after(j.s.transcript, "Inform"), "- Grass -")) << j.s.transcript;
  ASSERT_TRUE(j.walkTo({PlaceTable[kDungeonOfWater].x, PlaceTable[kDungeonOfWater].y}))
      << j.s.transcript;
  j.type("E");
  EXPECT_EQ(j.where().place, kDungeonOfWater);
  EXPECT_TRUE(contains(j.s.transcript, "- Dungeon of Water -")) << j.s.transcript;
  expectGoldenRun(j.s);
}

// Cenric in Lost marks the adventurer; the truth spell cast outside; then
// blind Wyn of River Bend, the first one spoken to, tells the dispelling.
TEST(QuestSpells, TheTruthTakenStraightToBlindWynGivesTheDispelling) {
  Journey j(adventurer(
      {{posX, PlaceTable[kTownLost].x}, {posY, PlaceTable[kTownLost].y}, {magicPoints, 7}}));
  j.type("E");
  const std::string hermit = j.walkBesideInhabitant(13);
  ASSERT_FALSE(hermit.empty()) << j.s.transcript;
  j.talk(hermit, {});
  EXPECT_EQ(j.where().place, kTownLost);
  EXPECT_EQ(j.s.state["clueStage"], "1");
  ASSERT_TRUE(j.walkOut(townEdges(6))) << j.s.transcript;

  j.type("CALETHEIA<Enter>");
  j.play();
  EXPECT_EQ(j.s.state["clueStage"], "255");
  EXPECT_EQ(j.s.state["magicPoints"], "0");  // the truth takes every point

  ASSERT_TRUE(j.walkTo({PlaceTable[kTownRiverBend].x, PlaceTable[kTownRiverBend].y}))
      << j.s.transcript;
  j.type("E");
  ASSERT_EQ(j.where().place, kTownRiverBend);
  const std::string wyn = j.walkBeside({22, 78});
  ASSERT_FALSE(wyn.empty());
  j.talk(wyn, {"DISPELLING"});
  j.play();
  const std::string talk = after(j.s.transcript, "Transact");
  EXPECT_TRUE(contains(talk, "Combine the letters in this way: Kehol,")) << talk;
  EXPECT_TRUE(contains(talk, "Fire, Mysti, Deceit, and Water.")) << talk;
  EXPECT_EQ(j.s.state["clueStage"], "0");  // told once

  // Her words are her own again: the clue is gone, her greeting as it was.
  j.talk(wyn, {"DISPELLING"});
  j.play();
  const std::string again = after(j.s.transcript, "Transact");
  EXPECT_FALSE(contains(again, "Combine the letters")) << again;
  EXPECT_TRUE(contains(again, "With that I can not help thee.")) << again;
  EXPECT_EQ(again.substr(0, again.find('>')), talk.substr(0, talk.find('>')));
  expectGoldenRun(j.s);
}

TEST(QuestSpells, TheTruthFadesWhenSomeoneElseIsSpokenToFirst) {
  Journey j(adventurer({{posX, PlaceTable[kTownRiverBend].x},
                        {posY, PlaceTable[kTownRiverBend].y},
                        {clueStage, 1},
                        {magicPoints, 3}}));
  j.type("CALETHEIA<Enter>E");
  ASSERT_EQ(j.where().place, kTownRiverBend);
  const std::string osric = j.walkBeside({53, 72});
  ASSERT_FALSE(osric.empty());
  j.talk(osric, {});
  EXPECT_EQ(j.where().place, kTownRiverBend);
  EXPECT_EQ(j.s.state["clueStage"], "0");
  const std::string wyn = j.walkBeside({22, 78});
  ASSERT_FALSE(wyn.empty());
  j.talk(wyn, {"DISPELLING"});
  j.play();
  const std::string talk = after(j.s.transcript, "Transact");
  EXPECT_FALSE(contains(talk, "Combine the letters")) << talk;
  EXPECT_TRUE(contains(talk, "With that I can not help thee.")) << talk;
  expectGoldenRun(j.s);
}

// Over the yard's wall, into the land of the dead, Emara from the grave
// between the four fountains, and up among the living again.
TEST(QuestSpells, ToTheDeadForEmaraAndBack) {
  Journey j(adventurer({{posX, 19}, {posY, 42}, {magicPoints, 30000}}));
  j.whenBlocked = "CNASHAB<Enter>";
  j.type("CYASHAB<Enter>");
  EXPECT_EQ(j.where().at, (Square{19, 40}));
  ASSERT_TRUE(j.walkTo({18, 38})) << j.s.transcript;
  j.type("CMAVETH<Enter>");
  const Where dead = j.where();
  EXPECT_TRUE(contains(j.s.transcript, "BOB IS DEAD")) << j.s.transcript;
  ASSERT_EQ(dead.place, kSpiritWorld);
  EXPECT_EQ(dead.at, (Square{dungeonStart(kSpiritWorld).x, dungeonStart(kSpiritWorld).y}));
  EXPECT_GE(number(j.s.state, "hitPoints"), 0) << "the adventurer passes alive";

  ASSERT_TRUE(j.walkTo({13, 5})) << j.s.transcript;
  j.type("SEMARA<Enter>XSEMARA<Enter>");
  j.play();
  EXPECT_TRUE(contains(j.s.transcript, "-- FOUND EMARA --")) << j.s.transcript;
  EXPECT_EQ(occurrences(j.s.transcript, "-- FOUND EMARA --"), 1) << "the grave holds one blade";
  EXPECT_TRUE(contains(j.s.transcript, "- NO EXIT HERE -")) << "the dead have no door";

  j.type("CANASTASIS<Enter>RJ");
  const Where alive = j.where();
  EXPECT_TRUE(contains(j.s.transcript, "Returning to the Living World")) << j.s.transcript;
  EXPECT_EQ(alive.place, kWorldMap);
  EXPECT_EQ(alive.at, (Square{19, 42}));
  EXPECT_TRUE(contains(j.s.transcript, "Emara ready")) << j.s.transcript;
  EXPECT_EQ(j.s.state["readiedWeapon"], "9");
  expectGoldenRun(j.s);
}

// The colour that palette entry `entry` shows in a screenshot.
std::string paletteEntry(const std::string& png, int entry) {
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::size_t length = (static_cast<unsigned char>(png[at]) << 24) |
                               (static_cast<unsigned char>(png[at + 1]) << 16) |
                               (static_cast<unsigned char>(png[at + 2]) << 8) |
                               static_cast<unsigned char>(png[at + 3]);
    if (png.compare(at + 4, 4, "PLTE") == 0 && static_cast<std::size_t>(entry * 3 + 3) <= length) {
      char rgb[16];
      const auto c = [&](int i) {
        return static_cast<unsigned char>(png[at + 8 + static_cast<std::size_t>(entry * 3 + i)]);
      };
      std::snprintf(rgb, sizeof rgb, "%d,%d,%d", c(0), c(1), c(2));
      return rgb;
    }
    at += 12 + length;
  }
  return "";
}

// The dead see no grey; whoever leaves them, by rising or by following his
// trail, sees it again, or every dungeon's walls and ground would stay black.
TEST(QuestSpells, LeavingTheDeadBySequituBringsBackTheGrey) {
  Journey j(adventurer({{posX, 18}, {posY, 38}, {magicPoints, 99}}));
  j.type("CMAVETH<Enter>");
  j.play();
  ASSERT_EQ(j.s.state["currentPlace"], std::to_string(kSpiritWorld));
  EXPECT_EQ(paletteEntry(j.s.read("screen.png"), 8), "0,0,0");
  j.type("CSEQUITU<Enter>");
  j.play();
  EXPECT_EQ(j.s.state["currentPlace"], "0");
  EXPECT_EQ(paletteEntry(j.s.read("screen.png"), 8), "85,85,85");
  expectGoldenRun(j.s);
}

TEST(QuestSpells, MavethOutsideTheYardKills) {
  Journey j(adventurer({{posX, 19}, {posY, 42}}));
  j.type("CMAVETH<Enter>");
  j.play();
  EXPECT_TRUE(contains(j.s.transcript, "BOB IS DEAD")) << j.s.transcript;
  EXPECT_EQ(j.s.state["hitPoints"], "-1");
  EXPECT_EQ(j.s.state["currentPlace"], "0");
  expectGoldenRun(j.s);
}

}  // namespace
}  // namespace vemar
