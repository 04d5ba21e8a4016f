// Readying weapons, wearing armour and the status pages.
#include <gtest/gtest.h>

#include "combat/Combat.h"
#include "tests/support/TestGame.h"

namespace vemar {
namespace {

using test::endsWaiting;
using test::Lines;
using test::TestGame;

// fillArmsNames refills the emptied name arrays; the checks cover both ends of each list.
TEST(ArmsNames, OneLineTenWeaponsThenFiveArmours) {
  TestGame t;
  Game& g = t.g();
  g.weaponNames = {};
  g.armourNames = {};
  fillArmsNames(g);
  EXPECT_EQ(g.weaponNames[0], "Hands");
  EXPECT_EQ(g.weaponNames[4], "Axe");
  EXPECT_EQ(g.weaponNames[7], "Greatsword");
  EXPECT_EQ(g.weaponNames[9], "Emara");
  EXPECT_EQ(g.armourNames[0], "Skin");
  EXPECT_EQ(g.armourNames[4], "Plate");
}

// One row: which command runs, the key pressed, the reply line, the resulting stat and the panel
// text.
struct ChoiceCase {
  bool armour;
  const char* script;
  const char* answer;
  int chosen;         // readiedWeapon or wornArmour afterwards (it starts at 1)
  const char* panel;  // the panel field afterwards
};

// Letters pick by position with case ignored, A to J for weapons and A to E for armour. A letter
// owned none of, or one past the list, gets DON'T OWN. A key that is no letter gets NO SUCH. Only
// an accepted choice changes the stat and writes the panel.
TEST(ReadyAndWear, LettersNumbersAndRefusals) {
  const ChoiceCase cases[] = {
      {false, "b", "Dagger ready", 1, "DAGGER    "},
      {false, "j", "Emara ready", 9, "EMARA     "},
      {false, "K", "- YOU DON'T OWN THAT -", 1, "          "},  // a letter past J
      {false, "z", "- YOU DON'T OWN THAT -", 1, "          "},
      {false, "e", "- YOU DON'T OWN THAT -", 1, "          "},  // no Axe
      {false, "a", "- YOU DON'T OWN THAT -", 1, "          "},  // not even hands
      {false, "5", "- NO SUCH WEAPON -", 1, "          "},
      {false, "<Left>", "- NO SUCH WEAPON -", 1, "          "},
      {false, "[", "- NO SUCH WEAPON -", 1, "          "},
      {false, "@", "- NO SUCH WEAPON -", 1, "          "},
      {true, "c", "Leather ready", 2, "LEATHER   "},
      {true, "A", "Skin ready", 0, "SKIN      "},
      {true, "F", "- YOU DON'T OWN THAT -", 1, "          "},
      {true, "d", "- YOU DON'T OWN THAT -", 1, "          "},
      {true, "5", "- NO SUCH ARMOUR -", 1, "          "},
      {true, "<F1>", "- NO SUCH ARMOUR -", 1, "          "},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.script);
    TestGame t(c.script);
    Game& g = t.g();
    // Hands are set to none owned, so even a is refused; one Emara and one Leather are added.
    g.stat(weaponCount + 0) = 0;
    g.stat(weaponCount + 9) = 1;
    g.stat(armourCount + 2) = 1;
    if (c.armour) {
      wearArmour(g);
    } else {
      readyWeapon(g);
    }
    EXPECT_EQ(t.lines(), (Lines{"Which?", c.answer}));
    EXPECT_EQ(g.stat(c.armour ? wornArmour : readiedWeapon), c.chosen);
    const int line = c.armour ? 13 : 12;
    // The weapon field is row 12 and the armour field row 13, ten columns from column 30.
    EXPECT_EQ(t.console->rowText(line).substr(29, 10), c.panel);
    const bool refused = c.answer[0] == '-';
    EXPECT_EQ(t.errorTones(), refused ? 1 : 0);
  }
}

struct PageOneCase {
  int weapon, armour, wisdom;
  Lines lines;
};

// Wisdom shows only when nonzero. Hands read as a pair of Hands, Skin as wearing nothing, and
// other armour as wearing its name followed by armour.
TEST(Ztatus, PageOneArticlesAndWisdom) {
  const PageOneCase cases[] = {
      {0,
       0,
       0,
       {"BOB", "HIT POINTS: 100  HIT MAXIMUM: 100", "STRENGTH: 20  AGILITY: 20  STAMINA 20",
        "MAGIC POINTS: 7", "Thy readied weapon is a pair of Hands", "Thou art wearing nothing",
        "Thy experience is 12"}},
      {4,
       3,
       30,
       {"BOB", "HIT POINTS: 100  HIT MAXIMUM: 100", "STRENGTH: 20  AGILITY: 20  STAMINA 20",
        "MAGIC POINTS: 7  WISDOM: 30", "Thy readied weapon is an Axe",
        "Thou art wearing Chain armour", "Thy experience is 12"}},
  };
  for (const PageOneCase& c : cases) {
    TestGame t;  // no key: the first page stays on screen
    Game& g = t.g();
    g.stat(readiedWeapon) = static_cast<std::int16_t>(c.weapon);
    g.stat(wornArmour) = static_cast<std::int16_t>(c.armour);
    g.stat(wisdom) = static_cast<std::int16_t>(c.wisdom);
    g.stat(magicPoints) = 7;
    g.stat(experience) = 12;
    EXPECT_TRUE(endsWaiting([&] { showZtatus(g); }));
    EXPECT_EQ(t.lines(), c.lines);
  }
}

// The article follows the name: a, an before Axe, and none before Emara.
TEST(Ztatus, TheWeaponLineForEveryArticle) {
  const std::pair<int, const char*> cases[] = {
      {0, "Thy readied weapon is a pair of Hands"}, {1, "Thy readied weapon is a Dagger"},
      {4, "Thy readied weapon is an Axe"},          {7, "Thy readied weapon is a Greatsword"},
      {9, "Thy readied weapon is Emara"},
  };
  for (const auto& [weapon, line] : cases) {
    TestGame t;
    t.g().stat(readiedWeapon) = static_cast<std::int16_t>(weapon);
    EXPECT_TRUE(endsWaiting([&] { showZtatus(t.g()); }));
    EXPECT_EQ(t.lines().at(4), line);
  }
}

struct PageTwoCase {
  int gold, keys, sextant;
  Lines lines;
};

// One gold reads piece, while zero and more read pieces. The keys and sextant lines appear only
// when nonzero.
TEST(Ztatus, PageTwoGoldKeysAndSextant) {
  const PageTwoCase cases[] = {
      {1, 0, 0, {"Thou art carrying...", " 100 food", " 1 gold piece"}},
      {0, 0, 0, {"Thou art carrying...", " 100 food", " 0 gold pieces"}},
      {2, 1, 1, {"Thou art carrying...", " 100 food", " 2 gold pieces", " 1 keys", " A sextant"}},
      {300, 4, 0, {"Thou art carrying...", " 100 food", " 300 gold pieces", " 4 keys"}},
  };
  for (const PageTwoCase& c : cases) {
    TestGame t("x");  // one key: on to the second page
    Game& g = t.g();
    g.stat(gold) = static_cast<std::int16_t>(c.gold);
    g.stat(keys) = static_cast<std::int16_t>(c.keys);
    g.stat(hasSextant) = static_cast<std::int16_t>(c.sextant);
    EXPECT_TRUE(endsWaiting([&] { showZtatus(g); }));
    EXPECT_EQ(t.lines(), c.lines);
  }
}

// Inventory entries share a line in 14-column zones. Every entry but Hands, Emara and Skin shows
// its count.
TEST(Ztatus, InventoriesShareLinesByPrintZone) {
  TestGame t("xx");
  Game& g = t.g();
  g.stat(weaponCount + 0) = 1;
  g.stat(weaponCount + 1) = 2;
  g.stat(weaponCount + 9) = 1;
  EXPECT_TRUE(endsWaiting([&] { showZtatus(g); }));
  const Lines weapons = t.lines();
  ASSERT_GE(weapons.size(), 2u);
  EXPECT_EQ(weapons[0], "Thy weapons on hand are...");
  // Hands and Emara carry no count; the others do, without blanks.
  EXPECT_EQ(weapons[1], "A) Hands      B) Dagger (2) J) Emara");

  TestGame last("xxx");
  Game& h = last.g();
  h.stat(armourCount + 3) = 2;
  showZtatus(h);  // the fourth page waits for nothing
  const Lines armour = last.lines();
  ASSERT_GE(armour.size(), 2u);
  EXPECT_EQ(armour[0], "Thy armour inventory is...");
  EXPECT_EQ(armour[1], "A) Skin       B) Cloth (1)  D) Chain (2)");
  // After the fourth page the colour is back to 7.
  EXPECT_EQ(last.console->colour(), 7);
}

}  // namespace
}  // namespace vemar
