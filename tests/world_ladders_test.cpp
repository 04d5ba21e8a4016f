/*
 * Checks the ladder and dungeon-exit commands by the state they leave behind. klimbLadder is
 * expected to move between ten 800-byte levels held in dungeonImage, keeping the monsters of the
 * level left in levelMonsterStore. exitDungeon and leaveDungeon are expected to restore the saved
 * world position, swap monsters with parkedMonsters and undo the dungeon's glyph exchanges and
 * colours. Each test builds its own TestGame, so no state passes between cases, and the cases read
 * tile 9 as a ladder down and tile 8 as one up.
 */
#include <gtest/gtest.h>

#include "core/Places.h"
#include "core/Tiles.h"
#include "tests/support/TestGame.h"
#include "world/World.h"

namespace vemar {
namespace {

using test::Lines;
using test::TestGame;

// A dungeon of ten levels whose bytes tell their level and square apart,
// entered as setupDungeon leaves it, standing on (10, 10) of `level`.
void enterDungeon(TestGame& t, int level, int standing) {
  Game& g = t.g();
  g.currentPlace = 12;
  // Byte i of the image is i % 7 plus ten times its level index, so each level has its own range
  // of values: byte 805, on level 2, holds 0 + 10 = 10. A map copied from the wrong level or
  // offset then cannot compare equal.
  for (int i = 0; i < kMapBytes; ++i)
    g.dungeonImage[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 7 + 10 * (i / 800));
  // Every stored and live monster slot is marked -1, so a slot the test finds filled can only have
  // been filled by the command.
  for (auto& row : g.levelMonsterStore) row.fill(-1);
  for (auto& m : g.monsters) m = MonsterSlot{-1, -1, -1, -1, -1, -1, -1};
  g.dungeonLevel = static_cast<std::int16_t>(level);
  // Level n starts at byte (n - 1) * 800 of the image; level 9 starts at 6400.
  std::copy_n(g.dungeonImage.begin() + (level - 1) * 800, 800, g.map.begin());
  // The 160 bytes after the level are set to tile 5 and the rest to 32, the layout the tests below
  // expect klimbLadder to rebuild after every climb.
  std::fill_n(g.map.begin() + 800, 160, std::uint8_t{5});
  std::fill(g.map.begin() + 960, g.map.end(), std::uint8_t{32});
  t.standAt(10, 10);
  // The first test sets only standingTile, so that field, not the map square, decides whether a
  // ladder is underfoot; both are set here to agree.
  t.put(10, 10, standing);
  g.standingTile = static_cast<std::int16_t>(standing);
}

// Outside a dungeon (places 0, 3 and -1) even a ladder tile is refused, and inside one (places 12
// and 16) any other tile is. Each case must sound one error tone and leave the level and the map
// untouched.
TEST(WorldLadders, NoLadderOutsideADungeonOrAwayFromOne) {
  struct Case {
    int place, standing;
  };
  const Case cases[] = {{0, 9}, {3, 8}, {-1, 9}, {12, 3}, {12, 7}, {16, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("place " + std::to_string(c.place) + " on " + std::to_string(c.standing));
    TestGame t;
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(c.place);
    g.standingTile = static_cast<std::int16_t>(c.standing);
    g.dungeonLevel = 2;
    // The whole MapBuffer is compared, so any write to the map by a refused climb fails the case.
    const MapBuffer before = g.map;
    klimbLadder(g);
    EXPECT_EQ(t.lines(), (Lines{"Klimb ladder", "- NO LADDER -"}));
    EXPECT_EQ(t.errorTones(), 1);
    EXPECT_EQ(g.dungeonLevel, 2);
    EXPECT_EQ(g.map, before);
  }
}

TEST(WorldLadders, DownAndUpAgainRestoresTheLevelAndItsMonsters) {
  TestGame t;
  Game& g = t.g();
  enterDungeon(t, 1, 9);
  // The chest is placed before the first climb, so the map only comes back equal if level 1 was
  // written back to the image when it was left.
  t.put(3, 3, 3);  // a chest emptied on level 1
  g.monsters[0] = MonsterSlot{12, 4, 14, 37, 3, 0, 0};
  g.monsters[5] = MonsterSlot{30, 18, 22, 0, 3, 0, 0};
  t.put(12, 4, 14);
  t.put(30, 18, 22);
  const MapBuffer levelOne = g.map;
  const MonsterTable monstersOfLevelOne = g.monsters;

  klimbLadder(g);
  EXPECT_EQ(g.dungeonLevel, 2);
  EXPECT_EQ(g.standingTile, 8);
  EXPECT_EQ(g.stat(posX), 10);
  EXPECT_EQ(g.stat(posY), 10);
  // On arriving at level 2 the map must hold the image's second 800 bytes, followed by the same 5
  // and 32 filler that enterDungeon set.
  EXPECT_TRUE(std::equal(g.map.begin(), g.map.begin() + 800, g.dungeonImage.begin() + 800));
  EXPECT_TRUE(
      std::all_of(g.map.begin() + 800, g.map.begin() + 960, [](std::uint8_t b) { return b == 5; }));
  EXPECT_TRUE(
      std::all_of(g.map.begin() + 960, g.map.end(), [](std::uint8_t b) { return b == 32; }));
  for (int s = 0; s < kRoamingSlots; ++s) {
    EXPECT_FALSE(g.monsters[static_cast<std::size_t>(s)].used())
        << "level 2 was never visited: slot " << s;
  }
  // A monster appears on level 2 before the adventurer climbs back.
  g.monsters[1] = MonsterSlot{2, 2, 12, 9, 3, 0, 0};

  klimbLadder(g);
  EXPECT_EQ(g.dungeonLevel, 1);
  EXPECT_EQ(g.standingTile, 9);
  EXPECT_EQ(g.map, levelOne);
  for (int s = 0; s < kRoamingSlots; ++s) {
    const auto i = static_cast<std::size_t>(s);
    // Only columns 0 to 4 of each slot are compared after the return.
    for (int c = 0; c < 5; ++c) {
      EXPECT_EQ(g.monsters[i].column(c), monstersOfLevelOne[i].column(c))
          << "slot " << s << " column " << c;
    }
  }
  EXPECT_EQ(t.lines(), (Lines{"Klimb ladder down to level 2", "Klimb ladder up to level 1"}));
  EXPECT_EQ(t.errorTones(), 0);

  // Level 2 kept its monster for the next visit.
  EXPECT_EQ(g.levelMonsterStore[16 + 1][0], 2);
  // Row 16 + 1 is where slot 1 of level 2 is expected to be kept: column 0 holds its x of 2 and
  // column 3 the 9, both from the slot set on level 2.
  EXPECT_EQ(g.levelMonsterStore[16 + 1][3], 9);
}

// A ladder up from level 1 or down from level 10 is refused with "- BLOCKED -", and the map, the
// image and the monster store must all stay as they were.
TEST(WorldLadders, NoLadderLeadsAboveTheFirstOrBelowTheTenthLevel) {
  struct Case {
    int level, standing;
  };
  const Case cases[] = {{1, 8}, {10, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    TestGame t;
    Game& g = t.g();
    enterDungeon(t, c.level, c.standing);
    const MapBuffer map = g.map;
    const MapBuffer image = g.dungeonImage;
    const auto store = g.levelMonsterStore;
    klimbLadder(g);
    EXPECT_EQ(t.lines(), (Lines{"Klimb ladder", "- BLOCKED -"}));
    EXPECT_EQ(t.errorTones(), 1);
    EXPECT_EQ(g.dungeonLevel, c.level);
    EXPECT_EQ(g.standingTile, c.standing);
    EXPECT_EQ(g.map, map);
    EXPECT_EQ(g.dungeonImage, image);
    EXPECT_EQ(g.levelMonsterStore, store);
  }
}

// The deepest climb copies from offset 9 * 800 = 7200, the last level of the image.
TEST(WorldLadders, TheTenthLevelIsReachedFromTheNinth) {
  TestGame t;
  Game& g = t.g();
  enterDungeon(t, 9, 9);
  klimbLadder(g);
  EXPECT_EQ(g.dungeonLevel, 10);
  EXPECT_TRUE(std::equal(g.map.begin(), g.map.begin() + 800, g.dungeonImage.begin() + 9 * 800));
  EXPECT_EQ(t.lines(), Lines{"Klimb ladder down to level 10"});
}

// Leaves the dungeon with the pictures and colours of a dungeon in place.
struct ExitCase {
  int place;
  int standing;
  bool leaves;
};

// Tags byte 0 of each glyph record with its own number, then makes the exchanges a dungeon would:
// records 0 to 9 with 56 to 65, and 23 with 66. It also sets dungeon colours for tiles 0 to 9 and
// 23.
void markDungeonPictures(Game& g) {
  for (int i = 0; i < kGlyphRecords; ++i)
    g.glyphs.bytes[static_cast<std::size_t>(i * kGlyphRecordBytes)] = static_cast<std::uint8_t>(i);
  for (int i = 0; i <= 9; ++i) g.glyphs.exchange(i, 56 + i);
  g.glyphs.exchange(23, 66);
  const std::uint8_t dungeonColours[] = {15, 15, 6, 8, 15, 8, 15, 8, 15, 15};
  std::copy(std::begin(dungeonColours), std::end(dungeonColours), g.tileColours.begin());
  g.tileColours[23] = 8;
}

// True only when every record's first byte is its own number again, that is, when each exchange
// made by markDungeonPictures has been undone.
bool surfacePictures(const Game& g) {
  for (int i = 0; i < kGlyphRecords; ++i) {
    if (g.glyphs.bytes[static_cast<std::size_t>(i * kGlyphRecordBytes)] != i) return false;
  }
  return true;
}

// Tile 7 at (37, 1) of place 15 is taken as the exit. The test expects the world position 80, 61
// back, the live and parked tables swapped (slot 2 comes in, slot 4 goes out), the pictures
// restored and the default colours.
TEST(WorldExit, TheExitLeadsBackToTheWorldAsItWasLeft) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = 15;
  g.savedWorldX = 80;
  g.savedWorldY = 61;
  markDungeonPictures(g);
  g.parkedMonsters[2] = MonsterSlot{70, 60, 12, 11, 3, 0, 0};
  g.monsters[4] = MonsterSlot{3, 3, 14, 50, 3, 0, 0};
  t.standAt(37, 1);
  g.standingTile = 7;

  exitDungeon(g);
  EXPECT_EQ(t.lines(), Lines{"X-it dungeon"});
  EXPECT_EQ(g.currentPlace, 0);
  EXPECT_EQ(g.stat(posX), 80);
  EXPECT_EQ(g.stat(posY), 61);
  EXPECT_EQ(g.monsters[2].x, 70);
  EXPECT_EQ(g.monsters[2].hits, 11);
  EXPECT_FALSE(g.monsters[4].used());
  EXPECT_EQ(g.parkedMonsters[4].x, 3);
  EXPECT_TRUE(surfacePictures(g));
  EXPECT_EQ(g.tileColours, DefaultTileColours);
}

// On tile 3 no exit is found: "- NO EXIT HERE -" with one error tone, and the position, parked
// monsters, pictures and colours stay.
TEST(WorldExit, AwayFromTheExitNothingChanges) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = 11;
  g.savedWorldX = 72;
  g.savedWorldY = 17;
  markDungeonPictures(g);
  g.parkedMonsters[2] = MonsterSlot{70, 60, 12, 11, 3, 0, 0};
  t.standAt(24, 6);
  g.standingTile = 3;
  const GlyphTable pictures = g.glyphs;
  const auto colours = g.tileColours;

  exitDungeon(g);
  EXPECT_EQ(t.lines(), (Lines{"X-it dungeon", "- NO EXIT HERE -"}));
  EXPECT_EQ(t.errorTones(), 1);
  EXPECT_EQ(g.currentPlace, 11);
  EXPECT_EQ(g.stat(posX), 24);
  EXPECT_EQ(g.parkedMonsters[2].x, 70);
  EXPECT_EQ(g.glyphs.bytes, pictures.bytes);
  EXPECT_EQ(g.tileColours, colours);
}

// leaveDungeon with false is called directly, so nothing is printed and the standing tile is not
// tested. The position and pictures are restored, but currentPlace stays kToYashabSquare and
// neither monster table is swapped.
TEST(WorldExit, ReturningFromTheSpiritWorldLeavesQuietly) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = kToYashabSquare;
  g.savedWorldX = 18;
  g.savedWorldY = 38;
  markDungeonPictures(g);
  g.parkedMonsters[2] = MonsterSlot{70, 60, 12, 11, 3, 0, 0};
  g.monsters[4] = MonsterSlot{3, 3, 14, 50, 3, 0, 0};
  t.standAt(36, 2);
  g.standingTile = 3;  // not on an exit: no test is made

  leaveDungeon(g, false);  // as ANASTASIS leaves
  EXPECT_TRUE(t.lines().empty());
  EXPECT_EQ(g.currentPlace, kToYashabSquare);
  EXPECT_EQ(g.stat(posX), 18);
  EXPECT_EQ(g.stat(posY), 38);
  EXPECT_EQ(g.monsters[4].x, 3) << "the spirit world's rows stay";
  EXPECT_EQ(g.parkedMonsters[2].x, 70);
  EXPECT_TRUE(surfacePictures(g));
  EXPECT_EQ(g.tileColours, DefaultTileColours);
}

}  // namespace
}  // namespace vemar
