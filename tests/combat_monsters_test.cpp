/*
 * Checks the monster table, spawning, movement and the monster phase on a TestGame whose map,
 * place, stats and monster slots each test sets directly. Spawn tests spawn hundreds of times and
 * compare the set of glyphs seen with the set expected, so a kind that never turns up fails as
 * surely as one that should not appear. Movement tests place monsters, call moveMonsters once, and
 * read positions, underTile, map cells and pendingAttacks back. Where a test must know which
 * square a spawn will try, it copies the game's Random and draws the same rolls ahead of
 * spawnMonster.
 */
#include <gtest/gtest.h>

#include <set>

#include "combat/Combat.h"
#include "core/MonsterKinds.h"
#include "core/Places.h"
#include "tests/support/TestGame.h"

namespace vemar {
namespace {

using test::TestGame;

TEST(MonsterKinds, GlyphsFindTheirKind) {
  EXPECT_STREQ(kindByGlyph(14).name, "Orc");
  EXPECT_EQ(kindByGlyph(19).maxHits, 150);  // the roaming wizard
  EXPECT_EQ(kindByGlyph(26).maxHits, 500);  // the Wizard of the siege
  EXPECT_EQ(kindByGlyph(26).expValue, 0);
  EXPECT_STREQ(kindByGlyph(3).name, "Balron");  // no kind: never past the table
  // The roster's Wizard slot has 300 hits while its kind's maxHits is 500, so the roster's hits
  // are set on their own and not copied from the kind.
  EXPECT_EQ(SiegeRoster[16].glyph, 26);
  EXPECT_EQ(SiegeRoster[16].x, 34);
  EXPECT_EQ(SiegeRoster[16].y, 88);
  EXPECT_EQ(SiegeRoster[16].hits, 300);
  // Every siege slot stands on tile 9, the same ground the spawn tests fill the map with for
  // kSiegeCastle.
  for (const MonsterSlot& m : SiegeRoster) EXPECT_EQ(m.underTile, 9);
}

// One spawn row: the place, turn count and dungeon level set before spawning, and the exact set of
// glyphs that 600 spawns must produce.
struct SpawnKindCase {
  int place;
  std::int32_t turnCount;
  int level;
  std::set<int> glyphs;  // every glyph that may appear, and all of them do
};

TEST(SpawnMonster, KindsByTurnCountLevelAndPlace) {
  // Place 12 at level 4, place 15 at level 10 and kSpiritWorld expect this whole set even with
  // turnCount 0, while place 12 at level 1 gets only 12 and 13.
  const std::set<int> belowGround = {12, 13, 14, 17, 18, 19, 20, 22};  // no Seamonster
  // On place 0 the kinds open up with the turn count: below 5000 only glyph 12, from 5000 glyph 13
  // as well, by 39999 eight kinds including 21, and from 40000 glyph 22 too.
  const SpawnKindCase cases[] = {
      {0, 0, 1, {12}},
      {0, 4999, 1, {12}},
      {0, 5000, 1, {12, 13}},
      {0, 39999, 1, {12, 13, 14, 17, 18, 19, 20, 21}},
      {0, 40000, 1, {12, 13, 14, 17, 18, 19, 20, 21, 22}},
      {0, 2000000000, 1, {12, 13, 14, 17, 18, 19, 20, 21, 22}},  // never the siege's Wizard
      {12, 0, 1, {12, 13}},
      {12, 0, 4, belowGround},
      {15, 0, 10, belowGround},
      {kSpiritWorld, 0, 1, belowGround},
      {kSiegeCastle, 0, 1, {12, 13, 14, 17, 18, 19, 20, 22}},
  };
  for (const SpawnKindCase& c : cases) {
    SCOPED_TRACE("place " + std::to_string(c.place) + " turn " + std::to_string(c.turnCount) +
                 " level " + std::to_string(c.level));
    TestGame t("", 7);
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(c.place);
    g.persona.turnCount = c.turnCount;
    g.dungeonLevel = static_cast<std::int16_t>(c.level);
    // The siege castle only takes a spawn on tile 9 and the other places here on tile 3, as the
    // cell test below shows, so the map is filled with the ground the place needs.
    const int ground = c.place == kSiegeCastle ? 9 : 3;
    std::set<int> seen;
    for (int trial = 0; trial < 600; ++trial) {
      // Refilling the map and emptying slot 0 before each trial gives every spawn the same
      // starting state.
      g.map.fill(static_cast<std::uint8_t>(ground));
      g.monsters[0] = MonsterSlot{};
      spawnMonster(g);
      const MonsterSlot& m = g.monsters[0];
      ASSERT_TRUE(m.used());
      seen.insert(m.glyph);
      const MonsterKind& kind = kindByGlyph(m.glyph);
      EXPECT_EQ(t.at(m.x, m.y), m.glyph);
      EXPECT_EQ(m.underTile, ground);
      // Places above 10 have a 40-wide map with 20 rows, so the drawn square must lie inside it.
      if (c.place > 10) {
        EXPECT_LT(m.x, 40);
        EXPECT_LT(m.y, 20);
      }
      // Siege spawns come at full strength; elsewhere hits fall in 0..maxHits-1, so a new roaming
      // monster never has its kind's maximum.
      if (c.place == kSiegeCastle) {
        EXPECT_EQ(m.hits, kind.maxHits);
      } else {
        EXPECT_GE(m.hits, 0);
        EXPECT_LT(m.hits, kind.maxHits);
      }
    }
    EXPECT_EQ(seen, c.glyphs);
  }
}

struct SpawnCellCase {
  int place;
  int tile;  // every square of the map
  bool placed;
};

// Filling every square with one tile means spawnMonster finds only that tile wherever it looks; 50
// tries per row show it places either every time or never.
TEST(SpawnMonster, OnlyOnTheGroundThePlaceAllows) {
  const SpawnCellCase cases[] = {
      {0, 0, true},
      {0, 1, true},
      {0, 2, true},
      {0, 3, true},
      {0, 4, false},
      {0, 5, false},
      {0, 9, false},
      {0, 23, false},
      {12, 3, true},
      {12, 9, false},
      {12, 5, false},
      {kSiegeCastle, 9, true},
      {kSiegeCastle, 3, false},
      {3, 3, false},  // a town's rows are its townsfolk
  };
  for (const SpawnCellCase& c : cases) {
    SCOPED_TRACE("place " + std::to_string(c.place) + " tile " + std::to_string(c.tile));
    TestGame t;
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(c.place);
    g.persona.turnCount = 60000;  // any kind, a Seamonster included: the kind plays no part
    for (int trial = 0; trial < 50; ++trial) {
      g.map.fill(static_cast<std::uint8_t>(c.tile));
      g.monsters[0] = MonsterSlot{};
      spawnMonster(g);
      ASSERT_EQ(g.monsters[0].used(), c.placed);
    }
  }
}

// Below ground the search for a free square walks forward from the drawn square and gives up at
// the end of the map rather than wrapping; index 765 is 19 * 40 + 5, the last row.
TEST(SpawnMonster, BelowGroundWalksOnToTheFirstGround) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = 13;
  int placed = 0;
  for (int trial = 0; trial < 100; ++trial) {
    g.map.fill(23);
    g.map[765] = 3;  // (5, 19): the only Ground of the level
    g.monsters[0] = MonsterSlot{};
    // The square drawn: after the kind, a column and a row.
    Random probe = g.rng();
    // The first draw chooses the kind; its value does not matter, but it must be taken so the next
    // two draws match the game's.
    probe.below(2);
    const int x = probe.below(40);
    const int y = probe.below(20);
    spawnMonster(g);
    const MonsterSlot& m = g.monsters[0];
    // Found only when the search starts at or before the Ground.
    ASSERT_EQ(m.used(), y * 40 + x <= 765) << x << "," << y;
    if (!m.used()) continue;
    ++placed;
    EXPECT_EQ(m.x, 5);
    EXPECT_EQ(m.y, 19);
    EXPECT_EQ(g.map[765], m.glyph);
  }
  // Both outcomes must occur in the 100 trials, so the starts before and after the Ground were
  // each exercised.
  EXPECT_GT(placed, 0);
  EXPECT_LT(placed, 100);
  // Without any Ground no monster comes.
  g.map.fill(23);
  g.monsters[0] = MonsterSlot{};
  // Fifty failed searches leave slot 0 empty, so a search that finds nothing places nothing.
  for (int trial = 0; trial < 50; ++trial) spawnMonster(g);
  EXPECT_FALSE(g.monsters[0].used());
}

// Fills every roaming slot with glyph 12 along row 0; with no free slot spawnMonster must return
// before drawing a roll, which comparing the next draw with the copied Random shows.
TEST(SpawnMonster, AFullTableTakesNoMore) {
  TestGame t;
  Game& g = t.g();
  for (int s = 0; s < kRoamingSlots; ++s) t.placeMonster(s, s, 0, 12, 5);
  const MapBuffer before = g.map;
  Random probe = g.rng();
  spawnMonster(g);
  EXPECT_EQ(g.map, before);
  EXPECT_EQ(g.rng().below(1000000), probe.below(1000000)) << "no roll was drawn";
  // Slot 16 belongs to the siege and is never filled here.
  EXPECT_FALSE(g.monsters[16].used());
}

// A monster's start, the adventurer's square, and the square the monster must step to.
struct ChaseCase {
  int mx, my, px, py;
  int toX, toY;
};

// The 100-square world map wraps; a monster takes the direct way unless that is more than 51
// squares, then steps over the seam: 56 against 5 is 51 apart and goes direct, 4 against 56 is 52
// apart and wraps.
TEST(MoveMonsters, ChaseTheAdventurerAcrossTheSeam) {
  const ChaseCase cases[] = {
      {90, 50, 5, 50, 91, 50},  // the short way is east, over the seam
      {99, 50, 5, 50, 0, 50},   // and on across it
      {55, 50, 5, 50, 54, 50},  // 50 away: the long way is still the short way
      {56, 50, 5, 50, 55, 50},  {5, 50, 56, 50, 6, 50},  // and the same eastward
      {4, 50, 56, 50, 3, 50},                            // 52 away: over the seam westward
      {10, 10, 20, 20, 11, 11},                          // diagonal
      {50, 2, 50, 97, 50, 1},                            // over the seam northward
      {50, 0, 50, 97, 50, 99},  {30, 30, 30, 40, 30, 31},
  };
  for (const ChaseCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.mx) + "," + std::to_string(c.my));
    TestGame t;
    Game& g = t.g();
    t.standAt(c.px, c.py);
    g.map[static_cast<std::size_t>(c.toY * 100 + c.toX)] = 2;  // brush where it goes
    t.placeMonster(0, c.mx, c.my, 14, 50, 0);                  // an Orc among trees
    moveMonsters(g);
    const MonsterSlot& m = g.monsters[0];
    EXPECT_EQ(m.x, c.toX);
    EXPECT_EQ(m.y, c.toY);
    EXPECT_EQ(m.underTile, 2);
    EXPECT_EQ(t.at(c.toX, c.toY), 14);
    EXPECT_EQ(t.at(c.mx, c.my), 0) << "the trees it stood on show again";
    // No case ends within one square of the adventurer, so moving never queues an attack.
    EXPECT_EQ(g.pendingAttacks, "");
  }
}

// A monster within one square of the adventurer, diagonals included, attacks instead of moving,
// and pendingAttacks gets one entry per attacker in slot order; slot 2 is ten squares off and only
// steps toward the adventurer, from 60 to 59.
TEST(MoveMonsters, ThoseBesideTheAdventurerAttackInSlotOrder) {
  TestGame t;
  Game& g = t.g();
  t.standAt(50, 50);
  t.placeMonster(0, 51, 51, 14, 50);  // diagonal
  t.placeMonster(1, 49, 50, 12, 50);
  t.placeMonster(2, 60, 60, 13, 50);  // too far
  t.placeMonster(3, 50, 49, 22, 50);
  moveMonsters(g);
  EXPECT_EQ(g.pendingAttacks, std::string("\x0e\x0c\x16"));
  EXPECT_EQ(g.monsters[0].x, 51);
  EXPECT_EQ(g.monsters[0].y, 51);
  EXPECT_EQ(g.monsters[1].x, 49);
  EXPECT_EQ(g.monsters[2].x, 59);
}

struct EnterCase {
  int place;
  int glyph;
  int tile;
  bool enters;
};

// Tile 23 surrounds a monster at (7, 5) with the adventurer at (10, 5), so the step east onto (8,
// 5) is its one way forward; setting that cell to each tile shows whether the glyph may enter it
// in that place.
TEST(MoveMonsters, WhoMayEnterWhat) {
  // Glyph 21 enters only tile 5 on the world map, glyph 22 enters 5, 9, 23 and 28 but not 10 or
  // another monster's glyph, and at place 12 glyph 14 may also enter 4 and glyph 21 may enter 3.
  const EnterCase cases[] = {
      {0, 14, 0, true},
      {0, 14, 1, true},
      {0, 14, 2, true},
      {0, 14, 3, true},
      {0, 14, 9, true},
      {0, 14, 4, false},
      {0, 14, 5, false},
      {0, 14, 10, false},
      {0, 14, 23, false},
      {0, 14, 28, false},
      {0, 21, 3, false},
      {0, 21, 5, true},
      {0, 21, 9, false},  // a Seamonster keeps to water
      {0, 22, 5, true},
      {0, 22, 9, true},
      {0, 22, 23, true},
      {0, 22, 28, true},
      {0, 22, 10, false},
      {0, 22, 14, false},
      {0, 22, 22, false},
      {kSiegeCastle, 18, 9, true},
      {kSiegeCastle, 18, 5, false},
      {kSiegeCastle, 22, 5, true},
      {12, 14, 3, true},
      {12, 14, 4, true},
      {12, 14, 9, true},
      {12, 14, 5, false},
      {12, 14, 10, false},
      {12, 14, 23, false},
      {12, 22, 5, true},
      {12, 21, 3, true},
  };
  for (const EnterCase& c : cases) {
    SCOPED_TRACE("place " + std::to_string(c.place) + " glyph " + std::to_string(c.glyph) +
                 " onto " + std::to_string(c.tile));
    TestGame t;
    Game& g = t.g();
    g.currentPlace = static_cast<std::int16_t>(c.place);
    g.map.fill(23);
    t.standAt(10, 5);
    t.placeMonster(0, 7, 5, c.glyph, 50, 3);
    // The cell index uses the place's width, 40 above place 10 and 100 otherwise, the same rule
    // the support helpers use for placing monsters.
    g.map[static_cast<std::size_t>(5 * (c.place > 10 ? 40 : 100) + 8)] =
        static_cast<std::uint8_t>(c.tile);
    moveMonsters(g);
    EXPECT_EQ(g.monsters[0].x, c.enters ? 8 : 7);
    // After a move the old square shows tile 3, the under tile placeMonster gave it.
    EXPECT_EQ(t.at(7, 5), c.enters ? 3 : c.glyph);
  }
}

// A glyph-21 monster on tile 3 has no square it may enter and stays for five turns; once (11, 11)
// is water it steps there diagonally toward (20, 20) and keeps 5 as the tile beneath it.
TEST(MoveMonsters, ASeamonsterOnLandStaysPut) {
  TestGame t;
  Game& g = t.g();
  t.standAt(20, 20);
  t.placeMonster(0, 10, 10, 21, 100);
  for (int turn = 0; turn < 5; ++turn) moveMonsters(g);
  EXPECT_EQ(g.monsters[0].x, 10);
  EXPECT_EQ(g.monsters[0].y, 10);
  g.map[11 * 100 + 11] = 5;  // water on its way
  moveMonsters(g);
  EXPECT_EQ(g.monsters[0].x, 11);
  EXPECT_EQ(g.monsters[0].y, 11);
  EXPECT_EQ(g.monsters[0].underTile, 5);
}

// In a town the glyph-11 figure moves at most one square a turn; its bumps fill pendingAttacks,
// yet hit points stay 100 and no line is printed.
TEST(MonsterPhase, TownsfolkStrollAndNeverAttack) {
  TestGame t;
  Game& g = t.g();
  g.currentPlace = 3;
  g.map.fill(9);
  t.standAt(50, 50);
  t.placeMonster(0, 50, 51, 11, 0, 9);
  bool bumped = false;
  for (int turn = 0; turn < 200; ++turn) {
    const int x = g.monsters[0].x;
    const int y = g.monsters[0].y;
    monsterPhase(g);
    EXPECT_LE(std::abs(g.monsters[0].x - x), 1);
    EXPECT_LE(std::abs(g.monsters[0].y - y), 1);
    bumped = bumped || !g.pendingAttacks.empty();
  }
  EXPECT_TRUE(bumped) << "in 200 turns the walker should have bumped into the adventurer";
  EXPECT_EQ(g.stat(hitPoints), 100);
  EXPECT_TRUE(t.lines().empty());
}

// A slot whose x lies outside any map must be neither moved nor used to write the map.
TEST(MoveMonsters, ADamagedRowStaysWhereItIs) {
  TestGame t;
  Game& g = t.g();
  const MapBuffer before = g.map;
  t.placeMonster(0, 0, 0, 14, 5);
  g.monsters[0].x = 500;  // no square of any map
  // Restoring the map undoes placeMonster's write at (0, 0), so only the slot holds the monster.
  g.map = before;
  moveMonsters(g);
  EXPECT_EQ(g.monsters[0].x, 500);
  EXPECT_EQ(g.map, before);
}

}  // namespace
}  // namespace vemar
