#pragma once
// The adventurer's death, looked for after every harm, and the stillness
// that follows it (and the ending): only the quit key is left.

#include "core/Game.h"

namespace vemar {

void adventurerDeath(Game& g);  // returns only while hitPoints >= 0
// Waits for the quit key for ever.
[[noreturn]] void idleForever(Game& g);

}  // namespace vemar
