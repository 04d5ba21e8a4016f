#pragma once
// Entering places from the world map and leaving towns at their edge.

#include "core/Game.h"

namespace vemar {

void enter(Game& g);  // the "E" command; loads the place on success
bool atTownEdge(const Game& g);
void leavePlace(Game& g);  // back to the world map at the entrance used

}  // namespace vemar
