// Stand-ins for the commands of subsystems still being built. Each is a weak
// definition: the real handler, once its subsystem has it, replaces it at
// link time. This file goes away when every subsystem is complete.
#include <string>

#include "combat/Combat.h"
#include "core/Game.h"
#include "core/View.h"
#include "sound/Sound.h"
#include "town/Town.h"
#include "world/World.h"

// Each definition below is weak, so a strong definition of the same function elsewhere in the link
// is used in its place.
#define VEMAR_UNBUILT __attribute__((weak))

namespace vemar {

namespace {
// Prints the command's word only when it is non-empty, and gives no further answer.
void notYet(Game& g, const char* word) {
  if (word[0] != '\0') g.con.print(word);
}
}  // namespace

// Every call fails: "WHAT?" follows the prompt, key becomes "ERROR" and the two coordinate outputs
// are left untouched, so a caller must check key before it reads them.
VEMAR_UNBUILT void askDirection(Game& g, int&, int&, std::string& key) {
  g.con.print("DIRECTION - ", End::Stay);
  g.con.print("WHAT?");
  key = "ERROR";
}
VEMAR_UNBUILT void spawnMonster(Game&) {}
// The views append a '*' and a tile code to pendingAttacks as they draw; clearing the string here
// drops those queued attacks, so it does not keep growing from turn to turn.
VEMAR_UNBUILT void monsterPhase(Game& g) { g.pendingAttacks.clear(); }
VEMAR_UNBUILT void adventurerDeath(Game&) {}
VEMAR_UNBUILT void attackCommand(Game& g) { notYet(g, "Attack with "); }
VEMAR_UNBUILT void castSpell(Game&) {}
// Names are filled by index from 10 weapons and 5 armours, so kWeaponKinds and kArmourKinds must
// not exceed those counts.
VEMAR_UNBUILT void fillArmsNames(Game& g) {
  const char* w[] = {"Hands", "Dagger", "Sling", "Mace", "Axe", "Sword", "Bow", "Greatsword", "Crossbow", "Emara"};
  const char* a[] = {"Skin", "Cloth", "Leather", "Chain", "Plate"};
  for (int i = 0; i < kWeaponKinds; ++i) g.weaponNames[static_cast<std::size_t>(i)] = w[i];
  for (int i = 0; i < kArmourKinds; ++i) g.armourNames[static_cast<std::size_t>(i)] = a[i];
}
VEMAR_UNBUILT void readyWeapon(Game&) {}
VEMAR_UNBUILT void wearArmour(Game&) {}
VEMAR_UNBUILT void showZtatus(Game&) {}
VEMAR_UNBUILT void stepCommand(Game&, const std::string&) {}
VEMAR_UNBUILT void boardFrigate(Game& g) { notYet(g, "Board"); }
VEMAR_UNBUILT void exitFrigate(Game& g) { notYet(g, "X-it "); }
VEMAR_UNBUILT void fireCannon(Game& g) { notYet(g, "Fire "); }
VEMAR_UNBUILT void jimmyLock(Game& g) { notYet(g, "Jimmy lock"); }
VEMAR_UNBUILT void openDoor(Game& g) { notYet(g, "Open door"); }
VEMAR_UNBUILT void search(Game& g) { notYet(g, "Search"); }
VEMAR_UNBUILT void getChest(Game& g) { notYet(g, "Get "); }
VEMAR_UNBUILT void klimbLadder(Game& g) { notYet(g, "Klimb ladder "); }
VEMAR_UNBUILT void exitDungeon(Game& g) { notYet(g, "X-it dungeon"); }
VEMAR_UNBUILT void useCommand(Game& g) { notYet(g, "Use "); }
// Never returns: it waits for keys forever.
VEMAR_UNBUILT void questEnding(Game& g) {
  for (;;) g.con.waitKey();
}
VEMAR_UNBUILT void transact(Game&) {}
// Always uses the speaker and ignores the note, but waits duration / 36 s like the FM path, so
// callers keep the same pacing.
VEMAR_UNBUILT void playTone(Game& g, int frequency, int duration, int) {
  g.con.speakerTone(frequency, duration);
  g.con.waitClock(duration / 36.0);
}
VEMAR_UNBUILT void errorTone(Game& g) { playTone(g, 100, 1, 35); }
VEMAR_UNBUILT const char* songOfPlace(int) { return nullptr; }
VEMAR_UNBUILT void playPlaceMusic(Game&) {}
VEMAR_UNBUILT void musicCommand(Game& g, int) { notYet(g, "Music"); }
VEMAR_UNBUILT void startSong(Console&, const std::string&) {}
VEMAR_UNBUILT void stopSong(Console&) {}
VEMAR_UNBUILT void closeMusic(Console&) {}

}  // namespace vemar
