/*
 * Covers the map and town-file helpers of core/Places. tileAt folds coordinates that fall off an
 * edge, returns the tile and writes the folded coordinates back. setTile indexes by the width of
 * the current place and ignores squares outside the map. parseTownFile reads the items of a town
 * file by position, and scrambleCit and unscrambleCit must undo each other.
 */
#include <gtest/gtest.h>

#include "core/Places.h"
#include "tests/support/TestGame.h"

namespace vemar {
namespace {

using test::TestGame;

// x and y are the coordinates passed in, wantX and wantY the folded ones, and wantIndex the map
// cell the tile must come from.
struct FoldCase {
  int place, x, y;
  int wantX, wantY, wantIndex;
};

TEST(TileAt, FoldsOnceAndWritesBackInBothLayouts) {
  const FoldCase cases[] = {
      {kWorldMap, -1, 100, 99, 0, 99},  // the world's seam, both ways
      {kWorldMap, 100, -1, 0, 99, 9900},    {kWorldMap, 42, 17, 42, 17, 1742},
      {kDungeonKehol, 100, 5, 0, 5, 200},  // a 40-wide level: x + 1 of column 99 is column 0
      {kDungeonKehol, 39, 19, 39, 19, 799},
  };
  // Each case fills a fresh map with grass and puts one orc at wantIndex, so reading an orc proves
  // the index. For example, Kehol (100, 5) folds to (0, 5), and 5 * 40 + 0 gives 200.
  for (const auto& c : cases) {
    TestGame t;
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(c.place);
    g.map.fill(kGrass);
    g.map[static_cast<std::size_t>(c.wantIndex)] = kOrc;
    int x = c.x, y = c.y;
    EXPECT_EQ(tileAt(g, x, y), kOrc) << c.place << " " << c.x << "," << c.y;
    EXPECT_EQ(x, c.wantX);
    EXPECT_EQ(y, c.wantY);
  }
}

TEST(SetTile, UsesTheWidthOfThePlaceAndNeverWritesOutside) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = kDungeonOfFire;
  // On a 40-wide level, (5, 2) is cell 2 * 40 + 5 = 85.
  setTile(g, 5, 2, kLadderDown);
  EXPECT_EQ(g.map[85], kLadderDown);
  g.currentPlace = kWorldMap;
  const MapBuffer before = g.map;
  // Unlike tileAt, setTile does not fold these coordinates: both writes are dropped, and the map
  // must equal its copy.
  setTile(g, -1, 0, kCobblestone);
  setTile(g, 0, 100, kCobblestone);
  EXPECT_EQ(g.map, before);
}

// A town file as citc writes it: every item on its own line.
std::string townFile(const std::string& remark0, const std::string& longText38) {
  // Each number equals the placeData index it should land in, and each text carries its placeTexts
  // index, so an item read out of step shows up as a wrong value.
  std::string s;
  auto add = [&](const std::string& item) { s += item + "\r\n"; };
  add("50");
  add("97");
  for (int v : {0, 99, 0, 99}) add(std::to_string(v));
  add("Fine day.");
  add("  Mind the river.");  // leading blanks are skipped
  add("10");
  add("12");
  add("Food here.");
  add("3");
  add("0");
  for (int i = 3; i < 6; ++i) add("food text " + std::to_string(i));
  for (int i = 8; i < 42; ++i) add(std::to_string(i));
  for (int i = 6; i < 10; ++i) add("inn " + std::to_string(i));
  for (int i = 42; i < 46; ++i) add(std::to_string(i));
  for (int i = 10; i < 14; ++i) add("temple " + std::to_string(i));
  for (int i = 46; i < 52; ++i) add(std::to_string(i));
  for (int i = 14; i < 28; ++i) add("text " + std::to_string(i));
  // placeData 56 alone is -3, which gives the damaged-file test a unique line to change.
  for (int i = 52; i < 96; ++i) add(std::to_string(i == 56 ? -3 : i));
  add(remark0);
  for (int i = 29; i < 38; ++i) add("remark " + std::to_string(i));
  // Appended raw because the long text brings its own line breaks and its closing "*".
  s += longText38;
  for (int i = 39; i < 48; ++i) add("Hail.|NAMEI am " + std::to_string(i) + ".|"), add("*");
  // 16 inhabitant slots of 7 numbers each. Slot 2 reads x 40, y 41, glyph 11 and underTile 9 (its
  // fifth number); every other slot has x and y of -1.
  for (int slot = 0; slot < 16; ++slot) {
    for (int c = 0; c < 7; ++c)
      add(slot == 2 ? std::to_string(c == 0   ? 40
                                     : c == 1 ? 41
                                     : c == 2 ? 11
                                     : c == 4 ? 9
                                              : 0)
                    : (c < 2 ? "-1" : "0"));
  }
  for (int i = 96; i < 100; ++i) add(std::to_string(i));
  for (int i = 48; i < 52; ++i) add("seer " + std::to_string(i));
  add("MAVETHThe passage lies north.|");
  add("*");
  return s;
}

TEST(TownFile, ReadsEveryItemInItsPlace) {
  TownFile town;
  std::string error;
  const std::string file = townFile(
      "Well met> traveller.", "Greetings> friend.|WATERIt flows\r\n from the hills.|\r\n*\r\n");
  ASSERT_TRUE(parseTownFile(file, town, error)) << error;
  // By number, as the file orders its items: the names of core/Names.h stand
  // on these positions.
  EXPECT_EQ(town.arrivalX, 50);
  EXPECT_EQ(town.arrivalY, 97);
  EXPECT_EQ(town.placeData[1], 99);
  EXPECT_EQ(town.placeTexts[1], "Mind the river.");
  EXPECT_EQ(town.placeData[4], 10);
  EXPECT_EQ(town.placeData[6], 3);
  EXPECT_EQ(town.placeData[8], 8);
  EXPECT_EQ(town.placeData[41], 41);
  EXPECT_EQ(town.placeData[56], -3);
  EXPECT_EQ(town.placeData[95], 95);
  EXPECT_EQ(town.placeTexts[27], "text 27");
  // Remarks and keyword texts turn ">" back into commas; a long text joins
  // its pieces (the blank that began a piece is lost) up to the "*".
  EXPECT_EQ(town.placeTexts[28], "Well met, traveller.");
  // The CRLF inside the long text is removed together with the blank that opened the next piece,
  // which gives "flowsfrom".
  EXPECT_EQ(town.placeTexts[38], "Greetings, friend.|WATERIt flowsfrom the hills.|");
  EXPECT_EQ(town.placeTexts[39], "Hail.|NAMEI am 39.|");
  EXPECT_EQ(town.inhabitants[2].x, 40);
  EXPECT_EQ(town.inhabitants[2].glyph, 11);
  EXPECT_EQ(town.inhabitants[2].underTile, 9);
  EXPECT_EQ(town.inhabitants[3].x, -1);
  EXPECT_EQ(town.placeData[99], 99);
  EXPECT_EQ(town.placeTexts[51], "seer 51");
  EXPECT_EQ(town.placeTexts[52], "MAVETHThe passage lies north.|");
}

TEST(TownFile, KeepsGreaterThanSignsOutsideTheSpeakersTexts) {
  TownFile town;
  std::string error;
  std::string file = townFile("x", "a|\r\n*\r\n");
  // The chatter is read as placeTexts[kChatter1], and its ">" must survive.
  file.replace(file.find("Fine day."), 9, "Fine> day");
  ASSERT_TRUE(parseTownFile(file, town, error)) << error;
  EXPECT_EQ(town.placeTexts[kChatter1], "Fine> day");
}

TEST(TownFile, RejectsShortAndDamagedFiles) {
  const std::string good = townFile("x", "a|\r\n*\r\n");
  struct Case {
    std::string file;
    std::string wantInError;
  } cases[] = {
      {good.substr(0, good.size() / 2), "ends before"},
      {"50\r\nfifty\r\n", "line 2: \"fifty\" is not a number"},
      {[&] {
         std::string f = good;
         // Changing -3 to -30 on placeData 56 must be refused with the "beyond the 16" error.
         f.replace(f.find("\r\n-3\r\n"), 6, "\r\n-30\r\n");
         return f;
       }(),
       "beyond the 16"},
      {[&] {
         std::string f = good;
         // The first match is placeData 40 and 41 from the numbered run, which the error reports
         // as the inn's bed; making x 140 puts it off the map.
         f.replace(f.find("\r\n40\r\n41\r\n"), 6, "\r\n140\r\n");
         return f;
       }(),
       "the inn's bed (140, 41) lies off the map"},
  };
  for (const auto& c : cases) {
    TownFile town;
    // The sentinel 7 would be overwritten if any item were stored before the fault was found.
    town.arrivalX = 7;
    std::string error;
    EXPECT_FALSE(parseTownFile(c.file, town, error));
    EXPECT_NE(error.find(c.wantInError), std::string::npos) << error;
    EXPECT_EQ(town.arrivalX, 7);  // nothing read on a fault
  }
}

TEST(TownFile, ScrambleCoversTheFirst4200BytesOnly) {
  // Bytes 0 and 4199 must change, byte 4200 must not, and unscrambling must restore all 5000
  // bytes.
  std::string plain(5000, 'a');
  const std::string stored = scrambleCit(plain);
  EXPECT_NE(stored[0], 'a');
  EXPECT_NE(stored[4199], 'a');
  EXPECT_EQ(stored[4200], 'a');
  EXPECT_EQ(unscrambleCit(stored), plain);
}

TEST(UnescapeCommas, TurnsEveryGreaterThanSign) { EXPECT_EQ(unescapeCommas("a>b>>c"), "a,b,,c"); }

}  // namespace
}  // namespace vemar
