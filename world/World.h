#pragma once
// World interaction: stepping, ships, doors, ladders, fountains, the ending.

#include <string>

namespace vemar {

struct Game;

void stepCommand(Game& g, const std::string& directionKey);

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

}  // namespace vemar
