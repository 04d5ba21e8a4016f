/*
 * Drives transact() through town talk and the town services, with one scripted game per case. The
 * Town fixture sets the place and puts the adventurer at (10, 10). It gives the whole map one
 * value and clears every speaker slot, so only figures a test adds with person() and speaker() can
 * answer. The key script then picks the direction, the words and the menu choices in order. Shop
 * adds the east-facing key in front of each service's keys, and Smith adds a weapon price list on
 * top of that. Each test checks the console transcript or tones against the stats transact()
 * leaves behind.
 */
#include "town/Town.h"

#include <gtest/gtest.h>

#include "core/Places.h"
#include "tests/support/TestGame.h"
#include "tests/support/Text.h"

namespace vemar {
namespace {

using test::contains;
using test::TestGame;

// A town with the adventurer at (10, 10); "'" addresses (11, 10).
struct Town : TestGame {
  // The place defaults to 3 and the seed to 1. The keys are the whole input script, which
  // transact() reads in order.
  explicit Town(const std::string& keys, int place = 3, std::uint64_t seed = 1)
      : TestGame(keys, seed) {
    g().currentPlace = static_cast<std::int16_t>(place);
    g().stat(posX) = 10;
    g().stat(posY) = 10;
    // Every square gets the same byte, so the only distinct squares are the ones that person() and
    // the tests write.
    g().map.fill(9);
    // Slots 0..19 are the slots speaker() writes. Each test therefore starts with no speaker near
    // the adventurer and adds only the one it needs.
    for (int k = 0; k < 20; ++k)
      g().placeData[static_cast<std::size_t>(56 + 2 * k)] = 1;  // (1, 0): nobody
  }
  // Puts a figure in monster row `row` and also writes its glyph into the map at y * 100 + x, so
  // the figure shows in both places. For (11, 10) that is byte 1011.
  void person(int row, int x, int y, int glyph = 11) {
    g().monsters[static_cast<std::size_t>(row)] = MonsterSlot{static_cast<std::int16_t>(x),
                                                              static_cast<std::int16_t>(y),
                                                              static_cast<std::int16_t>(glyph),
                                                              0,
                                                              9,
                                                              0,
                                                              0};
    g().map[static_cast<std::size_t>(y * 100 + x)] = static_cast<std::uint8_t>(glyph);
  }
  // Speaker slot k keeps its position in placeData[56 + 2k] and [57 + 2k] and its words in
  // placeTexts[28 + k]. So k = 10 uses placeData[76], [77] and placeTexts[38], and k = 17 uses
  // placeTexts[45]. The words are a greeting followed by keyword entries, each ended by '|'.
  void speaker(int k, int x, int y, const std::string& text) {
    g().placeData[static_cast<std::size_t>(56 + 2 * k)] = static_cast<std::int16_t>(x);
    g().placeData[static_cast<std::size_t>(57 + 2 * k)] = static_cast<std::int16_t>(y);
    g().placeTexts[static_cast<std::size_t>(28 + k)] = text;
  }
  // Everything written to the console so far, used for substring checks.
  std::string said() { return console->transcript(); }
};

TEST(Transact, TheCookFillsTheLarderOnlyWhenItIsShort) {
  for (int start : {99, 100, 150}) {
    Town t("'", 1);
    t.person(7, 11, 10);
    t.g().stat(food) = static_cast<std::int16_t>(start);
    transact(t.g());
    // With 99 food the larder is raised to 100 and the soup line is absent. With 100 or 150 the
    // food stays as it is and the soup line is printed.
    EXPECT_EQ(t.g().stat(food), start < 100 ? 100 : start);
    EXPECT_EQ(contains(t.said(), "Soup's on!"), start >= 100);
  }
}

TEST(Transact, KeywordDialogueAnswersByTheStartOfAKeyword) {
  // The script asks NAME, LOOK, NOT and XYZ in turn, then an empty line ends the talk.
  Town t("'name<Enter>look<Enter>not<Enter>xyz<Enter><Enter>");
  t.person(0, 11, 10);
  t.speaker(10, 11, 10, "Well met.|NAMEI am Tom, the miller.|NOTHINGNothing to say.|");
  transact(t.g());
  const std::string s = t.said();
  // An answer is printed from the typed length onward. NAME skips four letters and leaves the
  // plain sentence, while NOT skips only three letters of NOTHING, which leaves HING in front.
  EXPECT_TRUE(contains(s, "I am Tom, the miller."));
  EXPECT_NE(s.find("Well met."), s.rfind("Well met."));  // LOOK repeats the greeting
  EXPECT_TRUE(contains(s, "HINGNothing to say."));       // "NOT" begins NOTHING's entry
  // XYZ begins no entry, so the refusal line is printed.
  EXPECT_TRUE(contains(s, "With that I can not help thee."));
  EXPECT_TRUE(contains(s, "Good bye."));
}

TEST(Transact, TheKingHealsOnNoOnlyWhenNoEntryBeginsWithIt) {
  for (bool hasNoEntry : {false, true}) {
    // Place 1, with the glyph-24 figure directly north at (50, 11). The script sends an empty
    // line, then "no", then "bye".
    Town t("<Enter>no<Enter>bye<Enter>", 1);
    t.g().stat(posX) = 50;
    t.g().stat(posY) = 12;
    t.g().stat(hitPoints) = 10;
    t.person(0, 50, 11, 24);
    t.speaker(10, 50, 11, hasNoEntry ? "Hail.|NORTHThe north is cold.|" : "Hail.|JOBI rule.|");
    transact(t.g());
    const std::string s = t.said();
    EXPECT_TRUE(contains(s, "Welcome, Bob."));
    EXPECT_TRUE(contains(s, "Fare thee well, my friend."));
    // When only JOB is present, "no" begins no entry, so the line heals hit points from 10 to 100.
    // When NORTH is present, "no" matches the start of NORTH instead and hit points stay at 10.
    EXPECT_EQ(contains(s, "Let me heal thy wounds."), !hasNoEntry);
    EXPECT_EQ(t.g().stat(hitPoints), hasNoEntry ? 10 : 100);
  }
}

TEST(Transact, TheInformantTellsWhereTheWalkerIs) {
  Town t("'", 9);
  t.g().stat(posX) = 8;
  t.g().stat(posY) = 51;
  // Monster row 3 stands far off at (7, 60). The addressed square (9, 51), east of the adventurer,
  // only carries glyph 11 on the map. The informant is expected to print row 3's coordinates on a
  // line of their own.
  t.person(3, 7, 60);
  t.g().map[51 * 100 + 9] = 11;
  transact(t.g());
  EXPECT_TRUE(contains(t.said(), "\n7,60\n"));
}

// Whatever the blind woman's words, the clue is only lent to them: after the
// conversation they are as the town file gave them, byte for byte.
TEST(Transact, TheDispellingClueIsLentForOneConversation) {
  const std::string words[] = {
      std::string(46, 'g') + "|NAMEI keep the old lore.|",
      "Hush.|",                                                  // shorter than the lent piece
      "Sit, child.|NAMEWyn.|",                                   // still short of 47
      std::string(46, 'g') + "|NAMEWyn.|RIVERIt remembereth.|",  // as the town file has her
  };
  for (const std::string& original : words) {
    SCOPED_TRACE(original);
    // <Up> addresses (22, 78), north of (22, 79), and the word "dispelling" draws the clue.
    Town t("<Up>dispelling<Enter><Enter>", 3);
    t.g().stat(posX) = 22;
    t.g().stat(posY) = 79;
    // A clue stage of 255 is set before the talk. Both this test and the next expect it to be 0
    // afterwards.
    t.g().stat(clueStage) = 255;
    t.person(0, 22, 78);
    // Slot 17 writes placeTexts[45], which is the entry compared after the talk.
    t.speaker(17, 22, 78, original);
    transact(t.g());
    // The window wraps the clue after 40 characters.
    EXPECT_TRUE(contains(
        t.said(), "Combine the letters in this way: Kehol, \nFire, Mysti, Deceit, and Water."))
        << t.said();
    // Each of the four words must come back exactly, whatever its length compared with the clue.
    EXPECT_EQ(t.g().placeTexts[45], original);
    EXPECT_EQ(t.g().stat(clueStage), 0);
  }
}

TEST(Transact, AnyOtherTalkSpendsTheClueUntold) {
  // Any talk with the stage at 255 still resets it to 0, even talk with an ordinary figure east of
  // (10, 10).
  Town t("'", 3);
  t.g().stat(clueStage) = 255;
  t.person(0, 11, 10);
  transact(t.g());
  EXPECT_EQ(t.g().stat(clueStage), 0);
}

TEST(Transact, OutsideTownsFiguresThreatenOrPlead) {
  struct Case {
    int tile, posY;
    const char* want;
  } cases[] = {{26, 50, "The corpse of Queen Osmae"},
               {26, 52, "The corpse of King Ormac"},
               {11, 30, "Help me!"},
               {3, 30, "- NO ONE THERE -"},
               {26, 51, "- NO ONE THERE -"}};
  for (const auto& c : cases) {
    // Only the tile east at (11, posY) and the row decide the reply. Tile 26 gives a different
    // corpse on rows 50 and 52 and nobody on row 51, tile 11 pleads for help, and tile 3 holds no
    // one.
    Town t("'", 0);
    t.g().stat(posY) = static_cast<std::int16_t>(c.posY);
    t.g().map[static_cast<std::size_t>(c.posY * 100 + 11)] = static_cast<std::uint8_t>(c.tile);
    transact(t.g());
    EXPECT_TRUE(contains(t.said(), c.want)) << c.tile << " " << c.posY;
  }
}

TEST(Transact, InADungeonTheSquareAheadIsAddressed) {
  // No key is typed, because in place 12 the direction comes from facingOrLight. The dungeon map
  // is 40 wide, so the figure at (10, 11) sits in byte 11 * 40 + 10 = 450.
  Town t("", 12);
  t.g().stat(facingOrLight) = 1;  // south
  t.g().map.fill(3);
  t.g().map[11 * 40 + 10] = 14;
  transact(t.g());
  const std::string s = t.said();
  // The threat is picked at random, so any of the three lines passes.
  EXPECT_TRUE(contains(s, "Die scum!") || contains(s, "Death to Vemar!") ||
              contains(s, "Prepare to die!"));
}

// ---- the services ----

struct Shop : Town {
  // The leading "'" addresses (11, 10), which is where each service test puts its counter. The
  // menu keys follow it.
  explicit Shop(const std::string& keys) : Town("'" + keys) {}
};

TEST(FoodCounter, StopsAt9999) {
  struct Case {
    int food, want;
    const char* line;
  } cases[] = {{9000, 9999, "999"}, {9000, 9000, "1000"}};
  for (const auto& c : cases) {
    Shop t(std::string(c.line) + "<Enter>");
    // placeData[4] and [5] put the food counter at (11, 10).
    t.g().placeData[4] = 11;
    t.g().placeData[5] = 10;
    t.g().placeData[6] = 0;
    t.g().stat(food) = static_cast<std::int16_t>(c.food);
    transact(t.g());
    EXPECT_EQ(t.g().stat(food), c.want);
  }
}

struct Smith : Shop {
  // Prices sit in pairs from placeData[10], one pair per letter from b on. So c's pair at [12],
  // [13] stays 0, and d is the Mace at [14], [15].
  explicit Smith(const std::string& keys) : Shop(keys) {
    g().placeData[8] = 11;
    g().placeData[9] = 10;
    g().placeData[10] = 10;  // Dagger: buy 10, sell 5
    g().placeData[11] = 5;
    g().placeData[14] = 30;  // Mace
    g().placeData[15] = 20;
  }
};

TEST(Weaponsmith, ListsBuysAndSells) {
  // The first key answers whether to list the wares (y lists, n skips the list). Then b buys, and
  // b picks the Dagger, which the purse of 10 pays exactly.
  Smith t("ybb");
  t.g().stat(gold) = 10;
  transact(t.g());
  EXPECT_TRUE(contains(t.said(), "B) Dagger - 10 - 5 "));
  EXPECT_TRUE(contains(t.said(), "Sold!"));
  EXPECT_EQ(t.g().stat(gold), 0);
  // One purchase leaves two daggers, so the test persona starts with one.
  EXPECT_EQ(t.g().stat(weaponCount + 1), 2);
}

TEST(Weaponsmith, RefusalsChangeNothing) {
  struct Case {
    const char* keys;
    const char* want;
  } cases[] = {{"nba", "- NO SUCH WEAPON -"},
               {"nbj", "I do not carry such a weapon."},
               {"nbc", "I do not carry such a weapon."},
               {"nsc", "I do not carry such a weapon."},
               {"nbd", "You do not have enough to purchase this."},
               {"nsd", "You do not own that weapon."},
               {"nx", "Some other time, then."}};
  // Expected refusals: a is bare hands; c has no prices; j is not stocked; d costs 30 against a
  // purse of 20; no Mace is owned to sell; and x is neither buy nor sell.
  for (const auto& c : cases) {
    Smith t(c.keys);
    t.g().stat(gold) = 20;
    // Every stat is compared, so a refusal must leave gold, counts and the readied weapon all
    // untouched.
    const PersonaStats before = t.g().stats;
    transact(t.g());
    EXPECT_TRUE(contains(t.said(), c.want)) << c.keys;
    EXPECT_EQ(t.g().stats, before) << c.keys;
  }
}

TEST(Weaponsmith, NoSuchWeaponSoundsTheErrorTone) {
  Smith t("nba");
  transact(t.g());
  const auto& tones = t.console->tonesPlayed();
  ASSERT_FALSE(tones.empty());
  // The error tone is the last tone played, at frequency 100.
  EXPECT_EQ(tones.back().frequency, 100);
}

TEST(Weaponsmith, SellingTheLastReadiedDaggerLeavesHands) {
  for (int owned : {1, 2}) {
    Smith t("nsb");
    t.g().stat(weaponCount + 1) = static_cast<std::int16_t>(owned);
    // Selling one dagger out of one leaves none, so the readied weapon drops to 0; out of two,
    // dagger 1 stays readied. The sale price of 5 takes the default purse of 100 to 105.
    transact(t.g());
    EXPECT_EQ(t.g().stat(readiedWeapon), owned == 1 ? 0 : 1);
    EXPECT_EQ(t.g().stat(gold), 105);
  }
}

TEST(Weaponsmith, APurseOfExactly30000IsAllowed) {
  for (int start : {29995, 29996}) {
    Smith t("nsb");
    t.g().stat(gold) = static_cast<std::int16_t>(start);
    transact(t.g());
    // 29995 + 5 = 30000 is accepted. 29996 + 5 = 30001 would pass the cap, so the sale is refused
    // and the purse is unchanged.
    EXPECT_EQ(t.g().stat(gold), start == 29995 ? 30000 : 29996);
    EXPECT_EQ(contains(t.said(), "Thy purse would be too heavy."), start == 29996);
  }
}

TEST(Temple, NeedsThePurseTimesTheOfferingButTakesTheOffering) {
  Shop t("5<Enter>");
  t.g().placeData[42] = 11;
  t.g().placeData[43] = 10;
  // An offering of 5 takes gold from 10 to 5 and raises hit points by 15, which is the offering
  // times the 3 in placeData[45]. The 2 in placeData[44] times the offering equals the purse of
  // 10.
  t.g().placeData[44] = 2;
  t.g().placeData[45] = 3;
  t.g().stat(gold) = 10;
  t.g().stat(hitPoints) = 50;
  transact(t.g());
  EXPECT_EQ(t.g().stat(gold), 5);
  EXPECT_EQ(t.g().stat(hitPoints), 65);
}

// A night at the inn: paid, moved to the bed, a few hit points back, never
// above the maximum; a purse one short sleeps nowhere.
TEST(Inn, ANightIsPaidForAndHealsUpToTheMaximum) {
  struct Case {
    int gold, hitPoints;
    int wantGold, wantHitPointsAtMost;
    bool slept;
  } cases[] = {
      {20, 10, 0, 39, true},    // 0..29 more than 10
      {25, 95, 5, 100, true},   // stopped at the maximum
      {19, 10, 19, 10, false},  // one short of the price
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gold) + " gold");
    // <Right> addresses the innkeeper and y accepts the night.
    Town t("<Right>y", 4);
    Game& g = t.g();
    g.placeData[36] = 11;  // the innkeeper east of the adventurer
    g.placeData[37] = 10;
    g.placeData[38] = 20;  // the price of a night
    g.placeData[39] = 30;  // the rest heals 0..29
    g.placeData[40] = 5;   // the bed
    g.placeData[41] = 6;
    for (int i : {6, 7, 8, 9})
      g.placeTexts[static_cast<std::size_t>(i)] = "inn" + std::to_string(i);
    g.stat(gold) = static_cast<std::int16_t>(c.gold);
    g.stat(hitPoints) = static_cast<std::int16_t>(c.hitPoints);
    g.stat(hitMaximum) = 100;
    transact(g);
    const std::string said = t.said();
    EXPECT_NE(said.find("inn6\nYes or No.\n"), std::string::npos) << said;
    EXPECT_NE(said.find(c.slept ? "inn9" : "inn8"), std::string::npos) << said;
    EXPECT_EQ(said.find(c.slept ? "inn8" : "inn9"), std::string::npos) << said;
    EXPECT_EQ(g.stat(gold), c.wantGold);
    // The heal is random, so only its range is checked.
    EXPECT_GE(g.stat(hitPoints), c.hitPoints);
    EXPECT_LE(g.stat(hitPoints), c.wantHitPointsAtMost);
    EXPECT_EQ(g.stat(posX), c.slept ? 5 : 10);
    EXPECT_EQ(g.stat(posY), c.slept ? 6 : 10);
  }
}

TEST(Seer, AnEmptyQuestionGetsTheFirstEntryWhole) {
  // y accepts the seer's terms and the empty line is the question.
  Shop t("y<Enter>");
  t.g().placeData[96] = 11;
  t.g().placeData[97] = 10;
  t.g().placeData[98] = 10;
  // Gold falls by the 10 in placeData[98], from 100 to 90. Hit points fall by 100, the value in
  // placeData[99], from 100 to 0.
  t.g().placeData[99] = 100;
  t.g().stat(hitPoints) = 100;
  t.g().placeTexts[52] = "MAVETHDeath opens the way.|YASHABLeap.|";
  transact(t.g());
  // The first entry is printed with its keyword MAVETH still attached.
  EXPECT_TRUE(contains(t.said(), "MAVETHDeath opens the way."));
  EXPECT_EQ(t.g().stat(hitPoints), 0);
  EXPECT_EQ(t.g().stat(gold), 90);
}

TEST(Healer, HealsUpTo450) {
  struct Case {
    int hp, max, want;
    const char* line;
  } cases[] = {{449, 500, 450, "That is all."},
               {450, 500, 450, "Thy wounds are beyond my abilities."},
               {450, 450, 450, "Thou art in no need of healing."},
               {10, 100, 100, "Let thy wounds be healed!"}};
  for (const auto& c : cases) {
    // Place 9 has the healer east of (61, 77) without any placeData being set.
    Town t("'", 9);
    t.g().stat(posX) = 61;
    t.g().stat(posY) = 77;
    t.g().stat(hitPoints) = static_cast<std::int16_t>(c.hp);
    t.g().stat(hitMaximum) = static_cast<std::int16_t>(c.max);
    transact(t.g());
    // Healing stops at the smaller of the maximum and 450. So 449 of 500 rises to 450, 450 of 500
    // is refused as beyond the healer, 450 of 450 needs nothing, and 10 of 100 reaches 100.
    EXPECT_EQ(t.g().stat(hitPoints), c.want);
    EXPECT_TRUE(contains(t.said(), c.line));
  }
}

TEST(GeneralStore, SellsKeysAndASextant) {
  Shop t("k3<Enter>");
  t.g().placeData[52] = 11;
  t.g().placeData[53] = 10;
  // Each key costs the 5 in placeData[54], so three keys take the default purse from 100 to 85.
  t.g().placeData[54] = 5;
  transact(t.g());
  EXPECT_EQ(t.g().stat(keys), 3);
  EXPECT_EQ(t.g().stat(gold), 85);
  Shop u("s");
  u.g().placeData[52] = 11;
  u.g().placeData[53] = 10;
  // A 0 in placeData[55] leaves the store without a sextant to sell.
  u.g().placeData[55] = 0;
  transact(u.g());
  EXPECT_TRUE(contains(u.said(), "I sold my last one yesterday."));
  EXPECT_EQ(u.g().stat(hasSextant), 0);
}

}  // namespace
}  // namespace vemar
