#pragma once
// The direction prompt, and the four directions the game knows.

#include <string>

#include "core/Game.h"

namespace vemar {

// In the order of the facings below ground: 0 north, 1 south, 2 east,
// 3 west. None is the answer to a key that is no direction.
enum class Direction { North, South, East, West, None };

// The direction of a key: Enter or the up arrow, "/" or down, "'" or right,
// ";" or left; None for any other key.
Direction directionOfKey(const std::string& key);

// Asks for a direction. Moves (x, y) one cell (no wrapping) and leaves the
// answer in `direction`: None, and (x, y) unchanged, for a key that is no
// direction.
void askDirection(Game& g, int& x, int& y, Direction& direction);

}  // namespace vemar
