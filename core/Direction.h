#pragma once
// The direction prompt.

#include <string>

#include "core/Game.h"

namespace vemar {

// Asks for a direction key. Moves (x, y) one cell (no wrapping) and leaves
// the key in `directionKey`: "\r", "/", "'", ";" or "ERROR".
void askDirection(Game& g, int& x, int& y, std::string& directionKey);

}  // namespace vemar
