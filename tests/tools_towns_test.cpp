// The town compiler: sources by name in, the game's positional .cit out, and
// the game's own reader getting back exactly what the source said.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/Places.h"
#include "tests/support/Text.h"
#include "tools/SourceText.h"
#include "tools/TownSource.h"

namespace vemar {
namespace {

using test::fileText;

const std::string kFixtures = std::string(VEMAR_SOURCE_DIR) + "/tests/fixtures/tools/";

// Compiles a source and reads the result back the way the game does.
TownFile throughTheGame(const std::string& source, TownSource& parsed) {
  std::string cit;
  SourceFault fault;
  EXPECT_TRUE(compileTownSource(source, parsed, cit, fault)) << fault.line << ": " << fault.what;
  TownFile read;
  std::string error;
  // unscrambleCit undoes the byte shift before parseTownFile reads the text, as the game does. A
  // match therefore shows that the reader gets back what the compiler meant. The expectations here
  // are non-fatal, so a failure still returns the partly filled town for the caller to compare.
  EXPECT_TRUE(parseTownFile(unscrambleCit(cit), read, error)) << error;
  return read;
}

// Compares every field the .cit carries, item by item, and names the failing index so a mismatch
// points at a single PlaceData, PlaceText or inhabitant column.
void expectSameTown(const TownFile& a, const TownFile& b, const std::string& where) {
  EXPECT_EQ(a.arrivalX, b.arrivalX) << where;
  EXPECT_EQ(a.arrivalY, b.arrivalY) << where;
  for (int i = 0; i < kPlaceDataCount; ++i) {
    EXPECT_EQ(a.placeData[static_cast<std::size_t>(i)], b.placeData[static_cast<std::size_t>(i)])
        << where << ": PlaceData " << i;
  }
  for (int i = 0; i < kPlaceTextCount; ++i) {
    EXPECT_EQ(a.placeTexts[static_cast<std::size_t>(i)], b.placeTexts[static_cast<std::size_t>(i)])
        << where << ": PlaceTexts " << i;
  }
  for (int s = 0; s < kRoamingSlots; ++s) {
    // Each inhabitant row is compared through its seven columns, using column(c), rather than
    // field by field.
    for (int c = 0; c < 7; ++c) {
      EXPECT_EQ(a.inhabitants[static_cast<std::size_t>(s)].column(c),
                b.inhabitants[static_cast<std::size_t>(s)].column(c))
          << where << ": inhabitant " << s << " column " << c;
    }
  }
}

TEST(ToolsTowns, TheFixtureSurvivesTheRoundTripThroughTheGamesReader) {
  TownSource parsed;
  const TownFile read = throughTheGame(fileText(kFixtures + "place3.town"), parsed);
  // parsed.town is the compiler's own view of the town, and read is that town after encoding,
  // scrambling, unscrambling and parsing; the two must agree in every field.
  expectSameTown(parsed.town, read, "place3.town");

  // What the source said, as the game now holds it.
  EXPECT_EQ(parsed.place, 3);
  EXPECT_EQ(read.arrivalX, 50);
  EXPECT_EQ(read.arrivalY, 97);
  EXPECT_EQ(read.placeTexts[0], "Fine weather for the season.");    // the trailing note is gone
  EXPECT_EQ(read.placeTexts[1], "Mind the river# stranger.");       // a '#' inside a word stays
  EXPECT_EQ(read.placeTexts[28], "Hello, stranger, and welcome.");  // commas come back
  EXPECT_EQ(
      read.placeTexts[38],
      "Greetings, traveller.  The river runs high this year, and the          ferry is gone.|"
      "NAMEI am Ferris, the ferryman, or I was.|JOBNone, now.|RIVERIt rises in the hills, far to "
      "the north.|");
  // The fixture's dialogue 10 has a blank where a plain cut would fall, so
  // the cutter had to move it.
  EXPECT_EQ(parsed.town.placeTexts[38][kCitPieceLength], ' ');
  EXPECT_EQ(read.placeTexts[45], "*|STAR*It is only a star.|");
  EXPECT_EQ(read.placeTexts[52],
            "RIVERIt floweth east.|HILLSThey are old.|WIZARDHe dwelleth in Bramoch.|");
  EXPECT_EQ(read.placeTexts[16], "An unnamed text.");
  // A raw "data N V" entry writes PlaceData directly, and negative values are allowed.
  EXPECT_EQ(read.placeData[7], -5);
  // Weapons by name or number, armour likewise.
  EXPECT_EQ(read.placeData[10], 10);   // Dagger buy
  EXPECT_EQ(read.placeData[11], 5);    // Dagger sell
  EXPECT_EQ(read.placeData[24], 600);  // Crossbow buy
  EXPECT_EQ(read.placeData[22], 400);  // Greatsword buy
  EXPECT_EQ(read.placeData[34], 700);  // Plate buy
  EXPECT_EQ(read.placeData[28], 20);   // Cloth buy
  // Walkers: the store keeper and speaker 3 name their inhabitant rows.
  EXPECT_EQ(read.placeData[52], -4);
  // Speaker n's square sits at PlaceData 56+2n and 57+2n. A column of 0 is what marks speaker 3 as
  // a walker, which is why the fault cases refuse a fixed column 0.
  EXPECT_EQ(read.placeData[56 + 2 * 3], 0);
  EXPECT_EQ(read.placeData[56 + 2 * 17], -4);
  // Speakers not given stand where no one can address them; inhabitants
  // not given are free slots.
  EXPECT_EQ(read.placeData[56 + 2 * 1], kNoSpeakerSquare);
  EXPECT_EQ(read.placeData[57 + 2 * 1], kNoSpeakerSquare);
  // Inhabitant 15 is given in the fixture, while slot 1 is not and so holds the free-slot values
  // -1, -1 and glyph 0.
  EXPECT_EQ(read.inhabitants[15].glyph, 14);
  EXPECT_EQ(read.inhabitants[1].x, -1);
  EXPECT_EQ(read.inhabitants[1].y, -1);
  EXPECT_EQ(read.inhabitants[1].glyph, 0);
}

TEST(ToolsTowns, TheStoredFileIsScrambledCrLfItemsWithLongTextsInPieces) {
  TownSource parsed;
  std::string cit;
  SourceFault fault;
  ASSERT_TRUE(compileTownSource(fileText(kFixtures + "place3.town"), parsed, cit, fault))
      << fault.what;
  // citText gives the unscrambled text. The stored file has the same length, its first
  // kCitScrambledBytes bytes are each raised by kCitOffset and wrapped modulo 256 through & 0xFF,
  // and every later byte is copied as it is.
  const std::string plain = citText(parsed.town);
  ASSERT_EQ(cit.size(), plain.size());
  for (std::size_t i = 0; i < cit.size(); ++i) {
    const auto expected =
        i < static_cast<std::size_t>(kCitScrambledBytes)
            ? static_cast<unsigned char>((static_cast<unsigned char>(plain[i]) + kCitOffset) & 0xFF)
            : static_cast<unsigned char>(plain[i]);
    ASSERT_EQ(static_cast<unsigned char>(cit[i]), expected) << "byte " << i;
  }

  // Every line ends CR LF; the first items are the arrival and the edges.
  ASSERT_EQ(plain.substr(0, 18), "50\r\n97\r\n0\r\n99\r\n0\r\n");
  std::vector<std::string> items;
  std::size_t start = 0;
  // Splits the text into the items the reader sees. The last item must also end in CR LF, or the
  // assert stops the test.
  while (start < plain.size()) {
    const std::size_t end = plain.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "an item without its CR LF at byte " << start;
    items.push_back(plain.substr(start, end - start));
    start = end + 2;
  }
  for (const std::string& item : items) {
    EXPECT_EQ(item.find('\n'), std::string::npos);
    EXPECT_EQ(item.find(','), std::string::npos) << "a comma would split the item: " << item;
    if (!item.empty()) {
      EXPECT_NE(item.front(), ' ') << "the game would drop this blank: '" << item << "'";
    }
  }
  // The remark's commas are stored as '>'.
  EXPECT_NE(std::find(items.begin(), items.end(), "Hello> stranger> and welcome."), items.end());
  // Ten long texts closed by '*' lines before the inhabitants, one after.
  EXPECT_EQ(std::count(items.begin(), items.end(), "*"), 11);
}

TEST(ToolsTowns, LongTextsAreCutSoNoPieceBeginsWithABlankOrIsAStar) {
  struct Case {
    std::string text;
    std::size_t most;
  };
  // Each case is cut and then checked for four things: no empty piece, no piece beginning with a
  // blank, no piece that is exactly "*", and pieces that join back to the original text. So the
  // cutter may only move cut points and never drop or add a character. A plain cut of "abc def" at
  // 3 would give "abc", " de", "f", and "abcd*" at 4 would leave "*" alone, so both force a moved
  // cut.
  const Case cases[] = {
      {"abcdefghij", 4},  // plain cuts
      {"abc def", 3},     // the cut lands on a blank
      {"ab     cd", 3},   // a run of blanks longer than a piece
      {"a      ", 3},     // trailing blanks
      {"abcd*", 4},       // the rest would be exactly "*"
      {"ab  *", 4},       // ... with blanks before it
      {"*", 4},           // the whole text a star stays one piece
      {"", 4},            // an empty text has no pieces
      {std::string(300, 'x'), kCitPieceLength},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> pieces = longTextPieces(c.text, c.most);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const std::string& p = pieces[i];
      joined += p;
      EXPECT_FALSE(p.empty()) << "'" << c.text << "'";
      if (!p.empty()) {
        EXPECT_NE(p.front(), ' ') << "'" << c.text << "' piece " << i;
      }
      if (c.text != "*") {
        EXPECT_NE(p, "*") << "'" << c.text << "' piece " << i;
      }
    }
    // For the empty text no piece is produced, so the join is empty and matches.
    EXPECT_EQ(joined, c.text);
  }
  // When no blank or star is in the way, cutting 10 characters at 4 gives plain pieces of 4, 4 and
  // 2.
  EXPECT_EQ(longTextPieces("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
  // The one-argument form is checked only for keeping every piece within kCitPieceLength.
  for (const std::string& p : longTextPieces(std::string(300, 'x')))
    EXPECT_LE(p.size(), kCitPieceLength);
}

TEST(ToolsTowns, EveryTownOfTheGameCompilesAndReadsBackWhole) {
  const std::filesystem::path towns = std::filesystem::path(VEMAR_SOURCE_DIR) / "data" / "towns";
  // The test skips instead of failing when data/towns does not exist.
  if (!std::filesystem::exists(towns)) GTEST_SKIP() << "no town sources yet";
  for (const auto& entry : std::filesystem::directory_iterator(towns)) {
    if (entry.path().extension() != ".town") continue;
    const std::string name = entry.path().filename().string();
    std::string out;
    SourceFault fault;
    ASSERT_TRUE(compileTownFile(fileText(entry.path().string()), entry.path().string(), out, fault))
        << name << ":" << fault.line << ": " << fault.what;
    TownSource parsed;
    const TownFile read = throughTheGame(fileText(entry.path().string()), parsed);
    expectSameTown(parsed.town, read, name);
    // The build put the same bytes into the game folder.
    const std::string built =
        std::string(VEMAR_GAME_DIR) + "/" + entry.path().stem().string() + ".cit";
    EXPECT_TRUE(fileText(built) == out) << built << " is not what its source compiles to";
  }
}

// A town source from a few entry lines after the required ones.
std::string town(const std::string& lines) {
  return "place 3\narrival 1 2\nedges 0 99 0 99\n" + lines;
}

TEST(ToolsTowns, FaultsAreRefusedWithTheirLine) {
  struct Case {
    std::string source;
    int line;
    std::string message;  // a part of the message
  };
  const Case cases[] = {
      {"arrival 1 2\n", 1, "expected 'place N' first"},
      {"place 11\n", 1, "town or castle 11 is outside 1..10"},
      {"place three\n", 1, "'three' is not a number"},
      {"# nothing but a note\n", 1, "no 'place N' line"},
      {"place 3\nedges 0 99 0 99\n", 1, "'arrival X Y' is missing"},
      {"place 3\narrival 1 2\n", 1, "'edges W E N S' is missing"},
      {town("food.greeting: Welcome, friend.\n"), 4, "may not hold a comma"},
      {town("text 52: A, B|\n"), 4, "may not hold a comma"},
      {town("remark 2: He said \"no\".\n"), 4, "double quote"},
      {town("remark 2: This > that.\n"), 4, "'>' in a remark or dialogue"},
      {town("inn.offer:  Two blanks.\n"), 4, "may not begin with a blank"},
      {town("inn.offer: Tab\there.\n"), 4, "tab"},
      {town("inn.offer: Caf\xc3\xa9.\n"), 4, "printable ASCII"},
      {town("inn.offer: " + std::string(251, 'a') + "\n"), 4, "at most 250"},
      {town("food.square 4 5\n\ndata 4 1\n"), 6, "already set on line 4 by 'food.square'"},
      {town("inn.offer: Yes.\ntext 6: No.\n"), 5, "already set on line 4"},
      {town("food.square 100 5\n"), 4, "column 100 is outside 0..99"},
      {town("food.square 4 -1\n"), 4, "row -1 is outside 0..99"},
      {town("food.square 4\n"), 4, "takes 2 numbers, found 1"},
      {town("food.price 5x\n"), 4, "'5x' is not a number"},
      {town("food.price 40000\n"), 4, "amount 40000 is outside 0..32767"},
      {town("inhabitant 16 1 1 11 10 3\n"), 4, "inhabitant slot 16 is outside 0..15"},
      {town("inhabitant 0 1 1 56 10 3\n"), 4, "glyph 56 is outside 0..55"},
      {town("inhabitant 0 1 1 11 10 3\ninhabitant 0 2 2 11 10 3\n"), 5,
       "given twice (first on line 4)"},
      {town("speaker 20 5 5\n"), 4, "speaker 20 is outside 0..19"},
      {town("speaker 2 0 5\n"), 4, "column 0 would read as a walker"},
      {town("speaker 2 walker 16\n"), 4, "inhabitant row 16 is outside 0..15"},
      {town("speaker 2 walker 5\n"), 4, "no inhabitant 5 is given"},
      {town("store.walker 0\n"), 4, "inhabitant row 0 is outside 1..15"},
      {town("remark 10: Hello.\n"), 4, "remark number 10 is outside 0..9"},
      {town("dialogue 9: Hello.\n"), 4, "dialogue number 9 is outside 10..19"},
      {town("text 53: Hello.\n"), 4, "PlaceTexts number 53 is outside 0..52"},
      {town("data 100 1\n"), 4, "PlaceData number 100 is outside 0..99"},
      {town("data 7 40000\n"), 4, "value 40000 is outside -32768..32767"},
      {town("weaponsmith.price 9 10 5\n"), 4, "weapon 9 is outside 1..8"},
      {town("weaponsmith.price Emara 10 5\n"), 4, "'Emara' is no weapon"},
      {town("armourer.price 5 10 5\n"), 4, "armour 5 is outside 1..4"},
      {town("weaponsmith.price Dagger 10 10\n"), 4, "sell price 10 is not below the buy price 10"},
      {town("tavern.square 1 1\n"), 4, "unknown entry 'tavern.square'"},
      {town("tavern.greeting: Hi.\n"), 4, "unknown text entry 'tavern.greeting:'"},
      {town("food.price: 5\n"), 4, "takes numbers"},
      {town("food.greeting Hello\n"), 4, "is written 'food.greeting: text'"},
      {town("remark 2 Hello\n"), 4, "is written 'remark N: text'"},
      {town("inn.offer: A bed?\n... More.\n"), 5, "continues only a long text"},
      {town("dialogue 10: *\n"), 4, "may not be only '*'"},
      {town("place 4\n"), 4, "'place' is given twice"},
  };
  for (const Case& c : cases) {
    TownSource parsed;
    std::string cit;
    SourceFault fault;
    EXPECT_FALSE(compileTownSource(c.source, parsed, cit, fault)) << c.source;
    EXPECT_EQ(fault.line, c.line) << c.source << "\n -> " << fault.what;
    EXPECT_NE(fault.what.find(c.message), std::string::npos) << c.source << "\n -> " << fault.what;
  }
}

TEST(ToolsTowns, AFileTooLongForTheGameIsRefused) {
  std::string lines;
  // Ten dialogues of 1000 characters each already come to 10000 characters before the other items,
  // which is over the 10000 limit.
  for (int k = 10; k <= 19; ++k)
    lines += "dialogue " + std::to_string(k) + ": " + std::string(1000, 'w') + "\n";
  TownSource parsed;
  std::string cit;
  SourceFault fault;
  EXPECT_FALSE(compileTownSource(town(lines), parsed, cit, fault));
  EXPECT_NE(fault.what.find("more than the 10000"), std::string::npos) << fault.what;
  // A refused compile must leave the output string empty, so no part of the file can reach a
  // caller.
  EXPECT_TRUE(cit.empty());
}

TEST(ToolsTowns, TheFileNameMustAgreeWithThePlace) {
  std::string out;
  SourceFault fault;
  EXPECT_FALSE(compileTownFile(town(""), "data/towns/place4.town", out, fault));
  EXPECT_EQ(fault.line, 1);
  EXPECT_NE(fault.what.find("named for place 4 but describes place 3"), std::string::npos)
      << fault.what;
  EXPECT_TRUE(compileTownFile(town(""), "data/towns/place3.town", out, fault)) << fault.what;
}

}  // namespace
}  // namespace vemar
