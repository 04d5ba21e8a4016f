#pragma once
// Loading the current place: the song stops, the map and the town file are
// read, the monsters are parked or restored, and the new place's song starts.

#include "core/Game.h"

namespace vemar {

// Loads currentPlace (throws PlaceFileError on a bad file). Does not enter
// the turn loop itself: the loop runs after it.
void loadPlace(Game& g);

}  // namespace vemar
