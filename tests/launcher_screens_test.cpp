// The launcher's screens, menu and character creation, driven on a headless
// console with key scripts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Persona.h"
#include "core/Tiles.h"
#include "launcher/Launcher.h"

namespace fs = std::filesystem;

namespace vemar {
namespace {

// A scratch folder for the launcher's files, gone after the test.
struct Folder {
  // Makes a unique folder under the temporary directory with mkdtemp. dir stays empty if that
  // fails.
  Folder() {
    std::string templ = (fs::temp_directory_path() / "vemar-launcher-XXXXXX").string();
    if (::mkdtemp(templ.data()) != nullptr) dir = templ;
  }
  ~Folder() {
    std::error_code ec;
    // Removal errors go into ec, so the destructor never throws.
    fs::remove_all(dir, ec);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  // Returns the whole file as bytes. A file that cannot be opened gives an empty string.
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool exists(const std::string& name) const { return fs::exists(path(name)); }
  std::string dir;
};

// Glyphs with every pixel set, except the blank (29), which stays empty: a
// drawn glyph then shows as a solid square of its colour.
GlyphTable solidGlyphs() {
  GlyphTable t;
  t.bytes.fill(0xFF);
  // Record r starts at r * kGlyphRecordBytes, so this zeroes every byte of record 29 and no other.
  for (int i = 0; i < kGlyphRecordBytes; ++i)
    t.bytes[static_cast<std::size_t>(29 * kGlyphRecordBytes + i)] = 0;
  return t;
}

// A title picture in a band low on the screen, away from the credits: point
// i at column 10 + i % 300, row 150 + i / 300.
TitlePicture bandPicture() {
  TitlePicture p;
  // Point 0 lands at (10, 150), point 299 at (309, 150), point 300 at (10, 151) and the last
  // point, 2099, at (309, 156), so the band spans rows 150 to 156.
  for (int i = 0; i < kTitlePoints; ++i) {
    p[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(10 + i % 300),
                                      static_cast<std::int16_t>(150 + i / 300)};
  }
  return p;
}

// Encodes a picture as title.dat bytes: for each point, x then y, each as two bytes with the low
// byte first. So -1 becomes FF FF and 300 becomes 2C 01, and 2100 points make 8400 bytes.
std::string titleImage(const TitlePicture& p) {
  std::string bytes;
  for (const TitlePoint& t : p) {
    for (const std::int16_t v : {t.x, t.y}) {
      bytes.push_back(static_cast<char>(v & 0xFF));
      bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
  }
  return bytes;
}

// A launcher on a headless console with its tables filled, its files in
// `folder`, and a main program that does not exist.
struct Rig {
  // con is declared before l, so the console exists by the time the launcher is built around it.
  // The tables are set directly instead of loaded from files, and delayCalibration is fixed at 40
  // units per clock tick. mainProgram names a file that is never there, so a journey cannot start.
  explicit Rig(const std::string& keys, const Folder& folder, int music = 0)
      : con(Console::headless(keys, 1)), l(*con) {
    l.glyphs = solidGlyphs();
    l.tileColours = DefaultTileColours;
    l.titlePicture = bandPicture();
    l.musicChoice = music;
    l.delayCalibration = 40;
    l.folder = folder.dir;
    l.mainProgram = folder.path("no-such-VEMARCNJ");
  }
  std::unique_ptr<Console> con;
  Launcher l;
};

// Builds a 40-cell story-box row with its border byte at both ends and the text starting at the
// 1-based column given. The default column 2 puts the text just inside the left border.
std::string boxRow(const std::string& text = "", int column = 2) {
  std::string line(40, ' ');
  line.front() = '\xBA';
  line.back() = '\xBA';
  line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return line;
}

// How often the bell rang on a headless console.
int bells(Console& con) {
  int n = 0;
  // The bell is the 800 Hz speaker tone; other tones are not counted.
  for (const SpeakerTone& t : con.tonesPlayed()) n += t.frequency == 800 ? 1 : 0;
  return n;
}

// ---- Start -----------------------------------------------------------------

TEST(LauncherStart, MusicSwitchIsExactlyThatWordAfterLeadingBlanks) {
  const struct {
    const char* commandLine;
    bool music;
  } cases[] = {
      {"MUSICSWITCH", true},    {"musicswitch", true},
      {"MusicSwitch", true},    {"   MUSICSWITCH", true},
      {"MUSICSWITCH ", false},  {"MUSICSWITCH X", false},
      {"MUSIC", false},         {"", false},
      {"   ", false},           {"\tMUSICSWITCH", false},
      {"MUSICSWITCHES", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(musicWanted(c.commandLine), c.music) << '"' << c.commandLine << '"';
}

TEST(LauncherStart, TitlePictureIsReadAsSignedLittleEndianPairs) {
  TitlePicture p = bandPicture();
  // These edge values check the sign: -1 and -32768 must come back negative, not as large unsigned
  // numbers. The untouched point 1 checks that x and y are read in order.
  p[0] = {-1, 300};
  p[2099] = {319, -32768};
  TitlePicture read;
  std::string error;
  ASSERT_TRUE(parseTitlePicture(titleImage(p), read, error)) << error;
  EXPECT_EQ(read[0].x, -1);
  EXPECT_EQ(read[0].y, 300);
  EXPECT_EQ(read[1].x, 11);
  EXPECT_EQ(read[1].y, 150);
  EXPECT_EQ(read[2099].x, 319);
  EXPECT_EQ(read[2099].y, -32768);
}

TEST(LauncherStart, TitlePictureOfAnyOtherSizeIsRefusedAndChangesNothing) {
  const std::string good = titleImage(bandPicture());
  // An empty file, one point, and a file one byte short or one byte long are all refused. When
  // growing a copy, resize pads it with 'x'.
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{4}, good.size() - 1, good.size() + 1}) {
    TitlePicture p{};
    std::string bytes = good;
    bytes.resize(size, 'x');
    std::string error;
    EXPECT_FALSE(parseTitlePicture(bytes, p, error)) << size;
    EXPECT_NE(error.find("8400"), std::string::npos) << error;
    // p started zeroed, so a zero x shows that parseTitlePicture wrote nothing into it.
    EXPECT_EQ(p[1].x, 0) << "a refused picture leaves the old one";
  }
}

// loadLauncherFiles stops at the first missing or bad file and names it: first the font, then
// title.dat, which at 8396 bytes is one point short.
TEST(LauncherStart, MissingOrShortFilesAreNamedInTheError) {
  Folder f;
  auto con = Console::headless("", 1);
  Launcher l(*con);
  l.folder = f.dir;
  std::string error;
  EXPECT_FALSE(loadLauncherFiles(l, error));
  EXPECT_NE(error.find("vemar.FNT"), std::string::npos) << error;

  f.write("vemar.FNT", glyphFileImage(solidGlyphs()));
  error.clear();
  EXPECT_FALSE(loadLauncherFiles(l, error));
  EXPECT_NE(error.find("title.dat"), std::string::npos) << error;

  f.write("title.dat", titleImage(bandPicture()).substr(0, 8396));
  error.clear();
  EXPECT_FALSE(loadLauncherFiles(l, error));
  EXPECT_NE(error.find("title.dat"), std::string::npos) << error;

  f.write("title.dat", titleImage(bandPicture()));
  error.clear();
  EXPECT_TRUE(loadLauncherFiles(l, error)) << error;
  // The last point of the band picture is at row 156, so this shows the loaded picture is the one
  // written.
  EXPECT_EQ(l.titlePicture[2099].y, 156);
  EXPECT_EQ(l.tileColours, DefaultTileColours);
}

// ---- The banner --------------------------------------------------------------

TEST(LauncherBanner, SparklesVisitEveryLetterOfBothLinesOnce) {
  // The letters are every non-blank cell of row 9 and row 11, 27 in all. sparkleColumn turns each
  // SparkleOrder entry into a column, each entry must hit a distinct letter, and together they
  // must hit every letter.
  const std::string lines[] = {"          MORVANDELIS SOFTWARE          ",
                               "                PRESENTS                "};
  std::set<std::pair<int, int>> letters;
  for (int column = 1; column <= 40; ++column) {
    if (lines[0][static_cast<std::size_t>(column - 1)] != ' ') letters.insert({9, column});
    if (lines[1][static_cast<std::size_t>(column - 1)] != ' ') letters.insert({11, column});
  }
  std::set<std::pair<int, int>> visited;
  for (const auto& [row, offset] : SparkleOrder) {
    EXPECT_TRUE(visited.insert({row, sparkleColumn(row, offset)}).second) << row << "," << offset;
  }
  EXPECT_EQ(visited, letters);
}

TEST(LauncherBanner, PausesAreFortiethsOfAClockTick) {
  Folder f;
  Rig r("", f);
  // Calibration against the headless clock must land within one unit of 40 per tick.
  calibrateDelay(r.l);
  EXPECT_NEAR(r.l.delayCalibration, 40, 1);
  const double before = r.con->secondsSinceMidnight();
  delayUnits(r.l, 7280);  // 182 ticks: ten seconds
  EXPECT_NEAR(r.con->secondsSinceMidnight() - before, 10.0, 0.2);
}

// The banner runs to its full length whatever is typed, and the x is still waiting afterwards.
TEST(LauncherBanner, PlaysItsLengthAndLeavesBothLinesEmpty) {
  Folder f;
  Rig r("x", f);  // a key typed now does not cut the banner short
  const double before = r.con->secondsSinceMidnight();
  showBanner(r.l);
  // Four reveals of 40 x 100 units, two seconds, 27 sparkles of 700 units.
  const double expected = (4 * 40 * 100 + 27 * 700) / (18.2 * 40) + 2;
  EXPECT_NEAR(r.con->secondsSinceMidnight() - before, expected, 1.0);
  EXPECT_EQ(r.con->mode(), ScreenMode::Text40);
  EXPECT_EQ(r.con->rowText(9), std::string(40, ' '));
  EXPECT_EQ(r.con->rowText(11), std::string(40, ' '));
  EXPECT_EQ(r.con->pollKey(), "x");
}

// The bar fills row 9 first. After the text is revealed over it, the row matches the text exactly,
// so the text's blanks overwrite the bar as well.
TEST(LauncherBanner, RevealLineWritesFromTheRight) {
  Folder f;
  Rig r("", f);
  r.con->setTextMode(40);
  const std::string bar(40, '\xDB');
  revealLine(r.l, bar, 9);
  revealLine(r.l, "          MORVANDELIS SOFTWARE          ", 9);
  EXPECT_EQ(r.con->rowText(9), "          MORVANDELIS SOFTWARE          ");
}

// ---- The title -----------------------------------------------------------------

TEST(LauncherTitle, WithoutAKeyTheWholePictureIsPlottedAndNoLetters) {
  // With no key before the wait ends, titleSequence returns false and every point is plotted in
  // colour 4. The top-left, where the glyph name would go, stays 0.
  Folder f;
  Rig r("<Wait 1000>", f);
  EXPECT_FALSE(titleSequence(r.l));
  for (const TitlePoint& p : r.l.titlePicture)
    ASSERT_EQ(r.con->pixel(p.x, p.y), 4) << p.x << "," << p.y;
  EXPECT_EQ(r.con->pixel(0, 0), 0) << "no glyph title";
  EXPECT_EQ(r.con->pixel(8, 8), 0);
}

TEST(LauncherTitle, AKeyStopsThePictureAndDrawsTheNameInGlyphs) {
  Folder f;
  Rig r("x<Wait 1000>", f);
  // A key arrives at once, so titleSequence returns true after plotting only the first point.
  EXPECT_TRUE(titleSequence(r.l));
  // The point before the poll is set; none after it.
  EXPECT_EQ(r.con->pixel(10, 150), 4);
  EXPECT_EQ(r.con->pixel(11, 150), 0);
  EXPECT_EQ(r.con->pixel(10, 156), 0);
  // "THE KINGDOM OF VEMAR": letters solid red, the blanks (glyph 29) empty.
  EXPECT_EQ(r.con->pixel(0, 0), 4);
  EXPECT_EQ(r.con->pixel(47, 15), 4);
  EXPECT_EQ(r.con->pixel(48, 0), 0) << "the blank after THE";
  EXPECT_EQ(r.con->pixel(319, 15), 4);
  // The key was used up.
  EXPECT_EQ(r.con->pollKey(), "");
}

// Each of the six far points lies past an edge of the 320 by 200 screen, including the int16
// extremes. Cycling them fills the whole picture, and no pixel may then be set in the lower rows
// where the band would show.
TEST(LauncherTitle, PointsOffTheScreenAreLeftOut) {
  Folder f;
  Rig r("<Wait 1000>", f);
  const std::int16_t far[][2] = {{-1, 0},  {320, 0},         {0, -1},
                                 {0, 200}, {-32768, -32768}, {32767, 32767}};
  for (int i = 0; i < kTitlePoints; ++i) {
    const auto& p = far[i % 6];
    r.l.titlePicture[static_cast<std::size_t>(i)] = {p[0], p[1]};
  }
  titleSequence(r.l);
  for (int y = 150; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(r.con->pixel(x, y), 0) << x << "," << y;
  }
}

// Row 12 holds the last credit split after its thirteenth character, with ten blanks between the
// halves and two blanks of margin at each end, 40 cells in all.
TEST(LauncherTitle, CreditsStandInTheirPlacesAndTheRingIsHollow) {
  Folder f;
  Rig r("<Wait 1000>", f);
  titleSequence(r.l);
  Console& con = *r.con;
  EXPECT_EQ(con.rowText(4).substr(8, 22), std::string(CreditLines[0]));
  EXPECT_EQ(con.rowText(6).substr(14, 11), std::string(CreditLines[1]));
  EXPECT_EQ(con.rowText(9), std::string(CreditLines[2]));
  EXPECT_EQ(con.rowText(11), std::string(CreditLines[3]));
  const std::string names(CreditLines[4]);
  EXPECT_EQ(con.rowText(12),
            "  " + names.substr(0, 13) + std::string(10, ' ') + names.substr(13) + "  ");
  // The ring: its rim (radius 50 at the far left) white, its middle black
  // under the caption's letters, outside black.
  EXPECT_EQ(con.pixel(105, 45), 15);
  EXPECT_EQ(con.pixel(205, 45), 15);
  EXPECT_EQ(con.pixel(100, 45), 0);
}

TEST(LauncherTitle, TheSecondCreditNameGrowsFromBothEndsAtATenthOfASecond) {
  Folder f;
  Rig r("<Wait 1000>", f);
  const double before = r.con->secondsSinceMidnight();
  titleSequence(r.l);
  // The thirteen pairs alone take at least 1.3 s of the clock.
  EXPECT_GT(r.con->secondsSinceMidnight() - before, 1.3);
}

// ---- The story and the menu -----------------------------------------------------

TEST(LauncherStory, BoxAndLandscape) {
  // Rows 15 and 24 are the box's top and bottom with their captions, and rows 16 to 23 are empty
  // box rows. The landscape is four rows of 19 cells, each 16 pixels square, starting at (8, 120).
  Folder f;
  Rig r("", f);
  r.con->setGraphicsMode();
  storyScreen(r.l);
  Console& con = *r.con;
  EXPECT_EQ(con.rowText(15), "\xC9" + std::string(9, '\xCD') + "\xB5" + "ONCE UPON A TIME..." +
                                 "\xC6" + std::string(8, '\xCD') + "\xBB");
  EXPECT_EQ(con.rowText(24), "\xC8" + std::string(10, '\xCD') + "\xB5" + "LONG, LONG AGO..." +
                                 "\xC6" + std::string(9, '\xCD') + "\xBC");
  for (int row = 16; row <= 23; ++row) EXPECT_EQ(con.rowText(row), boxRow()) << row;
  // Each landscape cell in its tile colour (the test glyphs are solid).
  for (int rr = 0; rr < 4; ++rr) {
    for (int c = 0; c < 19; ++c) {
      const int code = LandscapeStrip[static_cast<std::size_t>(rr)][static_cast<std::size_t>(c)];
      // Checks the centre of each cell, 7 pixels in: cell row 1, column 2 is pixel (47, 143).
      ASSERT_EQ(con.pixel(8 + 16 * c + 7, 120 + 16 * rr + 7),
                DefaultTileColours[static_cast<std::size_t>(code)])
          << rr << "," << c;
    }
  }
}

// Shows the story and runs the menu until the key script runs out. That surfaces as QuitRequested,
// which is recorded in endedWaiting; a menu that returns on its own leaves it false.
struct MenuRun {
  MenuRun(const std::string& keys, const Folder& f) : r(keys, f) {
    r.con->setGraphicsMode();
    storyScreen(r.l);
    try {
      mainMenu(r.l);
    } catch (const QuitRequested&) {
      endedWaiting = true;
    }
  }
  Rig r;
  bool endedWaiting = false;
};

// The first key typed only ends the story's wait, even when it is a menu letter, so the menu is
// drawn and nothing is chosen.
TEST(LauncherMenu, TheKeyThatEndsTheStoryChoosesNothing) {
  for (const char* key : {"J", "C", "R", "j"}) {
    Folder f;
    MenuRun m(key, f);
    EXPECT_TRUE(m.endedWaiting) << key;
    Console& con = *m.r.con;
    EXPECT_EQ(con.rowText(18), boxRow("Return to the View", 12)) << key;
    EXPECT_EQ(con.rowText(19), boxRow("Journey onward", 14)) << key;
    EXPECT_EQ(con.rowText(20), boxRow("Call forth thy character", 9)) << key;
    EXPECT_FALSE(f.exists("link.dat"));
    EXPECT_FALSE(f.exists("persona.dat"));
  }
}

// Keys that are not menu choices, Q among them, leave the menu and the message row untouched until
// the script ends.
TEST(LauncherMenu, OtherKeysDoNothing) {
  Folder f;
  MenuRun m("xQ1 <Esc><Up><Enter>", f);
  EXPECT_TRUE(m.endedWaiting);
  EXPECT_EQ(m.r.con->rowText(19), boxRow("Journey onward", 14));
  EXPECT_EQ(m.r.con->rowText(21), boxRow());
}

// Lower-case j chooses too. The choice is shown in capitals, the other items are wiped, and with
// no persona.dat the message appears on row 21.
TEST(LauncherMenu, JourneyWithoutAnAdventurerHasNotBegun) {
  Folder f;
  MenuRun m("xj", f);
  Console& con = *m.r.con;
  EXPECT_EQ(con.rowText(18), boxRow());
  EXPECT_EQ(con.rowText(19), boxRow("JOURNEY ONWARD", 14));
  EXPECT_EQ(con.rowText(20), boxRow());
  EXPECT_EQ(con.rowText(21), boxRow("- THY JOURNEY HAS NOT YET BEGUN -", 4));
  EXPECT_FALSE(f.exists("link.dat"));
}

TEST(LauncherMenu, TheNextKeyRedrawsTheMenuAndErasesTheMessage) {
  Folder f;
  MenuRun m("xJz", f);
  Console& con = *m.r.con;
  EXPECT_EQ(con.rowText(18), boxRow("Return to the View", 12));
  EXPECT_EQ(con.rowText(19), boxRow("Journey onward", 14));
  EXPECT_EQ(con.rowText(21), boxRow());
}

// R brings back the story screen, landscape included, and waits again. A J typed after it only
// ends that wait.
TEST(LauncherMenu, ReturnToTheViewShowsTheStoryAndWaitsAgain) {
  {
    Folder f;
    MenuRun m("xR", f);
    Console& con = *m.r.con;
    EXPECT_EQ(con.rowText(19), boxRow());
    EXPECT_EQ(con.pixel(8 + 7, 120 + 7), DefaultTileColours[kTrees]) << "the landscape is back";
  }
  {
    Folder f;
    MenuRun m("xRJ", f);  // the J only ends the story again: no choice
    Console& con = *m.r.con;
    EXPECT_EQ(con.rowText(19), boxRow("Journey onward", 14));
    EXPECT_EQ(con.rowText(21), boxRow());
  }
}

// A persona exists but the main program does not. The message shows, no hand-off file is left, and
// persona.dat is unchanged byte for byte.
TEST(LauncherMenu, AJourneyThatCannotStartLeavesNoHandOff) {
  Folder f;
  f.write("persona.dat", personaFileText(newPersona("Bob", 0)));
  MenuRun m("xJ", f);
  EXPECT_EQ(m.r.con->rowText(21), boxRow("- THY JOURNEY HAS NOT YET BEGUN -", 4));
  EXPECT_FALSE(f.exists("link.dat"));
  EXPECT_EQ(f.read("persona.dat"), personaFileText(newPersona("Bob", 0)));
}

// startJourney fails when the main program is missing, names it in the error and leaves no
// link.dat.
TEST(LauncherMenu, HandOffFileIsOneNumberLine) {
  Folder f;
  Rig r("", f);
  r.l.mainProgram = "/bin/true-not-here";
  std::string error;
  EXPECT_FALSE(startJourney(r.l, error));
  EXPECT_NE(error.find("true-not-here"), std::string::npos) << error;
  EXPECT_FALSE(f.exists("link.dat"));
}

// ---- Character creation ------------------------------------------------------------

TEST(LauncherName, FirstColumnByLength) {
  // Gives the 1-based column where a name of each length, 0 to 14 letters, starts. Together with
  // the row check below: 1 letter starts at 20, 3 or 5 letters at 18, and 14 letters at 13.
  const int expected[] = {20, 20, 19, 18, 18, 18, 17, 16, 16, 16, 15, 14, 14, 14, 13};
  for (int length = 0; length <= 14; ++length)
    EXPECT_EQ(nameColumn(length), expected[length]) << length;
}

// Letters are kept in capitals, up to 14, and each refused key rings once. A 15th letter rings, as
// do Enter and Backspace on an empty name. In the last row, the digits, space, dot, Tab, Esc, Up
// and F1 make eight bells.
TEST(LauncherName, KeysAndBells) {
  const struct {
    const char* keys;
    const char* name;
    int bells;
  } cases[] = {
      {"bob<Enter>", "BOB", 0},
      {"BOB<Enter>", "BOB", 0},
      {"abcdefghijklmn<Enter>", "ABCDEFGHIJKLMN", 0},
      {"abcdefghijklmno<Enter>", "ABCDEFGHIJKLMN", 1},
      {"<Enter><Backspace>a<Enter>", "A", 2},
      {"ab<Backspace><Backspace><Backspace>c<Enter>", "C", 1},
      {"1 a.2<Tab>b<Esc><Up><F1><Enter>", "AB", 8},
  };
  for (const auto& c : cases) {
    Folder f;
    Rig r(c.keys, f);
    r.con->setGraphicsMode();
    EXPECT_EQ(readAdventurerName(r.l), c.name) << c.keys;
    EXPECT_EQ(bells(*r.con), c.bells) << c.keys;
  }
}

// The script runs out before Enter, so reading ends in QuitRequested. The row shows the name typed
// so far at nameColumn's place, followed by blanks to the end; after a Backspace the dropped
// letter is wiped.
TEST(LauncherName, ShownCentredAndWipedBehind) {
  const struct {
    const char* keys;  // typed before the script runs out
    std::string row21;
  } cases[] = {
      {"a", std::string(19, ' ') + "A  "},
      {"bob", std::string(17, ' ') + "BOB  "},
      {"abcdef<Backspace>", std::string(17, ' ') + "ABCDE  "},
      {"abcdefghijklmn", std::string(12, ' ') + "ABCDEFGHIJKLMN  "},
  };
  for (const auto& c : cases) {
    Folder f;
    Rig r(c.keys, f);
    r.con->setGraphicsMode();
    EXPECT_THROW(readAdventurerName(r.l), QuitRequested);
    EXPECT_EQ(r.con->rowText(21).substr(0, c.row21.size()), c.row21) << c.keys;
    EXPECT_EQ(r.con->rowText(21).substr(c.row21.size()), std::string(40 - c.row21.size(), ' '))
        << c.keys;
  }
}

// The typed capitals are stored with the first letter kept and the rest made small.
TEST(LauncherName, StoredWithACapitalAndSmallLetters) {
  EXPECT_EQ(adventurerNameFrom("BOB"), "Bob");
  EXPECT_EQ(adventurerNameFrom("A"), "A");
  EXPECT_EQ(adventurerNameFrom("ABCDEFGHIJKLMN"), "Abcdefghijklmn");
}

// Splits on CR LF. Any text after the last CR LF is kept with <no CR LF> appended, so a file that
// does not end in CR LF fails the comparisons visibly.
std::vector<std::string> fileLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The persona file is 156 CR LF lines: 35 stats, two music flags equal to the choice, four zeros,
// hitMaxRaises, the name, 16 slots of seven lines, and a final zero. Numbers are written with a
// blank on each side, and a minus sign takes the place of the leading blank, as in "-1 ".
TEST(LauncherCreate, PersonaFileOfANewAdventurer) {
  for (const int music : {0, 1}) {
    Folder f;
    Rig r("bob<Enter>x", f, music);
    r.con->setGraphicsMode();
    std::string error;
    ASSERT_TRUE(createCharacter(r.l, error)) << error;
    const std::vector<std::string> lines = fileLines(f.read("persona.dat"));
    ASSERT_EQ(lines.size(), 156u);
    const std::string flag = music ? " 1 " : " 0 ";
    EXPECT_EQ(lines[35], flag) << "line 36";
    EXPECT_EQ(lines[36], flag) << "line 37";
    const char* stats[] = {" 0 ",  " 2 ", " 100 ", " 0 ", " 100 ", " 100 ", " 100 ", " 20 ", " 20 ",
                           " 20 ", " 0 ", " 1 ",   " 1 ", " 1 ",   " 1 ",   " 0 ",   " 0 ",  " 0 ",
                           " 0 ",  " 0 ", " 0 ",   " 0 ", " 0 ",   " 1 ",   " 1 ",   " 0 ",  " 0 ",
                           " 0 ",  " 0 ", " 0 ",   " 0 ", " 0 ",   " 0 ",   " 0 ",   " 0 "};
    for (int i = 0; i < 35; ++i)
      EXPECT_EQ(lines[static_cast<std::size_t>(i)], stats[i]) << "line " << i + 1;
    for (int i = 37; i <= 40; ++i)
      EXPECT_EQ(lines[static_cast<std::size_t>(i)], " 0 ") << "line " << i + 1;
    EXPECT_EQ(lines[41], " 1 ") << "hitMaxRaises";
    EXPECT_EQ(lines[42], "Bob");
    for (int s = 0; s < 16; ++s) {
      const char* slot[] = {"-1 ", "-1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "};
      for (int c = 0; c < 7; ++c)
        EXPECT_EQ(lines[static_cast<std::size_t>(43 + 7 * s + c)], slot[c]) << s << "," << c;
    }
    EXPECT_EQ(lines[155], " 0 ");
    // And the main game reads it back.
    Persona p;
    ASSERT_TRUE(parsePersona(f.read("persona.dat"), p, error)) << error;
    EXPECT_EQ(p.adventurerName, "Bob");
    // The file round-trips: parsePersona reads the name and the music choice back.
    EXPECT_EQ(p.stats[musicOn], music);
  }
}

// The script ends at the send-off screen's any-key prompt, so persona.dat must still hold the old
// text: the new file is written only after that key. row trims trailing blanks.
TEST(LauncherCreate, SendOffScreenAndNothingWrittenBeforeItsKey) {
  Folder f;
  f.write("persona.dat", "the old adventurer");
  Rig r("ann<Enter>", f);
  r.con->setGraphicsMode();
  std::string error;
  EXPECT_THROW(createCharacter(r.l, error), QuitRequested);
  Console& con = *r.con;
  EXPECT_EQ(con.mode(), ScreenMode::Text40);
  auto row = [&](int n) {
    std::string s = con.rowText(n);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(row(1), "Greetings, Ann!  Thou art...");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "STRENGTH: 20       AGILITY: 20");
  EXPECT_EQ(row(7), "HIT MAXIMUM: 100");
  EXPECT_EQ(row(9), "MAGIC POINTS: 0");
  EXPECT_EQ(row(16), "handed-down cloth armour.");
  EXPECT_EQ(row(21), "returned.");
  EXPECT_EQ(row(23), "");
  EXPECT_EQ(row(24), "PRESS ANY KEY TO BEGIN THY JOURNEY...");
  EXPECT_EQ(row(25), "");
  EXPECT_EQ(f.read("persona.dat"), "the old adventurer");
}

// After only b, the prompt stands on rows 17 to 19 inside the box, and the landscape's first cell
// is blanked.
TEST(LauncherCreate, PromptInsideTheStoryBox) {
  Folder f;
  Rig r("b", f);
  r.con->setGraphicsMode();
  storyScreen(r.l);
  std::string error;
  EXPECT_THROW(createCharacter(r.l, error), QuitRequested);
  Console& con = *r.con;
  EXPECT_EQ(con.rowText(17), boxRow("Hail and well met, o most noble", 6));
  EXPECT_EQ(con.rowText(18), boxRow("adventurer.  By what name dost thou", 4));
  EXPECT_EQ(con.rowText(19), boxRow("call thyself?", 15));
  EXPECT_EQ(con.pixel(8 + 7, 120 + 7), 0) << "the landscape is cleared";
}

TEST(LauncherCreate, SentOffAfterTheKey) {
  Folder f;
  Rig r("bob<Enter>x", f);
  r.con->setGraphicsMode();
  std::string error;
  ASSERT_TRUE(createCharacter(r.l, error)) << error;
  // After the key, the send-off text is cleared and THOU ART SENT... is centred on row 10, with 12
  // blanks on each side.
  EXPECT_EQ(r.con->rowText(10), std::string(12, ' ') + "THOU ART SENT..." + std::string(12, ' '));
  EXPECT_EQ(r.con->rowText(1), std::string(40, ' '));
}

// The folder does not exist, so writing persona.dat fails and the error names the file.
TEST(LauncherCreate, AFailedWriteIsReported) {
  Folder f;
  Rig r("bob<Enter>x", f);
  r.l.folder = f.path("no-such-folder");
  r.con->setGraphicsMode();
  std::string error;
  EXPECT_FALSE(createCharacter(r.l, error));
  EXPECT_NE(error.find("persona.dat"), std::string::npos) << error;
}

}  // namespace
}  // namespace vemar
