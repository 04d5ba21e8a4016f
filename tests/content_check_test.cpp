// The content checker on small broken worlds: each fixture is sound, and
// each case spoils it in one way and expects the checker to name the fault.
#include "tools/content_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "combat/Combat.h"
#include "tools/MapSource.h"
#include "tools/TownSource.h"

namespace vemar {
namespace {

// Tests the content checker on small worlds built in code: dungeons, the spirit world, the world
// map, towns and the besieged castle, as well as a real game folder and a damaged one. Each group
// first builds a fixture that must pass with no faults. Each case then spoils a fresh copy in one
// way and expects some fault that contains the given text. mentions does that substring search,
// and listed lays out all the faults for a failure message. Dungeon maps hold 40 by 20 levels of
// 800 bytes each, stacked by level, while world and town maps are 100 by 100 and are indexed
// through at100.
bool mentions(const ContentFaults& faults, const std::string& part) {
  for (const std::string& f : faults) {
    if (f.find(part) != std::string::npos) return true;
  }
  return false;
}

// Joins the faults one to an indented line, for showing in a failed check.
std::string listed(const ContentFaults& faults) {
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  return all;
}

// ---------------------------------------------------------------------------
// Dungeons: levels drawn in the dungeon legend; what is not drawn is wall.

using LevelRows = std::vector<std::string>;

// The index is (level - 1) * 800 + y * 40 + x; for level 2 at (14, 3) that is 800 + 120 + 14 =
// 934. The character goes through the place's map legend to a tile code, so the same letters serve
// any dungeon.
void draw(MapBuffer& image, int place, int level, int x, int y, char c) {
  image[static_cast<std::size_t>((level - 1) * 800 + y * 40 + x)] =
      static_cast<std::uint8_t>(mapLegendCode(place, c));
}

MapBuffer dungeonImage(int place, const std::vector<LevelRows>& levels) {
  MapBuffer image;
  // Filling with wall first makes every square not drawn a wall, which covers rows shorter than 40
  // and every level that is not given.
  image.fill(kWall);
  for (std::size_t l = 0; l < levels.size(); ++l) {
    for (std::size_t y = 0; y < levels[l].size(); ++y) {
      for (std::size_t x = 0; x < levels[l][y].size(); ++x) {
        draw(image, place, static_cast<int>(l) + 1, static_cast<int>(x), static_cast<int>(y),
             levels[l][y][x]);
      }
    }
  }
  return image;
}

// Kehol (place 12) arrives at (8, 6): two levels joined at (14, 3), with its
// letter E, a chest, water and the three fountains on the first.
MapBuffer soundKehol() {
  // Row 0 of each level is the closed border. The exit e at (8, 6) is the arrival, the ladders
  // share (14, 3) on both levels, the letter E at (5, 7) sits in the bottom wall, the chest $ is
  // at (7, 5) and the water is at (6, 3) and (7, 3).
  return dungeonImage(kDungeonKehol, {
                                         {
                                             "########################################",
                                             "#....................#",
                                             "#.f.*.!..............#",
                                             "#.....~~......>......#",
                                             "#....................#",
                                             "#......$.............#",
                                             "#.......e............#",
                                             "#####E################",
                                         },
                                         {
                                             "########################################",
                                             "###########.........#",
                                             "###########.........#",
                                             "###########...<.....#",
                                             "###########.........#",
                                             "#####################",
                                         },
                                     });
}

// The fixture must pass, or the spoiled cases below would prove nothing.
TEST(ContentDungeon, SoundDungeonHasNoFault) {
  ContentFaults faults;
  checkDungeon(kDungeonKehol, soundKehol(), faults);
  EXPECT_TRUE(faults.empty()) << listed(faults);
}

TEST(ContentDungeon, EachSpoiledDungeonIsNamed) {
  struct Case {
    const char* spoil;
    std::function<void(MapBuffer&)> change;
    const char* expected;
  };
  // The walled-letter case walls (5, 6), the only open square beside the letter at (5, 7), and the
  // message names the letter's own square. The second E is drawn into the solid wall row 5 of
  // level 2. Blanking (4, 2) shows that the * fountain is the one counted for healing.
  const Case cases[] = {
      {"ladder up taken away", [](MapBuffer& m) { draw(m, kDungeonKehol, 2, 14, 3, '.'); },
       "place 12, level 1 (14, 3): the ladder down has no ladder up on the same square of level 2"},
      {"ladder down taken away", [](MapBuffer& m) { draw(m, kDungeonKehol, 1, 14, 3, '.'); },
       "place 12, level 2 (14, 3): the ladder up has no ladder down on the same square of level 1"},
      {"both ladders taken away",
       [](MapBuffer& m) {
         // With both ladders gone the fault is no longer about a ladder: level 2 has no way in at
         // all.
         draw(m, kDungeonKehol, 1, 14, 3, '.');
         draw(m, kDungeonKehol, 2, 14, 3, '.');
       },
       "place 12: level 2 cannot be reached from the arrival"},
      {"altar on level 2", [](MapBuffer& m) { draw(m, kDungeonKehol, 2, 12, 2, 'a'); },
       "place 12, level 2 (12, 2): an altar stands on level 2"},
      {"ladder up on level 1", [](MapBuffer& m) { draw(m, kDungeonKehol, 1, 3, 1, '<'); },
       "place 12, level 1 (3, 1): a ladder up on level 1"},
      {"ladder down on level 10", [](MapBuffer& m) { draw(m, kDungeonKehol, 10, 5, 5, '>'); },
       "place 12, level 10 (5, 5): a ladder down on level 10"},
      {"door in a corridor", [](MapBuffer& m) { draw(m, kDungeonKehol, 1, 10, 4, '+'); },
       "place 12, level 1 (10, 4): a door has no place below ground"},
      {"border opened", [](MapBuffer& m) { draw(m, kDungeonKehol, 1, 0, 4, '.'); },
       "place 12, level 1 (0, 4): the border of a level must be closed"},
      {"arrival not on the exit", [](MapBuffer& m) { draw(m, kDungeonKehol, 1, 8, 6, '.'); },
       "place 12, level 1 (8, 6): the arrival must be the exit"},
      {"letter walled in", [](MapBuffer& m) { draw(m, kDungeonKehol, 1, 5, 6, '#'); },
       "place 12, level 1 (5, 7): the letter E cannot be seen"},
      {"wrong letter", [](MapBuffer& m) { draw(m, kDungeonKehol, 1, 5, 7, 'M'); },
       "place 12, level 1 (5, 7): the letter M stands here, but this dungeon's letter is E"},
      {"second letter", [](MapBuffer& m) { draw(m, kDungeonKehol, 2, 11, 5, 'E'); },
       "place 12: the dungeon must show exactly one letter sign (E), it shows 2"},
      {"chest shut away",
       [](MapBuffer& m) {
         // Together with the border above, these walls close the chest at (19, 1) on all four
         // sides; (20, 1) is already wall in the fixture.
         draw(m, kDungeonKehol, 2, 20, 1, '#');
         draw(m, kDungeonKehol, 2, 19, 1, '$');
         draw(m, kDungeonKehol, 2, 19, 2, '#');
         draw(m, kDungeonKehol, 2, 18, 1, '#');
       },
       "place 12, level 2 (19, 1): the chest cannot be reached"},
      {"no healing fountain", [](MapBuffer& m) { draw(m, kDungeonKehol, 1, 4, 2, '.'); },
       "place 12: the dungeon has no healing fountain within reach"},
      {"all water drained",
       [](MapBuffer& m) {
         // Clears both water squares, (6, 3) and (7, 3).
         draw(m, kDungeonKehol, 1, 6, 3, '.');
         draw(m, kDungeonKehol, 1, 7, 3, '.');
       },
       "place 12: the dungeon has no water"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh soundKehol, so only its own change is checked.
    MapBuffer image = soundKehol();
    c.change(image);
    ContentFaults faults;
    checkDungeon(kDungeonKehol, image, faults);
    // mentions searches for a substring, so the expected text may be only part of a fault, and
    // other faults may be reported beside it.
    EXPECT_TRUE(mentions(faults, c.expected)) << c.spoil << ":" << listed(faults);
  }
}

// A tall dungeon of open halls: a ladder down on every level but the last,
// and altars on the levels given.
MapBuffer hallsDungeon(int place, int levels, const std::vector<int>& altarLevels) {
  MapBuffer image;
  image.fill(kWall);
  const DungeonStart& start = dungeonStart(place);
  // Every level is open floor from 1 to 38 across and from 1 to 18 down, inside a wall border.
  for (int level = 1; level <= levels; ++level) {
    for (int y = 1; y < 19; ++y) {
      for (int x = 1; x < 39; ++x) draw(image, place, level, x, y, '.');
    }
    if (level < levels) {
      // Level L's ladder down and level L+1's ladder up share (2 + L, 2 + L % 2); for level 3 that
      // is (5, 3), so level 4's own ladder down, at (6, 2), never falls on its ladder up.
      draw(image, place, level, 2 + level, 2 + level % 2, '>');
      draw(image, place, level + 1, 2 + level, 2 + level % 2, '<');
    }
  }
  // The exit goes on level 1 at the place's own start square, so the arrival is the exit.
  draw(image, place, 1, start.x, start.y, 'e');
  // Every altar stands at (30, 12) on its level, clear of the ladders, which all lie at x 11 or
  // less.
  for (const int level : altarLevels) draw(image, place, level, 30, 12, 'a');
  return image;
}

TEST(ContentDungeon, TheAltarOfWisdomMustBeReachedInSomeDungeon) {
  GameContent content;
  // Mysti alone, nine levels deep with an altar on each odd level from 3, passes the check.
  content.setMap(kDungeonMysti, hallsDungeon(kDungeonMysti, 9, {3, 5, 7, 9}));
  ContentFaults faults;
  checkAltarOfWisdom(content, faults);
  EXPECT_TRUE(faults.empty()) << listed(faults);

  // Now neither dungeon has an altar on level 9: Mysti stops at 8 levels and Fire has altars only
  // on 3, 5 and 7. The check must fail.
  content.setMap(kDungeonMysti, hallsDungeon(kDungeonMysti, 8, {3, 5, 7}));
  content.setMap(kDungeonOfFire, hallsDungeon(kDungeonOfFire, 9, {3, 5, 7}));
  faults.clear();
  checkAltarOfWisdom(content, faults);
  EXPECT_TRUE(mentions(faults, "the altar of Wisdom must be reached")) << listed(faults);
}

// ---------------------------------------------------------------------------
// The spirit world, as drawn in the game's own source.

MapBuffer spiritWorldFromSource() {
  // VEMAR_SOURCE_DIR is a path given to the build, so the map text comes from the source tree
  // rather than from a game folder.
  std::ifstream in(std::string(VEMAR_SOURCE_DIR) + "/data/maps/place16.map", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PlaceMap map;
  SourceFault fault;
  // A parse failure is reported with its source line, and the bytes are returned anyway so the
  // caller's checks still run.
  EXPECT_TRUE(parseMapSource(text, map, fault)) << fault.line << ": " << fault.what;
  return map.bytes;
}

TEST(ContentSpiritWorld, EmarasGraveIsWalkedToAndNothingLeadsOut) {
  ContentFaults faults;
  checkSpiritWorld(spiritWorldFromSource(), faults);
  EXPECT_TRUE(faults.empty()) << listed(faults);

  MapBuffer walled = spiritWorldFromSource();
  // Walls the four squares beside (13, 5), Emara's resting place.
  for (const auto& [x, y] :
       {std::pair{12, 5}, std::pair{14, 5}, std::pair{13, 4}, std::pair{13, 6}}) {
    draw(walled, kSpiritWorld, 1, x, y, '#');
  }
  faults.clear();
  checkSpiritWorld(walled, faults);
  EXPECT_TRUE(
      mentions(faults, "place 16, level 1 (13, 5): Emara's resting place cannot be walked to"))
      << listed(faults);

  MapBuffer withExit = spiritWorldFromSource();
  // Adds an exit on level 1 and one open square on level 2, and both must be named.
  draw(withExit, kSpiritWorld, 1, 30, 10, 'e');
  draw(withExit, kSpiritWorld, 2, 5, 5, '.');
  faults.clear();
  checkSpiritWorld(withExit, faults);
  EXPECT_TRUE(
      mentions(faults, "place 16, level 1 (30, 10): the spirit world has no place for an exit"))
      << listed(faults);
  // One spoiled map may raise several faults; each expected one is looked for on its own.
  EXPECT_TRUE(mentions(faults, "the spirit world has one level, but level 2 is drawn"))
      << listed(faults);
}

// ---------------------------------------------------------------------------
// The world map: grass with a southern sea, Kehol on its island, the walled
// isle of the dungeon of Water, the yard of MAVETH, and River Bend's
// shipwright launching a frigate on the sea.

int at100(int x, int y) { return y * 100 + x; }

MapBuffer soundWorld() {
  MapBuffer w;
  w.fill(kGrass);
  auto set = [&](int x, int y, int t) {
    w[static_cast<std::size_t>(at100(x, y))] = static_cast<std::uint8_t>(t);
  };
  // Rows 84 to 97 are sea across the whole width; rows 98 and 99 stay grass.
  for (int y = 84; y <= 97; ++y) {
    for (int x = 0; x < 100; ++x) set(x, y, kWater);
  }
  // Kehol's island, 7 by 7 squares from (68, 90) to (74, 96), with no land joining it to the
  // shore.
  for (int y = 90; y <= 96; ++y) {
    for (int x = 68; x <= 74; ++x) set(x, y, kGrass);
  }
  // Coel, Yew and Bramoch each get a 3 by 3 block of trees, and the centre square is left for the
  // entrance drawn at the end.
  for (const int p : {kVillageCoel, kTownYew, kCastleBramoch}) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) set(PlaceTable[p].x + dx, PlaceTable[p].y + dy, kTrees);
    }
  }
  // The isle of the dungeon of Water: walls on rows 60 and 62 from 79 to 82, a wall at (79, 61)
  // and water at (82, 61). The squares (80, 61) and (81, 61) inside stay closed until that water
  // square is opened.
  for (int x = 79; x <= 82; ++x) {
    set(x, 60, kWall);
    set(x, 62, kWall);
  }
  set(79, 61, kWall);
  set(82, 61, kWater);
  // The yard of MAVETH: a ring of wall from (17, 37) to (20, 41) around the open squares 18 to 19
  // across and 38 to 40 down.
  for (int x = 17; x <= 20; ++x) {
    set(x, 37, kWall);
    set(x, 41, kWall);
  }
  for (int y = 37; y <= 41; ++y) {
    set(17, y, kWall);
    set(20, y, kWall);
  }
  const int k = kCastleEntrance, n = kTownEntrance, v = kVillageEntrance, d = kDungeonEntrance;
  // The entrance tile for each place number: castles, then towns, villages and dungeons.
  const int gates[16] = {0, k, k, n, n, n, n, n, v, v, v, d, d, d, d, d};  // by place
  // Each place's entrance is drawn on its PlaceTable square, over whatever the steps above put
  // there.
  for (int p = kFirstTown; p <= kLastDungeon; ++p) set(PlaceTable[p].x, PlaceTable[p].y, gates[p]);
  return w;
}

// Puts River Bend's shipwright at (20, 20), with rent 100 and price 500, and the frigate at the
// square given.
TownFile riverBendWithShipwright(int frigateX, int frigateY) {
  TownFile t;
  t.placeData[kShipwrightSquare] = 20;
  t.placeData[kShipwrightSquare + 1] = 20;
  t.placeData[kShipwrightRent] = 100;
  t.placeData[kShipwrightBuy] = 500;
  t.placeData[kShipwrightFrigate] = static_cast<std::int16_t>(frigateX);
  t.placeData[kShipwrightFrigate + 1] = static_cast<std::int16_t>(frigateY);
  return t;
}

TEST(ContentWorld, SoundWorldHasNoFault) {
  GameContent content;
  content.setMap(kWorldMap, soundWorld());
  // (93, 84) is on the sea's first row with grass just to the north, and there the frigate passes.
  content.setTown(kTownRiverBend, riverBendWithShipwright(93, 84));
  ContentFaults faults;
  checkWorldMap(content, faults);
  EXPECT_TRUE(faults.empty()) << listed(faults);
}

TEST(ContentWorld, EachSpoiledWorldIsNamed) {
  struct Case {
    const char* spoil;
    std::function<void(MapBuffer&, GameContent&)> change;
    const char* expected;
  };
  auto set = [](MapBuffer& w, int x, int y, int t) {
    w[static_cast<std::size_t>(at100(x, y))] = static_cast<std::uint8_t>(t);
  };
  // The ford case turns the water at (82, 61) to grass so the isle is open from the start; the
  // isle case walls (81, 61) so even an opened ford leads nowhere. The yard cases break its south
  // wall at (19, 41) or wall row 39 between (18, 38) and (19, 40).
  const Case cases[] = {
      {"Vemar's entrance missing", [&](MapBuffer& w, GameContent&) { set(w, 68, 37, kGrass); },
       "place 0 (68, 37): the entrance of Vemar is grass, not a castle"},
      {"a town where none is", [&](MapBuffer& w, GameContent&) { set(w, 40, 10, kTownEntrance); },
       "place 0 (40, 10): a town stands where no place has its entrance"},
      {"the ford open from the start", [&](MapBuffer& w, GameContent&) { set(w, 82, 61, kGrass); },
       "place 0 (80, 61): the dungeon of Water can be reached without BADAL opening (82, 61)"},
      {"the isle walled for good", [&](MapBuffer& w, GameContent&) { set(w, 81, 61, kWall); },
       "place 0 (80, 61): the dungeon of Water cannot be reached even with (82, 61) opened"},
      {"the yard's wall broken", [&](MapBuffer& w, GameContent&) { set(w, 19, 41, kGrass); },
       "place 0 (18, 38): the yard of MAVETH can be walked into"},
      {"the yard cut in two",
       [&](MapBuffer& w, GameContent&) { set(w, 18, 39, kWall), set(w, 19, 39, kWall); },
       "place 0 (18, 38): the square of MAVETH cannot be walked to from (19, 40)"},
      {"DAG ACRON's square under water",
       [&](MapBuffer& w, GameContent&) { set(w, 23, 43, kWater); },
       "place 0 (23, 43): the square of DAG ACRON beside Lost must be walkable"},
      {"Coel in the open",
       [&](MapBuffer& w, GameContent&) {
         set(w, 28, 54, kGrass), set(w, 29, 54, kGrass), set(w, 30, 54, kGrass),
             set(w, 28, 55, kGrass);
       },
       "place 0 (29, 55): Coel must stand among trees (only 4 of its 8 neighbours are trees)"},
      {"no shipwright", [&](MapBuffer&, GameContent& c) { c.setTown(kTownRiverBend, TownFile{}); },
       "place 0 (71, 93): Kehol cannot be reached on foot or by a shipwright's frigate"},
      {"Kehol joined to the land",
       [&](MapBuffer& w, GameContent&) {
         // A grass causeway down column 71 joins Kehol's island to the shore.
         for (int y = 84; y <= 90; ++y) set(w, 71, y, kGrass);
       },
       "place 0: no place lies beyond the sea"},
      {"frigate on land",
       [&](MapBuffer&, GameContent& c) {
         // (93, 80) lies on grass four rows north of the sea.
         c.setTown(kTownRiverBend, riverBendWithShipwright(93, 80));
       },
       "place 0 (93, 80): the frigate of River Bend's shipwright lies on grass, not water"},
      {"frigate out at sea",
       [&](MapBuffer&, GameContent& c) {
         // (93, 90) lies six rows out, with water on every side.
         c.setTown(kTownRiverBend, riverBendWithShipwright(93, 90));
       },
       "place 0 (93, 90): the frigate of River Bend's shipwright cannot be boarded"},
      {"a monster drawn in", [&](MapBuffer& w, GameContent&) { set(w, 50, 50, kBalron); },
       "place 0 (50, 50): TileCode 22 is drawn into the world map"},
  };
  for (const Case& c : cases) {
    GameContent content;
    MapBuffer world = soundWorld();
    // The town is set before the change, so a case can replace it, and the map only after, so the
    // map the checker reads holds the change.
    content.setTown(kTownRiverBend, riverBendWithShipwright(93, 84));
    c.change(world, content);
    content.setMap(kWorldMap, world);
    ContentFaults faults;
    checkWorldMap(content, faults);
    EXPECT_TRUE(mentions(faults, c.expected)) << c.spoil << ":" << listed(faults);
  }
}

// ---------------------------------------------------------------------------
// A town: open grass inside edges at 5 and 95, a weaponsmith at (15, 12), a
// keyword speaker at (30, 12) and a walking townswoman who remarks.

MapBuffer townMap() {
  MapBuffer m;
  m.fill(kGrass);
  // The weaponsmith's square shows a person and speaker 10's square a guard; the rest is grass.
  m[static_cast<std::size_t>(at100(15, 12))] = kPerson;
  m[static_cast<std::size_t>(at100(30, 12))] = kGuard;
  return m;
}

TownFile townFile(const std::string& extra = "") {
  // Edges at 5 and 95 on every side. Speaker 0 walks as inhabitant 2, whose square is (20, 20),
  // and speaker 10 stands at (30, 12) with a greeting and NAME and JOB entries, each closed by a
  // |.
  const std::string source =
      "place 5\n"
      "arrival 25 20\n"
      "edges 5 95 5 95\n"
      "chatter.1: Good day.\n"
      "chatter.2: Fine weather.\n"
      "weaponsmith.square 15 12\n"
      "weaponsmith.price Dagger 10 5\n"
      "speaker 0 walker 2\n"
      "remark 0: The well is dry.\n"
      "speaker 10 30 12\n"
      "dialogue 10: Hail.|NAMEI am Tom.|JOBI keep sheep.|\n"
      "inhabitant 2 20 20 24 0 3\n" +
      extra;
  TownSource town;
  SourceFault fault;
  EXPECT_TRUE(parseTownSource(source, town, fault)) << fault.line << ": " << fault.what;
  return town.town;
}

// Every town here is checked as Yew, whatever place its source names.
ContentFaults checkedTown(const MapBuffer& map, const TownFile& town) {
  GameContent content;
  content.setMap(kTownYew, map);
  content.setTown(kTownYew, town);
  ContentFaults faults;
  checkTown(content, kTownYew, faults);
  return faults;
}

TEST(ContentTown, SoundTownHasNoFault) {
  const ContentFaults faults = checkedTown(townMap(), townFile());
  EXPECT_TRUE(faults.empty()) << listed(faults);
}

TEST(ContentTown, TownsfolkMayBeDrawnIntoTheMapOrNot) {
  MapBuffer drawn = townMap();
  // Drawing the townswoman's tile on her own square at (20, 20) is accepted as well.
  drawn[static_cast<std::size_t>(at100(20, 20))] = kLady;
  const ContentFaults faults = checkedTown(drawn, townFile());
  EXPECT_TRUE(faults.empty()) << listed(faults);
}

TEST(ContentTown, EachSpoiledTownIsNamed) {
  struct Case {
    const char* spoil;
    std::function<void(MapBuffer&, TownFile&)> change;
    const char* expected;
  };
  auto set = [](MapBuffer& m, int x, int y, int t) {
    m[static_cast<std::size_t>(at100(x, y))] = static_cast<std::uint8_t>(t);
  };
  // The smith case walls all four squares beside (15, 12). The price case sets the dagger's
  // buy-back, at index + 3, to its selling price of 10. The keyword cases drop the final | or
  // write a keyword in small letters. The ground case gives the townswoman cobblestone where the
  // map has grass.
  const Case cases[] = {
      {"smith walled in",
       [&](MapBuffer& m, TownFile&) {
         set(m, 14, 12, kWall), set(m, 16, 12, kWall), set(m, 15, 11, kWall), set(m, 15, 13, kWall);
       },
       "place 5 (15, 12): the weaponsmith cannot be addressed"},
      {"buying back dearer",
       [](MapBuffer&, TownFile& t) { t.placeData[kWeaponsmithSquare + 2 * 1 + 1] = 10; },
       "the weaponsmith buys weapon 1 back for 10 but sells it for 10"},
      {"keyword text left open",
       [](MapBuffer&, TownFile& t) { t.placeTexts[speakerText(10)] = "Hail.|NAMEI am Tom."; },
       "speaker 10's keyword text (PlaceTexts 38) must close its last entry"},
      {"keyword in small letters",
       [](MapBuffer&, TownFile& t) { t.placeTexts[speakerText(10)] = "Hail.|name I am Tom.|"; },
       "has an entry that does not begin with a keyword in capitals: \"name I am Tom.\""},
      {"townswoman forgets her ground",
       [](MapBuffer&, TownFile& t) { t.inhabitants[2].underTile = kCobblestone; },
       "place 5 (20, 20): townsperson 2 remembers TileCode 9 underfoot, but the map holds 3 there"},
      {"townswoman gone", [](MapBuffer&, TownFile& t) { t.inhabitants[2] = MonsterSlot{}; },
       "place 5: speaker 0 walks as townsperson 2, who does not exist"},
      {"speaker without words in reach",
       [](MapBuffer& m, TownFile& t) {
         // Speaker 1 gets a square at (40, 40), with a person drawn there but no text.
         t.placeData[speakerSlot(1)] = 40;
         t.placeData[speakerSlot(1) + 1] = 40;
         m[static_cast<std::size_t>(at100(40, 40))] = kPerson;
       },
       "place 5 (40, 40): speaker 1 has no words but can be addressed there"},
      {"armourer on the smith's square",
       [](MapBuffer&, TownFile& t) {
         // Puts the armourer on the smith's square (15, 12) and gives it one price pair at index +
         // 4 and + 5.
         t.placeData[kArmourerSquare] = 15;
         t.placeData[kArmourerSquare + 1] = 12;
         t.placeData[kArmourerSquare + 2 * 2] = 20;
         t.placeData[kArmourerSquare + 2 * 2 + 1] = 10;
       },
       "place 5 (15, 12): the weaponsmith and the armourer share the square; the armourer is never "
       "heard"},
      {"an empty seer within reach",
       [](MapBuffer&, TownFile& t) {
         // A seer at (25, 22), two squares below the arrival, with nothing else set for it.
         t.placeData[kSeerSquare] = 25;
         t.placeData[kSeerSquare + 1] = 22;
       },
       "place 5 (25, 22): the seer has no texts and no prices, but can be addressed"},
      {"inn without its texts",
       [](MapBuffer&, TownFile& t) {
         // An inn with its square, price, healing and bed set, but none of its texts.
         t.placeData[kInnSquare] = 40;
         t.placeData[kInnSquare + 1] = 40;
         t.placeData[kInnPrice] = 10;
         t.placeData[kInnHealing] = 50;
         t.placeData[kInnBed] = 41;
         t.placeData[kInnBed + 1] = 40;
       },
       "place 5: the inn keeps shop but its text 'offer' (PlaceTexts 6) is empty"},
      {"edges beyond the map",
       [](MapBuffer&, TownFile& t) {
         // Setting every edge entry to 150, past the 100-square map, leaves no edge to walk to.
         for (int i = kEdgeWest; i <= kEdgeSouth; ++i)
           t.placeData[static_cast<std::size_t>(i)] = 150;
       },
       "no edge of the town can be reached from the arrival"},
      {"arrival on an edge", [](MapBuffer&, TownFile& t) { t.arrivalY = 5; },
       "place 5 (25, 5): the adventurer arrives on an edge and would leave at once"},
      {"remark with a bar",
       [](MapBuffer&, TownFile& t) { t.placeTexts[speakerText(0)] = "The well|is dry."; },
       "speaker 0's remark (PlaceTexts 28) holds a \"|\""},
  };
  for (const Case& c : cases) {
    MapBuffer map = townMap();
    TownFile town = townFile();
    c.change(map, town);
    const ContentFaults faults = checkedTown(map, town);
    EXPECT_TRUE(mentions(faults, c.expected)) << c.spoil << ":" << listed(faults);
  }
}

TEST(ContentTown, TheKnownSquaresOfThePlacesAreKept) {
  // The same sound town, checked as Vemar, River Bend and Coel, misses the
  // squares and people those places must have.
  GameContent content;
  // The one sound town is given to places 1, 3 and 9, and all their faults gather in one list,
  // each marked by its place number.
  for (const int place : {1, 3, 9}) {
    content.setMap(place, townMap());
    content.setTown(place, townFile());
  }
  ContentFaults faults;
  for (const int place : {1, 3, 9}) checkTown(content, place, faults);
  EXPECT_TRUE(mentions(faults, "place 1 (50, 11): the king of Vemar must stand here"))
      << listed(faults);
  EXPECT_TRUE(mentions(faults, "place 1: the castle cook (townsperson 7) is missing"))
      << listed(faults);
  EXPECT_TRUE(
      mentions(faults, "place 3: speaker 10's greeting (PlaceTexts 38) must be 48 characters"))
      << listed(faults);
  EXPECT_TRUE(mentions(faults, "place 3 (22, 78): speaker 17 must stand here")) << listed(faults);
  EXPECT_TRUE(mentions(faults, "place 9: townsperson 3, whom the informant points out, is missing"))
      << listed(faults);
  // The informant's and the healer's squares are open grass, each with
  // someone to stand beside it, so those two are kept.
  EXPECT_FALSE(mentions(faults, "the informant cannot be addressed")) << listed(faults);
  EXPECT_FALSE(mentions(faults, "the healer of Coel cannot be addressed")) << listed(faults);
}

TEST(ContentTown, EverySpellWordMustBeSpokenSomewhere) {
  GameContent content;
  // Every town starts empty, so only Emara's teacher speaks any word.
  for (int place = kFirstTown; place <= kLastTown; ++place) content.setTown(place, TownFile{});
  TownFile teacher;
  teacher.placeTexts[speakerText(10)] =
      "Hear me.|WORDSZoe, Dag Acron, Eido, Raah, Therapeno, Haelan, Shalab Thanatos, Sequitu, "
      "Horatos, "
      "Badal, Maveth, Yashab, Anastasis, and seek Treowth at the book.|";
  content.setTown(kTownEmara, teacher);
  ContentFaults faults;
  checkTeachings(content, faults);
  // EXPECT_EQ compares the whole list, so only these two faults, in this order, are allowed.
  EXPECT_EQ(
      faults,
      (ContentFaults{"towns: no one speaks the word THANATOS; the adventurer could never learn it",
                     "towns: no one speaks the word NASHAB; the adventurer could never learn it"}));
}

// ---------------------------------------------------------------------------
// The besieged castle: Bramoch open grass, the siege the same with its
// garrison on cobblestone and a fire.

ContentFaults checkedSiege(const std::function<void(MapBuffer&)>& spoil) {
  GameContent content;
  MapBuffer bramoch;
  bramoch.fill(kGrass);
  TownFile town;
  // Bramoch is open grass with the arrival at (50, 50) and the east and south edges at 99.
  town.arrivalX = 50;
  town.arrivalY = 50;
  town.placeData[kEdgeEast] = 99;
  town.placeData[kEdgeSouth] = 99;
  content.setMap(kCastleBramoch, bramoch);
  content.setTown(kCastleBramoch, town);
  MapBuffer siege = bramoch;
  // Each besieger's square from SiegeRoster becomes cobblestone, the ground a besieger must stand
  // on.
  for (const MonsterSlot& m : SiegeRoster)
    siege[static_cast<std::size_t>(at100(m.x, m.y))] = kCobblestone;
  siege[static_cast<std::size_t>(at100(34, 88))] = kCastleWizard;  // drawn where he stands
  siege[static_cast<std::size_t>(at100(10, 10))] = kWater;         // the fire
  // The spoil runs last, on top of the sound siege map.
  spoil(siege);
  content.setMap(kSiegeCastle, siege);
  ContentFaults faults;
  checkSiegeCastle(content, faults);
  return faults;
}

// Draws the outline of the rectangle from (x0, y0) to (x1, y1), corners included, in one tile.
void ring(MapBuffer& m, int x0, int y0, int x1, int y1, int tile) {
  for (int x = x0; x <= x1; ++x) {
    m[static_cast<std::size_t>(at100(x, y0))] = static_cast<std::uint8_t>(tile);
    m[static_cast<std::size_t>(at100(x, y1))] = static_cast<std::uint8_t>(tile);
  }
  for (int y = y0; y <= y1; ++y) {
    m[static_cast<std::size_t>(at100(x0, y))] = static_cast<std::uint8_t>(tile);
    m[static_cast<std::size_t>(at100(x1, y))] = static_cast<std::uint8_t>(tile);
  }
}

TEST(ContentSiege, SoundSiegeHasNoFault) {
  const ContentFaults faults = checkedSiege([](MapBuffer&) {});
  EXPECT_TRUE(faults.empty()) << listed(faults);
}

TEST(ContentSiege, EachSpoiledSiegeIsNamed) {
  struct Case {
    const char* spoil;
    std::function<void(MapBuffer&)> change;
    const char* expected;
  };
  // The rings around the Wizard at (34, 88) run from 31 to 37 and from 85 to 91, three squares out
  // on each side. A ring of wall cuts him off, and a ring of water, the fire, lets him be reached
  // only through it. The pocket ring from 68 to 72 closes in the open squares 69 to 71.
  const Case cases[] = {
      {"a Balron on grass",
       [](MapBuffer& m) { m[static_cast<std::size_t>(at100(44, 69))] = kGrass; },
       "place -1 (44, 69): a besieger (garrison row 1) stands here, but the square is grass, not "
       "cobblestone"},
      {"the Wizard walled in", [](MapBuffer& m) { ring(m, 31, 85, 37, 91, kWall); },
       "place -1 (50, 50): the Wizard cannot be reached from Bramoch's arrival square"},
      {"the Wizard ringed by fire", [](MapBuffer& m) { ring(m, 31, 85, 37, 91, kWater); },
       "place -1 (50, 50): the Wizard can be reached from Bramoch's arrival square only through "
       "fire"},
      {"a walled pocket where Bramoch is open",
       [](MapBuffer& m) { ring(m, 68, 68, 72, 72, kWall); },
       "place -1 (69, 69): EMETH cast here in Bramoch leaves the adventurer where the Wizard "
       "cannot be reached"},
      {"the Wizard not drawn",
       [](MapBuffer& m) { m[static_cast<std::size_t>(at100(34, 88))] = kCobblestone; },
       "place -1 (34, 88): the Wizard stands here, but the map shows"},
      {"no fire", [](MapBuffer& m) { m[static_cast<std::size_t>(at100(10, 10))] = kGrass; },
       "place -1: the besieged castle shows no fire"},
      {"the step above the Wizard walled",
       [](MapBuffer& m) {
         // Walls (33, 87), (34, 87) and (35, 87), the three squares north of the Wizard.
         for (int x = 33; x <= 35; ++x) m[static_cast<std::size_t>(at100(x, 87))] = kWall;
       },
       "place -1 (34, 87): none of the three squares north of the Wizard can be stood on"},
  };
  for (const Case& c : cases) {
    const ContentFaults faults = checkedSiege(c.change);
    EXPECT_TRUE(mentions(faults, c.expected)) << c.spoil << ":" << listed(faults);
  }
}

// ---------------------------------------------------------------------------
// Reading a game folder.

TEST(ContentFolder, TheWorldOfTheGameFolderHoldsTogether) {
  // VEMAR_GAME_DIR names a game folder given to the build, and all of its content must check with
  // no fault.
  const ContentFaults faults = checkGameFolder(VEMAR_GAME_DIR);
  EXPECT_TRUE(faults.empty()) << listed(faults);
}

TEST(ContentFolder, ShortAndDamagedFilesAreNamedAndLeftOut) {
  // A fixed folder under the system's temporary folder, cleared first so that files left by an
  // earlier run cannot count.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "vemar_content_check_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Five bytes where 10000 are expected.
  std::ofstream(folder / "place0.dat", std::ios::binary) << "12345";
  std::ofstream(folder / "place3.cit", std::ios::binary) << scrambleCit("50\r\n97\r\n0\r\n99\r\n");
  {
    // A full 10000-byte place file, closed at the end of this block so that its bytes are on disk
    // before the folder is read.
    std::ofstream full(folder / "place12.dat", std::ios::binary);
    full << std::string(10000, '\x17');
  }
  ContentFaults faults;
  // Files never written, such as place7.cit, are reported missing, and the damaged ones are left
  // out of the content.
  const GameContent content = readGameContent(folder.string(), faults);
  EXPECT_TRUE(mentions(faults, "place0.dat: 5 bytes; a place file holds 10000")) << listed(faults);
  EXPECT_TRUE(mentions(faults, "place3.cit:5: the file ends before")) << listed(faults);
  EXPECT_TRUE(mentions(faults, "place7.cit: missing")) << listed(faults);
  // The short map and the short town are not kept, while the full map is, with its bytes as
  // written.
  EXPECT_EQ(content.map(0), nullptr);
  EXPECT_EQ(content.town(3), nullptr);
  ASSERT_NE(content.map(12), nullptr);
  EXPECT_EQ((*content.map(12))[0], 0x17);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vemar
