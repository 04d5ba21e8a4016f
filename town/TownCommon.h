#pragma once
// Small pieces the conversations and the services share.

#include <string>

#include "core/Game.h"
#include "core/Text.h"

namespace vemar {

// True when townsperson `row` (a MonsterTable row) stands on (x, y).
bool townsfolkAt(const Game& g, int row, int x, int y);
// True when speaker k (0..19) of the town stands on (x, y): a fixed square,
// or a walking townsperson.
bool speakerAt(const Game& g, int k, int x, int y);
bool storeKeeperAt(const Game& g, int x, int y);
// The ten rising notes and the blue flash of a healing.
void healingFanfare(Game& g);
void refreshGold(Game& g);
void refreshHitPoints(Game& g);
// One key, folded to capitals (an extended key stays as it is).
std::string readChoice(Game& g);

}  // namespace vemar
