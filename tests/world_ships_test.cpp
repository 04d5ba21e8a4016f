/*
 * Checks the frigate commands. Boarding takes the frigate off her square, sets frigateX to 255 and
 * exchanges glyph records 10 and 28; exitFrigate puts an owned frigate back and drops a rented
 * one. fireCannon reads a direction key, and its outcome varies with the TestGame seed, so the
 * shot tests loop over seeds and check odds and ranges rather than one result. Results are read
 * through the printed lines, the tones and monster slot 3.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "tests/support/TestGame.h"
#include "world/World.h"

namespace vemar {
namespace {

using test::Lines;
using test::TestGame;

// Marks glyph records 10 and 28 so that an exchange shows.
void markPictures(Game& g) {
  // The two markers differ, so picturesExchanged holds after one exchange of records 10 and 28 and
  // stops holding after a second.
  g.glyphs.bytes[10 * kGlyphRecordBytes] = 0x10;
  g.glyphs.bytes[28 * kGlyphRecordBytes] = 0x28;
}
bool picturesExchanged(const Game& g) {
  return g.glyphs.bytes[10 * kGlyphRecordBytes] == 0x28 &&
         g.glyphs.bytes[28 * kGlyphRecordBytes] == 0x10;
}

// The adventurer stands on the frigate's square (tile 28) with tenure 2. Boarding is expected to
// leave water (tile 5) there and record 255 as frigateX.
TEST(WorldShips, BoardingTakesTheFrigateOffHerSquare) {
  TestGame t;
  Game& g = t.g();
  markPictures(g);
  g.stat(frigateTenure) = 2;
  g.stat(frigateX) = 40;
  g.stat(frigateY) = 60;
  t.put(40, 60, 28);
  t.standAt(40, 60);
  g.standingTile = 28;

  boardFrigate(g);
  EXPECT_EQ(t.lines(), Lines{"Board Frigate"});
  EXPECT_EQ(t.at(40, 60), 5);
  EXPECT_EQ(g.stat(frigateX), 255);
  EXPECT_EQ(g.standingTile, 5);
  EXPECT_TRUE(picturesExchanged(g));
}

// The frigate lies one square east, so the adventurer's own square holds no ship, and the command
// must refuse without side effects.
TEST(WorldShips, BoardingAnythingButTheFrigateIsRefused) {
  TestGame t;
  Game& g = t.g();
  markPictures(g);
  g.stat(frigateTenure) = 2;
  g.stat(frigateX) = 41;
  g.stat(frigateY) = 60;
  t.put(41, 60, 28);
  t.standAt(40, 60);
  g.standingTile = 3;
  const MapBuffer before = g.map;

  boardFrigate(g);
  EXPECT_EQ(t.lines(), (Lines{"Board", "- BOARD WHAT -"}));
  EXPECT_EQ(t.errorTones(), 1);
  EXPECT_EQ(g.map, before);
  EXPECT_EQ(g.stat(frigateX), 41);
  EXPECT_EQ(g.standingTile, 3);
  EXPECT_FALSE(picturesExchanged(g));
}

// With tenure 2 the frigate is put down on the adventurer's square (30, 70) as tile 28. With
// tenure 1 the tenure drops to 0, frigateX becomes -1 and the square stays water; frigateY stays
// 12, so only frigateX marks her gone.
TEST(WorldShips, LeavingKeepsAnOwnedFrigateAndGivesUpARentedOne) {
  struct Case {
    int tenure;
    int tenureAfter, frigateXAfter, frigateYAfter, square, standing;
  };
  const Case cases[] = {
      {2, 2, 30, 70, 28, 28},  // owned: she lies where she was left
      {1, 0, -1, 12, 5, 5},    // rented: gone, the adventurer in the water
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tenure " + std::to_string(c.tenure));
    TestGame t;
    Game& g = t.g();
    markPictures(g);
    // One exchange is made before exitFrigate, so the figure shows as aboard and the command must
    // swap it back.
    g.glyphs.exchange(10, 28);  // aboard
    g.stat(frigateTenure) = static_cast<std::int16_t>(c.tenure);
    g.stat(frigateX) = 255;
    g.stat(frigateY) = 12;
    t.put(30, 70, 5);
    t.standAt(30, 70);
    g.standingTile = 5;

    exitFrigate(g);
    EXPECT_EQ(t.lines(), Lines{"X-it Frigate"});
    EXPECT_EQ(g.stat(frigateTenure), c.tenureAfter);
    EXPECT_EQ(g.stat(frigateX), c.frigateXAfter);
    EXPECT_EQ(g.stat(frigateY), c.frigateYAfter);
    EXPECT_EQ(t.at(30, 70), c.square);
    EXPECT_EQ(g.standingTile, c.standing);
    EXPECT_FALSE(picturesExchanged(g)) << "the adventurer's own figure is back";
    EXPECT_EQ(g.stat(posX), 30);
  }
}

// Each game's key script holds one key. Since the adventurer is not aboard, the refusal must come
// before any key is read, and the final check finds that key still waiting.
TEST(WorldShips, ExitAndFireOnFootAreRefusedWithoutAskingADirection) {
  TestGame exitGame("'");
  exitFrigate(exitGame.g());
  EXPECT_EQ(exitGame.lines(), (Lines{"X-it", "- EXIT WHAT -"}));
  EXPECT_EQ(exitGame.errorTones(), 1);

  TestGame fireGame("'");
  fireCannon(fireGame.g());
  EXPECT_EQ(fireGame.lines(), (Lines{"Fire", "- FIRE WHAT -"}));
  EXPECT_EQ(fireGame.errorTones(), 1);
  EXPECT_EQ(fireGame.console->pollKey(), "'") << "no direction was read";
}

// A shot south ("/") from (50, 50) with nothing there is a miss: one tone of 120 and one of 80,
// and no error tone.
TEST(WorldShips, AShotAtOpenWaterMisses) {
  TestGame t("/");
  Game& g = t.g();
  g.stat(frigateX) = 255;
  t.standAt(50, 50);
  fireCannon(g);
  EXPECT_EQ(t.lines(), (Lines{"Fire cannon", "DIRECTION - South", "- Missed -"}));
  EXPECT_EQ(t.tonesOf(120), 1);
  EXPECT_EQ(t.tonesOf(80), 1);
  EXPECT_EQ(t.errorTones(), 0);
}

TEST(WorldShips, AShotOffTheMapsEdgeFindsNobody) {
  // West from column 0 aims at column -1: neither the monster across the
  // seam nor a free slot that happens to hold that row is taken.
  TestGame t(";");
  Game& g = t.g();
  g.stat(frigateX) = 255;
  t.standAt(0, 50);
  g.monsters[0] = MonsterSlot{-1, 50, 21, 5, 5, 0, 0};
  g.monsters[1] = MonsterSlot{99, 50, 21, 0, 5, 0, 0};
  t.put(99, 50, 21);
  const MapBuffer before = g.map;
  fireCannon(g);
  EXPECT_EQ(t.lines().back(), "- Missed -");
  EXPECT_EQ(g.monsters[1].hits, 0);
  EXPECT_EQ(g.monsters[1].x, 99);
  EXPECT_EQ(g.monsters[0].hits, 5);
  EXPECT_EQ(g.map, before);
}

// Fires at a Seamonster east of the frigate with the given seed.
struct Shot {
  // The game is held by pointer so it survives the return from fireAtSeamonster and can be
  // inspected.
  std::unique_ptr<TestGame> t;
  int hitsBefore;
};
// Fires once east ("'") from (20, 20) at a tile-21 monster in slot 3 on (21, 20). The monster's
// hits, the gold and the experience are set before the shot.
Shot fireAtSeamonster(std::uint64_t seed, int hits, int goldBefore, int experienceBefore) {
  Shot s{std::make_unique<TestGame>("'", seed), hits};
  Game& g = s.t->g();
  g.stat(frigateX) = 255;
  g.stat(gold) = static_cast<std::int16_t>(goldBefore);
  g.stat(experience) = static_cast<std::int16_t>(experienceBefore);
  s.t->standAt(20, 20);
  g.monsters[3] = MonsterSlot{21, 20, 21, static_cast<std::int16_t>(hits), 5, 0, 0};
  s.t->put(21, 20, 21);
  fireCannon(g);
  return s;
}

// Over seeds 1 to 200 a hit should land about four times in five. The bounds of more than 130 hits
// and more than 15 misses leave room around the 160 expected. With 1000 hits the monster must stay
// in place, and a hit must take between 0 and 74 of them.
TEST(WorldShips, FourShotsInFiveHitAndAHitTakesUpTo74Points) {
  int hitsScored = 0;
  int misses = 0;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    Shot s = fireAtSeamonster(seed, 1000, 0, 0);
    const Lines lines = s.t->lines();
    const MonsterSlot& m = s.t->g().monsters[3];
    ASSERT_EQ(m.x, 21);
    if (lines.back() == "- Missed -") {
      EXPECT_EQ(m.hits, 1000);
      ++misses;
    } else {
      ASSERT_EQ(lines.back(), "- Seamonster hit -");
      EXPECT_LE(m.hits, 1000);
      EXPECT_GE(m.hits, 1000 - 74);
      ++hitsScored;
    }
  }
  EXPECT_GT(hitsScored, 130);
  EXPECT_GT(misses, 15);
}

// A monster with 0 hits is shot with seed after seed, up to 50, until a kill shows. The slot must
// then be free, the square water again, and the last line must name the gold found (under 30) and
// 6 experience. With 100 gold the gold found is added; with 30000 the total must stay at the 30000
// cap. In the first case experience is 10 + 6 = 16.
TEST(WorldShips, AKillRestoresTheSquareAndPaysWithTheCaps) {
  struct Case {
    int gold, experience;
    bool goldCapped;
    int experienceAfter;
  };
  const Case cases[] = {
      {100, 10, false, 16}, {30000, 29999, true, 32000},  // the gold found is still named
  };
  for (const Case& c : cases) {
    bool killed = false;
    for (std::uint64_t seed = 1; seed <= 50 && !killed; ++seed) {
      Shot s = fireAtSeamonster(seed, 0, c.gold, c.experience);
      const Lines lines = s.t->lines();
      if (std::find(lines.begin(), lines.end(), "-- KILLED --") == lines.end()) continue;
      killed = true;
      Game& g = s.t->g();
      EXPECT_EQ(g.monsters[3].x, -1);
      EXPECT_EQ(s.t->at(21, 20), 5) << "the water under the monster";
      std::smatch found;
      const std::string& payLine = lines.back();
      ASSERT_TRUE(std::regex_match(payLine, found, std::regex("Gold: (\\d+)  Exp\\. 6")))
          << payLine;
      const int goldFound = std::stoi(found[1]);
      EXPECT_LT(goldFound, 30);
      EXPECT_EQ(g.stat(gold), c.goldCapped ? 30000 : c.gold + goldFound);
      EXPECT_EQ(g.stat(experience), c.experienceAfter);
    }
    EXPECT_TRUE(killed);
  }
}

}  // namespace
}  // namespace vemar
