// The quest's squares of the world in the running game, headless: the walks
// are found on the compiled maps, so the test follows the world as drawn.
#include <gtest/gtest.h>

#include <deque>

#include "core/Game.h"
#include "core/Places.h"
#include "tests/support/Golden.h"
#include "tests/support/Scenario.h"
#include "tests/support/Text.h"

namespace vemar {
namespace {

using test::contains;
using test::expectGoldenRun;
using test::fileText;
using test::freshPersona;
using test::Scenario;

std::string compiled(const std::string& name) {
  return fileText(std::string(VEMAR_GAME_DIR) + "/" + name);
}

struct Square {
  int x, y;
};

// The arrow keys of the shortest walk from one square to another of a
// compiled map (`width` squares wide, `rows` high), each key after `before`.
// Below ground a key in a new direction first turns the adventurer, so it is
// pressed once more.
std::string walkKeys(const std::string& map, int width, int rows, bool below, Square from,
                     Square to, int& facing, const std::string& before = "") {
  auto walkable = [&](int x, int y) {
    const int t = static_cast<unsigned char>(map[static_cast<std::size_t>(y * width + x)]);
    if (below) return (t >= 0 && t <= 4) || (t >= 6 && t <= 9);
    return (t >= 0 && t <= 3) || (t >= 6 && t <= 9);
  };
  static constexpr int dx[4] = {0, 0, 1, -1};  // north, south, east, west: the facings
  static constexpr int dy[4] = {-1, 1, 0, 0};
  static const char* const keys[4] = {"<Up>", "<Down>", "<Right>", "<Left>"};
  std::vector<int> came(static_cast<std::size_t>(width * rows), -1);
  std::deque<Square> queue{from};
  came[static_cast<std::size_t>(from.y * width + from.x)] = 4;
  while (!queue.empty()) {
    const Square s = queue.front();
    queue.pop_front();
    for (int d = 0; d < 4; ++d) {
      const int nx = s.x + dx[d], ny = s.y + dy[d];
      if (nx < 0 || ny < 0 || nx >= width || ny >= rows ||
          came[static_cast<std::size_t>(ny * width + nx)] != -1)
        continue;
      if (!walkable(nx, ny)) continue;
      came[static_cast<std::size_t>(ny * width + nx)] = d;
      queue.push_back({nx, ny});
    }
  }
  std::vector<int> steps;
  for (Square s = to; s.x != from.x || s.y != from.y;) {
    const int d = came[static_cast<std::size_t>(s.y * width + s.x)];
    if (d < 0) return "";  // no way
    steps.push_back(d);
    s = {s.x - dx[d], s.y - dy[d]};
  }
  std::string out;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (below && *it != facing) out += before + keys[*it];
    facing = *it;
    out += before + keys[*it];
  }
  return out;
}

TEST(ContentQuest, OverTheYardWallToTheDeadAndBackWithEmara) {
  const std::string world = compiled("place0.dat");
  const std::string spirits = compiled("place16.dat");
  ASSERT_EQ(world.size(), 10000u);
  ASSERT_EQ(spirits.size(), 10000u);
  int facing = 0;
  const std::string intoTheYard = walkKeys(world, 100, 100, false, {19, 40}, {18, 38}, facing);
  // The dead rise there as anywhere below ground; NASHAB before every step
  // sweeps them away before they can stand in the way.
  facing = dungeonStart(kSpiritWorld).facing;
  const std::string toTheGrave =
      walkKeys(spirits, 40, 20, true, {36, 2}, {13, 5}, facing, "CNASHAB<Enter>");
  ASSERT_FALSE(intoTheYard.empty());
  ASSERT_FALSE(toTheGrave.empty());

  Scenario s;
  // A mighty adventurer in plate, standing where ANASTASIS sets one down.
  s.write("persona.dat", freshPersona("Bob",
                                      {{posX, 19},
                                       {posY, 42},
                                       {magicPoints, 5000},
                                       {wisdom, 99},
                                       {hitPoints, 1999},
                                       {hitMaximum, 1999},
                                       {agility, 99},
                                       {wornArmour, 4},
                                       {armourCount + 4, 1}},
                                      1));
  s.write("link.dat", " 1 \r\n");
  s.run("VEMARCNJ",
        "CYASHAB<Enter>" + intoTheYard + "CMAVETH<Enter>" + toTheGrave +
            "SEMARA<Enter>CANASTASIS<Enter>",
        7);
  EXPECT_TRUE(contains(s.transcript, "BOB IS DEAD")) << s.transcript;
  EXPECT_TRUE(contains(s.transcript, "-- FOUND EMARA --")) << s.transcript;
  EXPECT_TRUE(contains(s.transcript, "Returning to the Living World")) << s.transcript;
  EXPECT_EQ(s.state["currentPlace"], "0");
  EXPECT_EQ(s.state["posX"], "19");
  EXPECT_EQ(s.state["posY"], "42");
  const std::string counts = s.state["weaponCount"];
  EXPECT_EQ(counts.substr(counts.rfind(' ') + 1), "1") << "Emara is owned: " << counts;
  expectGoldenRun(s);
}

// The squares of a TileCode on one level of a compiled dungeon.
std::vector<Square> squaresOf(const std::string& image, int level, int tile) {
  std::vector<Square> found;
  for (int i = 0; i < 800; ++i) {
    if (static_cast<unsigned char>(image[static_cast<std::size_t>((level - 1) * 800 + i)]) == tile)
      found.push_back({i % 40, i / 40});
  }
  return found;
}

TEST(ContentQuest, DownMystiToTheAltarOfAgility) {
  const std::string mysti = compiled("place11.dat");
  ASSERT_EQ(mysti.size(), 10000u);
  const DungeonStart& start = dungeonStart(11);
  int facing = start.facing;
  Square here{start.x, start.y};
  std::string keys = "E";
  for (int level = 1; level <= 3; ++level) {
    const std::vector<Square> goal =
        squaresOf(mysti, level, level < 3 ? 9 : 1);  // the ladder down, then the altar
    ASSERT_EQ(goal.size(), 1u) << "level " << level;
    const std::string walk =
        walkKeys(mysti.substr(static_cast<std::size_t>((level - 1) * 800), 800), 40, 20, true, here,
                 goal[0], facing, "CNASHAB<Enter>");
    ASSERT_FALSE(walk.empty()) << "level " << level;
    keys += walk + (level < 3 ? "K" : "UGOLD<Enter>300<Enter>");
    here = goal[0];
  }
  Scenario s;
  s.write("persona.dat", freshPersona("Bob",
                                      {{posX, PlaceTable[11].x},
                                       {posY, PlaceTable[11].y},
                                       {magicPoints, 20000},
                                       {wisdom, 99},
                                       {gold, 1000},
                                       {hitPoints, 1999},
                                       {hitMaximum, 1999},
                                       {wornArmour, 4},
                                       {armourCount + 4, 1}},
                                      1));
  s.write("link.dat", " 1 \r\n");
  s.run("VEMARCNJ", keys, 3);
  EXPECT_TRUE(contains(s.transcript, "- Dungeon Mysti -")) << s.transcript;
  EXPECT_TRUE(contains(s.transcript, "Klimb ladder down to level 2")) << s.transcript;
  EXPECT_TRUE(contains(s.transcript, "Klimb ladder down to level 3")) << s.transcript;
  EXPECT_TRUE(contains(s.transcript, "Use Altar of Agility")) << s.transcript;
  EXPECT_TRUE(contains(s.transcript, "Thou art raised +3")) << s.transcript;
  EXPECT_EQ(s.state["agility"], "23");
  EXPECT_EQ(s.state["dungeonLevel"], "3");
  expectGoldenRun(s);
}

}  // namespace
}  // namespace vemar
