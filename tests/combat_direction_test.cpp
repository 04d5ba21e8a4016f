/*
 * Checks askDirection, which prints a DIRECTION line, moves x and y one square for the answer and
 * hands back a normalised key. Any other key is refused with WHAT?, the key ERROR and one error
 * tone, and x and y are left alone.
 */
#include <gtest/gtest.h>

#include "combat/Combat.h"
#include "core/Direction.h"
#include "tests/support/TestGame.h"

namespace vemar {
namespace {

using test::Lines;
using test::TestGame;

struct DirectionCase {
  const char* script;  // the key pressed, in the key-script language
  const char* word;    // what follows the prompt
  const char* key;     // handed back
  int x, y;            // where (10, 10) ends up
};

// Each arrow answers like its typed key: Up like Enter, Down like the slash, Right like the quote,
// Left like the semicolon. The preset key is always overwritten.
TEST(AskDirection, EveryKeyAndItsAnswer) {
  const DirectionCase cases[] = {
      {"<Enter>", "North", "\r", 10, 9},
      {"<Up>", "North", "\r", 10, 9},
      {"/", "South", "/", 10, 11},
      {"<Down>", "South", "/", 10, 11},
      {"'", "East", "'", 11, 10},
      {"<Right>", "East", "'", 11, 10},
      {";", "West", ";", 9, 10},
      {"<Left>", "West", ";", 9, 10},
      {"<Home>", "WHAT?", "ERROR", 10, 10},
      {"<End>", "WHAT?", "ERROR", 10, 10},
      {"<F1>", "WHAT?", "ERROR", 10, 10},
      {"a", "WHAT?", "ERROR", 10, 10},
      {"5", "WHAT?", "ERROR", 10, 10},
      {"<Esc>", "WHAT?", "ERROR", 10, 10},
  };
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(c.script);
    TestGame t(c.script);
    Game& g = t.g();
    int x = 10;
    int y = 10;
    std::string key = "unchanged";
    askDirection(g, x, y, key);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(t.lines(), Lines{std::string("DIRECTION - ") + c.word});
    const bool refused = std::string(c.key) == "ERROR";
    EXPECT_EQ(t.errorTones(), refused ? 1 : 0);
  }
}

// Coordinates never wrap: west of 0 is -1 and south of 99 is 100.
TEST(AskDirection, NoWrappingAtTheEdge) {
  TestGame t(";/");
  int x = 0;
  int y = 99;
  std::string key;
  askDirection(t.g(), x, y, key);
  EXPECT_EQ(x, -1);
  askDirection(t.g(), x, y, key);
  EXPECT_EQ(y, 100);
  // Two prompts, two lines.
  EXPECT_EQ(t.lines(), (Lines{"DIRECTION - West", "DIRECTION - South"}));
}

}  // namespace
}  // namespace vemar
