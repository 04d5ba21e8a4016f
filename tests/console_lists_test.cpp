#include <gtest/gtest.h>

#include "core/console/Console.h"

namespace vemar {
namespace {

// A zoned list (the status pages' inventories): an entry that would not fit
// in the rest of the line starts on the next one instead of being cut.
TEST(ConsolePrintList, AnEntryThatDoesNotFitStartsTheNextLine) {
  auto con = Console::headless();
  con->setGraphicsMode();
  con->print("B) Dagger (1)", End::Zone);
  con->print("C) Sling (2)", End::Zone);
  con->print("H) Greatsword (1)", End::Zone);  // would run from column 29 past 40
  con->print("D) Mace (1)", End::Zone);        // fits from column 29 to 39
  con->print("I) Crossbow (3)", End::Zone);    // would not: the next line
  con->newLine();
  EXPECT_EQ(con->rowText(1).substr(0, 26), "B) Dagger (1) C) Sling (2)");
  EXPECT_EQ(con->rowText(2).substr(0, 17), "H) Greatsword (1)");
  EXPECT_EQ(con->rowText(2).substr(28, 11), "D) Mace (1)");
  EXPECT_EQ(con->rowText(3).substr(0, 15), "I) Crossbow (3)");
  EXPECT_EQ(con->transcript(),
            "B) Dagger (1) C) Sling (2)  \nH) Greatsword (1)           D) Mace (1)\n"
            "I) Crossbow (3)             \n");
}

TEST(ConsolePrintList, LongTextsAndPlainPrintsStillWrapWhereTheyReach) {
  auto con = Console::headless();
  con->setGraphicsMode();
  con->locate(1, 30);
  con->print("Hello there friend", End::Stay);  // not a list item: wraps as it goes
  EXPECT_EQ(con->rowText(1).substr(29, 11), "Hello there");
  EXPECT_EQ(con->rowText(2).substr(0, 7), " friend");
}

}  // namespace
}  // namespace vemar
