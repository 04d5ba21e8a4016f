#pragma once
// The turn loop: one command per turn, then time passes.

#include "core/Game.h"

namespace vemar {

// Runs turns until the quit key or the end of the keys (QuitRequested).
// Place changes load the new place and go on.
[[noreturn]] void runTurns(Game& g);

void startTurn(Game& g);
void dispatchCommand(Game& g);
void endTurn(Game& g);
void informPosition(Game& g);
void locatePosition(Game& g);

}  // namespace vemar
