#pragma once
// The main game from its first instruction to its end: the hand-off check,
// the tables, the screen, the adventurer, the first place and the turns;
// and the way out, the quit key.

#include <string>

#include "core/Game.h"

namespace vemar {

// Runs the main game on `con` in the current folder; returns the program's
// exit code.
int runMainGame(Console& con);

// With the glyphs and the adventurer read: the quit key armed, the game
// screen drawn, the colour and arms tables filled, the FM tables loaded for
// music, the figure a frigate when saved aboard, and the world map as the
// place to load.
void setUpScreenAndTables(Game& g);

// True when link.dat's text is the launcher's mark: it begins with a number.
bool isHandOffMark(const std::string& text);

// The quit key's way out: the text screen, the closing lines, the music
// service closed. Nothing is saved.
void exitGame(Game& g);

// The two closing lines.
inline constexpr const char* kTitleLine = "THE KINGDOM OF VEMAR  version 1.0.2";
inline constexpr const char* kCreditLine = "by Morvandelis Software.  Fare thee well, adventurer!";

}  // namespace vemar
