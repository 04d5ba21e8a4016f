/*
 * Tests the key-script language and how a headless Console hands its keys out. parseKeyScript
 * turns a script into items (keys, pauses and NumLock toggles) and reports a fault as
 * "source:line:column:". A headless Console then gives those items out one at a time through
 * waitKey, pollKey and waitKeyFor, moving a virtual clock over the pauses. It throws QuitRequested
 * when the keys run out or when the armed quit key comes. KeyScript lets a second program start at
 * the byte offset where the first one stopped. The later tests drive inputLine and inputNumber
 * against the screen rows and the transcript, and check how UTF-8 becomes PC characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console/Console.h"
#include "core/console/Cp437.h"
#include "core/console/KeyScript.h"

namespace vemar {
namespace {

// Keeps only the Key items, so pauses and NumLock toggles type nothing: "x<NumLock><Wait 2>y"
// gives {"x", "y"}.
std::vector<std::string> keysOf(const std::string& script) {
  std::vector<std::string> typed;
  for (const ScriptItem& item : parseKeyScript(script, "test"))
    if (item.kind == ScriptItem::Kind::Key) typed.push_back(item.key);
  return typed;
}

// Line ends in a script type nothing ("a\r\nb\n" gives a, b). Names ignore case ("<enter>").
// "<lt>" is how a "<" is typed, while a lone ">" or a space is an ordinary key.
TEST(ConsoleKeyScript, NamesAndCharactersBecomeKeys) {
  using V = std::vector<std::string>;
  const struct {
    const char* script;
    V keys;
  } cases[] = {
      {"ab", V{"a", "b"}},
      {"a\r\nb\n", V{"a", "b"}},
      {"<Enter><Esc><Backspace><Tab>", V{"\r", "\x1b", "\b", "\t"}},
      {"<Up><Down><Left><Right>", V{keycode::kUp, keycode::kDown, keycode::kLeft, keycode::kRight}},
      {"<Home><End><PgUp><PgDn><Ins><Del>", V{keycode::kHome, keycode::kEnd, keycode::kPgUp,
                                              keycode::kPgDn, keycode::kIns, keycode::kDel}},
      {"<F1><F10>", V{keycode::function(1), keycode::function(10)}},
      {"<lt>3 >", V{"<", "3", " ", ">"}},
      {"<enter>", V{"\r"}},
      {"x<NumLock><Wait 2>y", V{"x", "y"}},
  };
  for (const auto& c : cases) EXPECT_EQ(keysOf(c.script), c.keys) << c.script;
}

// Columns are 1-based and start again on each line, so "<Entr>" after "ab\n" sits at 2:1 and
// "<F11>" after "a" sits at 1:2. A "<" with no closed name ("a < b", "abc<") is reported at the
// "<" itself. A pause needs a number that is not negative.
TEST(ConsoleKeyScript, UnknownNamesAreRefusedWithTheirPlace) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"ab\n<Entr>", "test:2:1: unknown key name <Entr>"},
      {"a<F11>", "test:1:2: unknown key name <F11>"},
      {"a < b", "test:1:3:"},
      {"<Wait>", "test:1:1:"},
      {"<Wait x>", "test:1:1:"},
      {"<Wait -1>", "test:1:1:"},
      {"abc<", "test:1:4:"},
  };
  for (const auto& c : cases) {
    try {
      parseKeyScript(c.script, "test");
      ADD_FAILURE() << "accepted " << c.script;
    } catch (const KeyScriptError& e) {
      // rfind with position 0 can only match at the start, so this checks that the message begins
      // with the expected prefix.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  // Through Console::headless the same fault comes out as std::invalid_argument, not as
  // KeyScriptError.
  EXPECT_THROW(Console::headless("<Bogus>"), std::invalid_argument);
}

TEST(ConsoleKeyScript, WaitHoldsBackTheNextKeyOnTheVirtualClock) {
  auto con = Console::headless("a<Wait 3>b");
  const double start = con->secondsSinceMidnight();
  EXPECT_EQ(con->waitKey(), "a");
  // While the pause holds "b" back, a poll finds nothing and does not jump the clock forward.
  EXPECT_EQ(con->pollKey(), "");
  // Only 2.5 of the 3 seconds pass here, so the wait times out. The next waitKey spends the
  // remaining half second, which brings the total to about 3.
  EXPECT_FALSE(con->waitKeyFor(2.5).has_value());
  EXPECT_EQ(con->waitKey(), "b");
  const double waited = con->secondsSinceMidnight() - start;
  EXPECT_NEAR(waited, 3.0, 0.1);
}

// Running out is the same for pollKey and waitKey: the first request past the last key throws
// KeysRanOut, and an empty script throws on the very first request.
TEST(ConsoleKeyScript, KeysRunningOutEndTheProgram) {
  auto con = Console::headless("a");
  EXPECT_EQ(con->pollKey(), "a");
  try {
    con->pollKey();
    FAIL() << "no end";
  } catch (const QuitRequested& q) {
    EXPECT_EQ(q.why, QuitRequested::Why::KeysRanOut);
  }
  EXPECT_THROW(Console::headless("")->waitKey(), QuitRequested);
}

// NumLock starts on. The first Esc comes before arming and is delivered. The second Esc, armed and
// with NumLock on, is taken as the quit key and used up. The toggle then turns NumLock off, so the
// third Esc is delivered as 27. The next toggle turns it back on before "x". The last Esc is never
// read.
TEST(ConsoleKeyScript, EscWithNumLockIsTheQuitKeyOnceArmed) {
  // Not armed: Esc is an ordinary key.
  auto con = Console::headless("<Esc><Esc><NumLock><Esc><NumLock>x<Esc>");
  EXPECT_EQ(con->waitKey(), keycode::kEsc);
  con->armQuitKey(true);
  EXPECT_TRUE(con->numLock());
  try {
    con->waitKey();
    FAIL() << "Esc with NumLock on was delivered";
  } catch (const QuitRequested& q) {
    EXPECT_EQ(q.why, QuitRequested::Why::QuitKey);
  }
  // With NumLock off it is delivered as character 27.
  EXPECT_EQ(con->waitKey(), keycode::kEsc);
  EXPECT_EQ(con->waitKey(), "x");
  EXPECT_TRUE(con->numLock());

  // A pause sees the quit key too, and it is not delivered afterwards.
  auto pausing = Console::headless("<Esc>x");
  pausing->armQuitKey(true);
  // The Esc is used up by the pause that met it, so the next key asked for is "x".
  EXPECT_THROW(pausing->sleepSeconds(1), QuitRequested);
  EXPECT_EQ(pausing->waitKey(), "x");
}

TEST(ConsoleKeyScript, AContinuedScriptStartsWhereTheLastProgramStopped) {
  const std::string text = "ab<NumLock>cd";
  const auto items = parseKeyScript(text, "test");
  // KeyScript's third argument is the script's length in bytes. position() counts bytes of the
  // text, so after "a" and "b" it stands at 2.
  KeyScript first(items, 0, text.size());
  double nextIn = 0;
  for (const char* expected : {"a", "b"}) {
    const std::string* key = first.peek(0, nextIn);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(*key, expected);
    first.take(0);
  }
  EXPECT_EQ(first.position(), 2u);
  // The next program starts at that offset, with NumLock as the script left it.
  KeyScript second(items, 0, text.size(), 11);
  EXPECT_FALSE(second.numLock());
  ASSERT_NE(second.peek(0, nextIn), nullptr);
  EXPECT_EQ(*second.peek(0, nextIn), "c");
  second.take(0);
  second.take(0);
  // "c" and "d" empty the script, and the position reaches the text's end, 13.
  EXPECT_TRUE(second.exhausted());
  EXPECT_EQ(second.position(), text.size());
}

TEST(ConsoleInput, LineIsEchoedEditedAndTrimmed) {
  // The leading spaces are kept while typing, Backspace removes the "l", and "<Left>" types
  // nothing. The echoed text ends in three spaces, which the trimmed answer drops.
  auto con = Console::headless("  Kehol<Backspace>x <Left>  <Enter>");
  con->setGraphicsMode();
  con->locate(17, 1);
  EXPECT_EQ(con->inputLine("Name: "), "Kehox");
  EXPECT_EQ(con->rowText(17).substr(0, 15), "Name:   Kehox  ");
  // Enter moves the cursor to the start of the next row.
  EXPECT_EQ(con->cursorRow(), 18);
  EXPECT_EQ(con->cursorColumn(), 1);
  EXPECT_EQ(con->transcript(), "Name:   Kehox   \n");
}

TEST(ConsoleInput, LineKeepsToItsLengthAndBackspaceStopsAtThePrompt) {
  auto con = Console::headless("<Backspace><Backspace>abcdef<Enter>");
  con->setGraphicsMode();
  // "def" is refused once the line holds 3 characters. The two leading Backspaces find nothing
  // typed, so they leave the prompt "? " whole.
  EXPECT_EQ(con->inputLine("? ", 3), "abc");
  EXPECT_EQ(con->rowText(1).substr(0, 6), "? abc ");
}

TEST(ConsoleInput, BackspaceGoesBackOverAWrappedLine) {
  // The graphics screen is 40 columns wide. From column 37, five z's fill columns 37 to 40 and
  // wrap one onto row 2. The two Backspaces go back across the wrap, so "y" lands in column 40 and
  // row 2 is blank again.
  auto con = Console::headless(std::string(5, 'z') + "<Backspace><Backspace>y<Enter>");
  con->setGraphicsMode();
  con->locate(1, 37);
  EXPECT_EQ(con->inputLine(""), "zzzy");
  EXPECT_EQ(con->rowText(1).substr(36), "zzzy");
  EXPECT_EQ(con->rowText(2).substr(0, 2), "  ");
}

// Accepted answers are whole numbers from -32768 to 32767, with spaces around them and a "+"
// allowed. An empty answer counts as 0. Anything else prints "Redo from start" and asks again.
// Each case gets a final Enter added, and every row that begins with that text counts as one redo.
TEST(ConsoleInput, NumbersAreAskedForAgainUntilTheyAreWhole) {
  const struct {
    const char* typed;
    long value;
    int redos;
  } cases[] = {
      {"12", 12, 0},
      {" -32768 ", -32768, 0},
      {"+5", 5, 0},
      {"", 0, 0},
      {"32768<Enter>7", 7, 1},
      {"1.5<Enter>x<Enter>-<Enter>3", 3, 3},
      {"99999999999999999999<Enter>4", 4, 1},
  };
  for (const auto& c : cases) {
    auto con = Console::headless(std::string(c.typed) + "<Enter>");
    con->setTextMode(80);
    EXPECT_EQ(con->inputNumber("How much "), c.value) << c.typed;
    int redos = 0;
    // "32768" is one past the range. An over-long number is one redo and not an overflow. "1.5",
    // "x" and "-" cost one redo each.
    for (int row = 1; row <= 25; ++row) redos += con->rowText(row).rfind("Redo from start", 0) == 0;
    EXPECT_EQ(redos, c.redos) << c.typed;
  }
}

TEST(ConsoleInput, FlushKeysKeepsTheScript) {
  // Typed-ahead keys of a real keyboard are thrown away; a script's keys
  // are the player's later answers, so they stay.
  auto con = Console::headless("ab");
  con->flushKeys();
  EXPECT_EQ(con->waitKey(), "a");
}

// Typed characters, as the window and the page deliver them in UTF-8,
// become the PC's characters; what the PC cannot show types nothing.
TEST(ConsoleInput, TypedUnicodeBecomesThePcsCharacters) {
  struct Case {
    const char* typed;
    std::vector<unsigned char> codes;
  };
  const Case cases[] = {
      {"a", {'a'}},
      {"Zoe 7", {'Z', 'o', 'e', ' ', '7'}},
      {"\xC3\xA9", {130}},               // é
      {"\xC3\xB1\xC3\x87", {164, 128}},  // ñ Ç
      {"\xE2\x96\x91", {176}},           // the light shade
      {"\xE2\x82\xAC", {0}},             // the euro sign: none on the PC
      {"\xF0\x9F\x98\x80", {0}},         // an emoji
      {"\x7F", {0}},                     // a control character
      {"\xC3", {0}},                     // a sequence cut short
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> codes;
    // A character with no place among the PC's characters, or a cut-short UTF-8 sequence, maps to
    // 0, so it types nothing.
    for (char32_t u : decodeUtf8(c.typed)) codes.push_back(unicodeToCp437(u));
    EXPECT_EQ(codes, c.codes) << c.typed;
  }
}

}  // namespace
}  // namespace vemar
