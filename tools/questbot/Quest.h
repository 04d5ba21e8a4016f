#pragma once
// The plan of the whole quest, stage by stage: earn, arm, learn the words,
// raise the attributes, sail, find the letters and Emara, open the siege and
// kill the Wizard. (Travel and towns in Quest.cpp, the dungeons in
// Below.cpp, the stages in Plan.cpp.)

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tools/questbot/Player.h"

namespace vemar::bot {

// Places by name.
inline constexpr int kVemar = 1, kBramoch = 2, kRiverBend = 3, kEmaraTown = 4, kYew = 5, kLost = 6,
                     kBarrenSheol = 7, kLudden = 8, kCoel = 9, kDoeShameh = 10, kMysti = 11,
                     kKehol = 12, kFire = 13, kDeceit = 14, kWater = 15;

class Quest {
 public:
  Quest(Player& player, std::ostream& out);
  // Plays from the launcher to the knighting; throws RunLost or RunWon.
  void play();

 private:
  void stage(const std::string& name);

  // ---- Getting about (Quest.cpp) ----------------------------------------------
  void goOutside();                 // onto the world map
  void walkWorld(Square s);         // on the world map, resting on the way when hurt
  void goTo(int place);             // into a town, castle or dungeon
  bool onMainland(Square s) const;  // reached on foot from the middle of the kingdom
  void sailTo(Square shore);        // aboard the frigate to beside the land of `shore`
  int besideSquare(Square s);
  std::string ask(Square speaker, const std::vector<std::string>& words);
  // Asks a teacher and keeps the word if it is heard in the answer.
  void learn(int place, Square speaker, const std::vector<std::string>& words,
             const std::string& word);

  // ---- Towns (Quest.cpp) -------------------------------------------------------------
  bool healHere();  // temple, healer or king of the town he is in
  bool buyFood(int units);
  bool buyWeapon(int weapon);
  bool buyArmour(int armour);
  bool buyKeys(int count);
  bool buySextant();
  bool buyFrigate();
  void equipBest();
  void shopUpgrades(int reserve);
  int weaponPrice(int place, int weapon) const;
  int armourPrice(int place, int armour) const;
  void tendInTown(int reserve = 40);  // heal, eat and arm in the town he is in
  bool canHeal(int place) const;
  int nearestRefuge() const;
  void refuge();  // to the nearest town that heals, and back out

  // ---- Keeping alive -----------------------------------------------------------------
  bool needsRest() const;
  void restFor(int magicPoints);  // waits in a town until the magic has come back

  // ---- Below ground (Below.cpp) --------------------------------------------------------
  void climbTo(int level);
  bool healBelow(int within);  // at a healing fountain no further than `within` steps
  void emptyChests(int keepAbove);
  void campBelow(int dungeon, int level, int home, int goldWanted, int turnLimit);
  // A descent for the chests, buying attributes at the altars on the way.
  void runDungeon(int dungeon, int depth);
  int deepestSafeLevel(int dungeon) const;
  int gearNeeds() const;                                // gold kept for spare arms
  bool sacrifice(const std::string& what, int amount);  // at the altar underfoot
  void buyAtAltars();  // on an altar level, with the purse above the reserve
  void earn(int goldWanted);
  void rearm();  // to the smiths after a blade or armour broke
  // Straight down to an altar and back, to give what it takes.
  bool altarTrip(int dungeon, int level, const std::string& what, int amount);
  int bestDungeon() const;

  // ---- The quest's own errands (Plan.cpp) -----------------------------------------------
  void learnTheWords();
  void findTracker();
  // Talks to whoever walks within `radius` of `hint` until `heard` is in an
  // answer; false when no one said it within `patience` turns.
  bool talkToSomeoneNear(Square hint, int radius, const std::vector<std::string>& words,
                         const std::string& heard, int patience);
  void readLetter(int dungeon);
  void dispel();
  void fetchEmara();
  void slayTheWizard();
  void raiseWisdom();
  void raiseAgility(int target);

  Player& p_;
  std::ostream& out_;
  int reserve_ = 40;             // gold kept back from the altars and the smiths
  int quietLimit_ = 100;         // turns without a kill before a camp is given up
  int patrolReach_ = 10;         // how far from the camp he walks about
  std::map<int, char> letters_;  // dungeon -> the letter carved on its third level
  std::string truthWord_;        // the word of truth, once the letters are known in order
  bool seekingRefuge_ = false;   // on the way to be healed: no other detour
};

}  // namespace vemar::bot
