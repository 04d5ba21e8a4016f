#pragma once
// Combat, magic and the adventurer's gear: the operations other subsystems call.

#include <string>

#include "core/Direction.h"
#include "core/Game.h"

namespace vemar {

// Monsters.
void spawnMonster(Game& g);
void monsterPhase(Game& g);  // movement, then the attacks
// The two halves of the phase: every roaming slot takes its step (those that
// reach the adventurer are queued in pendingAttacks), then the queued
// attacks are resolved in order.
void moveMonsters(Game& g);
void resolveAttacks(Game& g);

// The adventurer's blows.
void attackCommand(Game& g);
// A blow at (x, y) in `direction`; a blow of power -1 asks for its
// direction and leaves the answer there.
void playerAttack(Game& g, int& x, int& y, int blowPower, Direction& direction);

// Spells.
void castSpell(Game& g);
void spellFanfare(Game& g, int frequency, int note, int count);

// Equipment and status.
void fillArmsNames(Game& g);  // WeaponNames and ArmourNames from the built-in line
void readyWeapon(Game& g);
void wearArmour(Game& g);
void showZtatus(Game& g);

// The map spells' displays.
void surfaceMapDisplay(Game& g);
void dungeonMapDisplay(Game& g);

}  // namespace vemar
