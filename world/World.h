#pragma once
// World interaction: stepping, ships, doors, ladders, fountains, the ending.

#include <string>

#include "core/Direction.h"

namespace vemar {

struct Game;

// A step, a sail or below ground a turn; None answers "WHAT?".
void stepCommand(Game& g, Direction direction);

void boardFrigate(Game& g);
void exitFrigate(Game& g);
void fireCannon(Game& g);

void jimmyLock(Game& g);
void openDoor(Game& g);
void search(Game& g);
void getChest(Game& g);

void klimbLadder(Game& g);
void exitDungeon(Game& g);

void useCommand(Game& g);

[[noreturn]] void questEnding(Game& g);

// Pieces of the ending, on their own so that they can be checked.
// The king's words as they scroll past: 40 blanks, the speech, 40 blanks.
std::string kingsSpeech(const std::string& adventurerName);
// One cell of the view for a red flash of the ending (column 0..8, row
// 0..6): never the centre column, never the bottom row.
struct ViewCell {
  int column;
  int row;
};
ViewCell endingFlashCell(Game& g);

}  // namespace vemar
