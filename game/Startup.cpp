#include "game/Startup.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include "combat/Combat.h"
#include "core/Persona.h"
#include "core/Places.h"
#include "core/SongRequests.h"
#include "core/Tiles.h"
#include "core/View.h"
#include "core/console/Files.h"
#include "game/LoadPlace.h"
#include "game/TurnLoop.h"

namespace vemar {

namespace {

// link.dat: one number, the launcher's mark that it started us. It is read
// and deleted; anything else is an improper start.
bool takeHandOff() {
  const auto text = readWholeFile("link.dat");
  if (!text || !isHandOffMark(*text)) return false;
  return removeFile("link.dat");
}

// A file fault before the game is under way: one clear line, then the end.
int stopWith(Console& con, const std::string& message) {
  std::cerr << message << "\n";
  con.print(message);
  con.finish("");
  return 1;
}

}  // namespace

bool isHandOffMark(const std::string& text) {
  const std::size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return false;
  char* end = nullptr;
  std::strtol(text.c_str() + a, &end, 10);
  return end != text.c_str() + a;  // a number, whatever its value
}

void exitGame(Game& g) {
  Console& con = g.con;
  con.setTextMode(80);
  con.print(kTitleLine);
  con.print(kCreditLine);
  con.echoToStdout(kTitleLine);
  con.echoToStdout(kCreditLine);
  if (g.stat(musicOn) == 1) closeMusic(con);
}

void setUpScreenAndTables(Game& g) {
  Console& con = g.con;
  con.armQuitKey(true);
  con.setGraphicsMode();
  fillTileColours(g);
  blankView(g);
  drawFrame(g);
  fillArmsNames(g);
  if (g.stat(musicOption) == 1) g.fm.loadTables();
  if (g.stat(frigateX) == kAboard)
    g.glyphs.exchange(kAdventurer, kFrigate);  // saved aboard: the figure is the frigate
  g.currentPlace = kWorldMap;
}

int runMainGame(Console& con) {
  if (!takeHandOff()) {
    con.print("Improper file sequence");
    con.echoToStdout("Improper file sequence");
    con.finish("");
    return 1;
  }

  removeStaleTemporary("persona.dat");  // what a save killed half-way left

  auto game = std::make_unique<Game>(con);
  Game& g = *game;
  std::string error;
  if (!loadGlyphFile(dataFile("vemar.FNT"), g.glyphs, error)) return stopWith(con, error);
  // The adventurer is read before the screen changes, so that a damaged save
  // is reported on the plain terminal and nothing else happens.
  if (!loadPersona(g, error)) return stopWith(con, error);

  try {
    setUpScreenAndTables(g);
    loadPlace(g);
    runTurns(g);
  } catch (const QuitRequested&) {
    exitGame(g);
    con.finish(stateDump(g));
    return 0;
  } catch (const PlaceFileError& e) {
    con.setTextMode(80);
    std::cerr << e.message << "\n";
    con.print(e.message);
    con.finish(stateDump(g));
    return 1;
  }
}

}  // namespace vemar
