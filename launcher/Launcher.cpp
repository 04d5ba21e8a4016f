#include "launcher/Launcher.h"

#include <cstdlib>
#include <iostream>

#include "core/SongRequests.h"
#include "core/Tiles.h"
#include "core/console/Files.h"
#include "core/console/UserFolders.h"

namespace vemar {

namespace {

// Code page 437 pieces of the story box and the banner's bar.
constexpr char kVertical = '\xBA';      // 186
constexpr char kUpperRight = '\xBB';    // 187
constexpr char kLowerRight = '\xBC';    // 188
constexpr char kLowerLeft = '\xC8';     // 200
constexpr char kUpperLeft = '\xC9';     // 201
constexpr char kHorizontal = '\xCD';    // 205
constexpr char kCaptionLeft = '\xB5';   // 181
constexpr char kCaptionRight = '\xC6';  // 198
constexpr char kBlock = '\xDB';         // 219

// A clock tick of the PC: 18.2 a second. The banner counts 1/40 of one.
constexpr double kTickSeconds = 1.0 / 18.2;
constexpr double kUnitSeconds = kTickSeconds / 40.0;
constexpr int kUnitsPerTick = 40;

constexpr int kPoint = 4;  // the red of the title

// In a window, drawing a whole loop at once would show only its end: the
// sweep and the ring are shown as they grow, about as fast as the old
// machine drew them. The picture needs no pauses of its own: the console
// rests a moment at every key poll that finds nothing, and shows the
// screen as it grows.
constexpr int kSweepStepsPerFrame = 4;
constexpr double kSweepFrameSeconds = 0.015;
constexpr double kRingFrameSeconds = 0.008;

void printAt(Console& con, int row, int column, std::string_view text) {
  con.locate(row, column, true);
  con.print(text, End::Stay);
}

// One line of the story box: the double walls with `text` from `column`.
std::string boxLine(std::string_view text = {}, int column = 2) {
  std::string line(40, ' ');
  line.front() = kVertical;
  line.back() = kVertical;
  line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return line;
}

// The eight inner lines of the story box, rows 16..23, blank.
void blankBoxLines(Console& con) {
  for (int row = 16; row <= 23; ++row) printAt(con, row, 1, boxLine());
}

// The glyph of a letter or blank of the title: a letter is its sign's tile,
// a blank the empty glyph.
char titleGlyph(char c) {
  return c == ' ' ? char{kBlank} : static_cast<char>(kLetterA + (c - 'A'));
}

bool personaExists(const Launcher& l) { return fileExists(l.path("persona.dat")); }

// A fault the launcher cannot go on after: shown on the screen and on the
// error stream. In a window the player gets a moment to read it.
int fatal(Launcher& l, const std::string& message) {
  Console& con = l.con;
  std::cerr << "launcher: " << message << '\n';
  con.setColour(15);
  if (con.cursorColumn() != 1) con.newLine();
  con.print(message);
  con.print("Press a key.");
  if (!con.isHeadless()) con.waitKeyFor(30);
  return 1;
}

}  // namespace

const std::array<std::pair<int, int>, 27> SparkleOrder = {{
    {9, 16}, {9, 2},  {9, 17}, {11, 1}, {9, 18}, {11, 7}, {9, 1},  {9, 5},  {9, 7},
    {11, 4}, {9, 19}, {11, 0}, {9, 15}, {9, 3},  {11, 2}, {11, 6}, {9, 14}, {9, 0},
    {9, 6},  {9, 12}, {9, 4},  {11, 3}, {11, 5}, {9, 10}, {9, 8},  {9, 13}, {9, 9},
}};

int sparkleColumn(int row, int offset) { return offset + (row == 9 ? 11 : 17); }

namespace {

// A row of the landscape drawn in the characters of the map sources: trees
// (t), brush (,), grass (.), water (~), fountains (f), a village (v), a town
// (n), a castle (k) and a dungeon's entrance (d).
constexpr std::array<std::uint8_t, 19> landscapeRow(std::string_view row) {
  std::array<std::uint8_t, 19> codes{};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    int code = kBlank;
    switch (row[i]) {
      case 't':
        code = kTrees;
        break;
      case 'd':
        code = kDungeonEntrance;
        break;
      case ',':
        code = kBrush;
        break;
      case '.':
        code = kGrass;
        break;
      case 'f':
        code = kFountain;
        break;
      case '~':
        code = kWater;
        break;
      case 'v':
        code = kVillageEntrance;
        break;
      case 'n':
        code = kTownEntrance;
        break;
      case 'k':
        code = kCastleEntrance;
        break;
      default:
        break;
    }
    codes[i] = static_cast<std::uint8_t>(code);
  }
  return codes;
}

}  // namespace

const std::array<std::array<std::uint8_t, 19>, 4> LandscapeStrip = {{
    landscapeRow("ttt,,.....~~..n..ff"),
    landscapeRow("tt,,...v.~~~....dff"),
    landscapeRow("ttt,,,...k~....ffff"),
    landscapeRow("ttttt,,,...~~...fff"),
}};

// Line 2 stands inside the ring; line 4 heads the two halves of line 5,
// which are written from both ends at once.
namespace {
constexpr std::array<std::string_view, 5> kCredits = {
    "FOR THE CROWN OF VEMAR",
    "MORVANDELIS",
    " A TALE OF SWORDS, SPELLS AND SEAFARING ",
    "   PROGRAMMING           MUSIC AND ART  ",
    "Odo MarchettiWren Halloway",
};
static_assert(kCredits[0].size() == 22 && kCredits[1].size() == 11 && kCredits[2].size() == 40 &&
              kCredits[3].size() == 40 && kCredits[4].size() == 26);
}  // namespace
const std::array<std::string_view, 5> CreditLines = kCredits;

Launcher::Launcher(Console& console)
    : con(console), mainProgram(console.programDirectory() + "/VEMARCNJ") {}

std::string Launcher::path(const std::string& file) const {
  return folder.empty() ? file : folder + "/" + file;
}

std::string Launcher::dataPath(const std::string& file) const {
  return folder.empty() ? dataFile(file) : folder + "/" + file;
}

// ---- Start -------------------------------------------------------------------

bool musicWanted(std::string_view commandLine) {
  const std::size_t first = commandLine.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  std::string word(commandLine.substr(first));
  for (char& c : word) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return word == "MUSICSWITCH";
}

bool parseTitlePicture(const std::string& bytes, TitlePicture& picture, std::string& error) {
  if (bytes.size() != static_cast<std::size_t>(kTitleFileBytes)) {
    error = "the file holds " + std::to_string(bytes.size()) +
            " bytes; the title picture is exactly " + std::to_string(kTitleFileBytes) +
            " (2100 points)";
    return false;
  }
  auto word = [&](std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                     (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
  };
  for (std::size_t i = 0; i < picture.size(); ++i) {
    picture[i].x = word(4 * i);
    picture[i].y = word(4 * i + 2);
  }
  return true;
}

bool loadLauncherFiles(Launcher& l, std::string& error) {
  if (!loadGlyphFile(l.dataPath("vemar.FNT"), l.glyphs, error)) return false;
  const std::string titleFile = l.dataPath("title.dat");
  const std::optional<std::string> title = readWholeFile(titleFile);
  if (!title) {
    error = titleFile + ": file not found";
    return false;
  }
  std::string why;
  if (!parseTitlePicture(*title, l.titlePicture, why)) {
    error = titleFile + ": " + why;
    return false;
  }
  l.tileColours = DefaultTileColours;
  return true;
}

IntroPace introPace(Intro setting, bool seenBefore) {
  switch (setting) {
    case Intro::Always:
      return IntroPace::Whole;
    case Intro::Skip:
      return IntroPace::None;
    case Intro::First:
      break;
  }
  return seenBefore ? IntroPace::AnyKeySkips : IntroPace::Whole;
}

bool introSetting(const Console& con, Intro& setting, std::string& error) {
  setting = settingsInUse(con.isHeadless()) ? con.settings().intro : Intro::Always;
  const char* asked = std::getenv("VEMAR_INTRO");
  if (asked == nullptr || *asked == '\0') return true;
  if (const auto intro = introFromText(asked)) {
    setting = *intro;
    return true;
  }
  error = std::string("VEMAR_INTRO: \"") + asked + "\" is none of first, always and skip";
  return false;
}

namespace {

// The player has now seen the whole intro: from the next start on a key may
// skip it.
void rememberIntroSeen(const Launcher& l) {
  if (l.introSeenFile.empty()) return;
  const std::string& file = l.introSeenFile;
  std::string error;
  const std::size_t slash = file.find_last_of('/');
  if ((slash == std::string::npos || slash == 0 || makeFolders(file.substr(0, slash), error)) &&
      writeFileSafely(file, "The whole intro was seen once; delete this file to see it again.\n",
                      error))
    return;
  std::cerr << "launcher: " << error << '\n';
}

}  // namespace

int launcherMain(Console& con) {
  Launcher l(con);
  // What a write killed half-way left; the files themselves are whole.
  removeStaleTemporary(l.path("persona.dat"));
  removeStaleTemporary(l.path("link.dat"));
  Intro intro = Intro::Always;
  std::string introError;
  if (!introSetting(con, intro, introError)) {
    std::cerr << introError << std::endl;
    return 2;
  }
  // The mark of a seen intro is the player's: kept only where settings are,
  // and left alone by a replay, which the player watches rather than plays.
  // A replay's intro goes as it went when it was recorded.
  const std::string seenFile = settingsInUse(con.isHeadless()) ? introSeenPath() : "";
  l.intro = con.introPace(introPace(intro, !seenFile.empty() && fileExists(seenFile)));
  if (intro == Intro::First && l.intro == IntroPace::Whole && !con.isReplay())
    l.introSeenFile = seenFile;
  try {
    // The terminal's text screen, as the launcher finds it.
    if (con.mode() == ScreenMode::Graphics) con.setTextMode(80);
    con.print("");
    con.print("Loading THE KINGDOM OF VEMAR version 1.0.2...");
    calibrateDelay(l);
    l.musicChoice = musicWanted(con.commandLine()) ? 1 : 0;
    con.print(l.musicChoice == 1 ? "Music on" : "Music off");
    bool skipped = l.intro == IntroPace::None;
    try {
      if (!skipped) introPause(l, 1);
    } catch (const IntroSkipped&) {
      skipped = true;
    }
    std::string error;
    if (!loadLauncherFiles(l, error)) {
      const int status = fatal(l, error);
      con.finish("");
      return status;
    }
    try {
      if (!skipped) {
        showBanner(l);
        titleSequence(l);
        rememberIntroSeen(l);
      }
    } catch (const IntroSkipped&) {
      skipped = true;
    }
    if (skipped) skippedIntro(l);
    storyScreen(l);
    const int status = mainMenu(l);
    con.finish("");
    return status;
  } catch (const QuitRequested&) {
    // The window closed or the keys ran out: the launcher just ends.
    con.finish("");
    return 0;
  }
}

// ---- Pacing --------------------------------------------------------------

// The old launcher counted how many turns of a polling loop fit into one
// clock tick, so that its units lasted 1/40 of a tick on any machine. Ours
// are slept on the console clock, which keeps time by itself (counting
// unit-long sleeps would only count how much each one overran), so a tick
// holds 40 of them; like the old one, the launcher starts at a tick's edge.
void calibrateDelay(Launcher& l) {
  l.con.waitClock(0);
  l.delayCalibration = kUnitsPerTick;
}

void delayUnits(Launcher& l, int units) {
  if (units <= 0) return;
  const std::int32_t calibration = l.delayCalibration > 0 ? l.delayCalibration : kUnitsPerTick;
  // n units are n x calibration / 40 units of sleep (multiplied first, so a
  // calibration below 40 still waits), slept in one go: a thousand tiny
  // sleeps in a row would keep a core awake for nothing.
  const long sleeps = static_cast<long>(units) * calibration / kUnitsPerTick;
  introPause(l, static_cast<double>(sleeps) * kUnitSeconds);
}

void introPause(Launcher& l, double seconds) {
  if (l.intro != IntroPace::AnyKeySkips) {
    l.con.sleepSeconds(seconds);
    return;
  }
  if (l.con.waitKeyFor(seconds)) throw IntroSkipped{};
}

// ---- The banner -------------------------------------------------------------

void revealLine(Launcher& l, std::string_view text, int row) {
  for (int column = 40; column >= 1; --column) {
    const std::size_t at = static_cast<std::size_t>(column - 1);
    printAt(l.con, row, column, at < text.size() ? text.substr(at, 1) : std::string_view(" "));
    delayUnits(l, 100);
  }
}

void showBanner(Launcher& l) {
  Console& con = l.con;
  con.setTextMode(40);
  con.setColour(4);
  const std::string bar(40, kBlock);
  revealLine(l, bar, 9);
  revealLine(l, "          MORVANDELIS SOFTWARE          ", 9);
  revealLine(l, bar, 11);
  revealLine(l, "                PRESENTS                ", 11);
  introPause(l, 2);
  con.setColour(7);
  for (const auto& [row, offset] : SparkleOrder) {
    const int column = sparkleColumn(row, offset);
    printAt(con, row, column, "*");
    delayUnits(l, 700);
    printAt(con, row, column, " ");
  }
}

// ---- The title ----------------------------------------------------------------

void enterTitleScreen(Launcher& l) {
  Console& con = l.con;
  con.setGraphicsMode();
  if (l.musicChoice == 1) {
    con.print("Initalizing...");
    startSong(con, "darkmoon");
    l.titleSongStarted = true;
  }
}

namespace {

// The impatient get the name in letters across the top.
void drawTitleLetters(Launcher& l) {
  std::string codes;
  for (const char c : std::string_view("THE KINGDOM OF VEMAR")) codes.push_back(titleGlyph(c));
  int x = 0;
  int y = 0;
  drawTileOverlay(l.con, l.glyphs, codes, x, y, 16, 0, kPoint);
}

}  // namespace

void skippedIntro(Launcher& l) {
  Console& con = l.con;
  con.setGraphicsMode();
  if (l.musicChoice == 1 && !l.titleSongStarted) {
    startSong(con, "darkmoon");
    l.titleSongStarted = true;
  }
  drawTitleLetters(l);
}

bool titleSequence(Launcher& l) {
  Console& con = l.con;
  enterTitleScreen(l);

  // Red from the middle outwards, then black the same way.
  for (const int colour : {4, 0}) {
    for (int x = 159; x <= 349; ++x) {
      con.line(159, 99, 319 - x, 0, colour);
      con.line(160, 99, x, 0, colour);
      con.line(159, 100, 319 - x, 199, colour);
      con.line(160, 100, x, 199, colour);
      if ((x - 159) % kSweepStepsPerFrame == kSweepStepsPerFrame - 1)
        introPause(l, kSweepFrameSeconds);
    }
  }

  // The picture, point by point; one key stops it.
  bool stopped = false;
  for (int i = 0; i < kTitlePoints; ++i) {
    const TitlePoint& p = l.titlePicture[static_cast<std::size_t>(i)];
    con.setPixel(p.x, p.y, kPoint);
    if (!con.pollKey().empty()) {
      if (l.intro == IntroPace::AnyKeySkips) throw IntroSkipped{};
      stopped = true;
      break;
    }
  }
  if (stopped) drawTitleLetters(l);

  // The credits.
  con.setColour(15);
  printAt(con, 4, 9, CreditLines[0]);
  for (int r = 0; r <= 50; ++r) {
    con.ellipse(155, 45, r, 15, 0.25);
    introPause(l, kRingFrameSeconds);
  }
  for (int r = 0; r <= 49; ++r) {
    con.ellipse(155, 45, r, 0, 0.25);
    introPause(l, kRingFrameSeconds);
  }
  con.ellipse(155, 45, 50, 15, 0.25);
  con.setColour(14);
  printAt(con, 6, 15, CreditLines[1]);
  con.setColour(5);
  printAt(con, 9, 1, CreditLines[2]);
  con.setColour(7);
  printAt(con, 11, 1, CreditLines[3]);
  printAt(con, 12, 1, std::string(40, ' '));
  con.setColour(9);
  const std::string_view names = CreditLines[4];
  for (int i = 1; i <= 13; ++i) {
    printAt(con, 12, i + 2, names.substr(static_cast<std::size_t>(i - 1), 1));
    printAt(con, 12, 39 - i, names.substr(static_cast<std::size_t>(26 - i), 1));
    if (l.intro == IntroPace::AnyKeySkips)
      introPause(l, 0.1);
    else
      con.waitClock(0.1);
  }
  return stopped;
}

// ---- The story and the menu ----------------------------------------------------

void storyScreen(Launcher& l) {
  Console& con = l.con;
  con.setColour(3);
  con.locate(15, 1, true);
  con.print(std::string(1, kUpperLeft) + std::string(9, kHorizontal) + kCaptionLeft, End::Stay);
  con.setColour(15);
  con.print("ONCE UPON A TIME...", End::Stay);
  con.setColour(3);
  con.print(std::string(1, kCaptionRight) + std::string(8, kHorizontal) + kUpperRight, End::Stay);
  blankBoxLines(con);
  con.locate(24, 1, true);
  con.print(std::string(1, kLowerLeft) + std::string(10, kHorizontal) + kCaptionLeft, End::Stay);
  con.setColour(15);
  con.print("LONG, LONG AGO...", End::Stay);
  con.setColour(3);
  con.print(std::string(1, kCaptionRight) + std::string(9, kHorizontal) + kLowerRight, End::Stay);

  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 19; ++c) {
      const std::uint8_t code =
          LandscapeStrip[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      const char glyph = static_cast<char>(code);
      int x = 8 + 16 * c;
      int y = (120 + 16 * r) / 2;  // the glyph routine counts pairs of scan lines
      drawTileOverlay(con, l.glyphs, std::string_view(&glyph, 1), x, y, 0, 0, l.tileColours[code]);
    }
  }
}

namespace {

void drawMenu(Console& con) {
  con.setColour(3);
  printAt(con, 16, 1, boxLine());
  printAt(con, 17, 1, boxLine());
  printAt(con, 18, 1, boxLine("Return to the View", 12));
  printAt(con, 19, 1, boxLine("Journey onward", 14));
  printAt(con, 20, 1, boxLine("Call forth thy character", 9));
  for (int row = 21; row <= 23; ++row) printAt(con, row, 1, boxLine());
}

char foldedKey(const std::string& key) {
  if (key.size() != 1) return '\0';
  const char c = key[0];
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

int mainMenu(Launcher& l) {
  Console& con = l.con;
  for (;;) {
    // The key that ends the story is only a knock on the door.
    con.waitKey();
    drawMenu(con);
    bool redraw = false;
    while (!redraw) {
      switch (foldedKey(con.waitKey())) {
        case 'R':
          storyScreen(l);
          redraw = true;
          break;
        case 'J': {
          printAt(con, 18, 12, std::string(18, ' '));
          printAt(con, 20, 9, std::string(24, ' '));
          printAt(con, 19, 15, "OURNEY ONWARD");
          std::string error;
          if (personaExists(l)) {
            if (startJourney(l, error)) return 0;
            std::cerr << "launcher: " << error << '\n';
          }
          printAt(con, 21, 4, "- THY JOURNEY HAS NOT YET BEGUN -");
          redraw = true;
          break;
        }
        case 'C': {
          std::string error;
          if (!createCharacter(l, error) || !startJourney(l, error)) return fatal(l, error);
          return 0;
        }
        default:
          break;  // nothing else is on the menu
      }
    }
  }
}

// ---- The hand-off --------------------------------------------------------------

bool startJourney(Launcher& l, std::string& error) {
  Console& con = l.con;
  if (l.musicChoice == 1) {
    stopSong(con);
    closeMusic(con);
  }
  con.sleepSeconds(1);
  const std::string link = l.path("link.dat");
  std::string why;
  if (!writeFileSafely(link, " 1 \r\n", why)) {
    error = link + ": " + why;
    return false;
  }
  if (con.replaceWith(l.mainProgram, {})) return true;
  // The main game never came: leave no hand-off behind for a later start.
  removeFile(link);
  error = l.mainProgram + ": the main game could not be started";
  return false;
}

}  // namespace vemar
