#pragma once
// A town's or castle's check, shared by the files that check its frame and
// people, its shops and its speakers, and borrowed by the besieged castle's
// check for the squares of Bramoch where the adventurer can stand.

#include <string>
#include <vector>

#include "tools/content_check_internal.h"

namespace vemar::checker {

// Doors open: a closed one for nothing, a locked one for a key from Lost.
inline bool walksInTown(int place, int t) {
  return walksOnSurface(place, t) || t == kClosedDoor || t == kLockedDoor;
}

// The figures that answer "T" in a town.
inline bool isFigure(int t) {
  return (t >= 10 && t <= 14) || (t >= 17 && t <= 22) || t == 24 || t == 25;
}

// ---------------------------------------------------------------------------
// The services of towns and castles.

struct ServiceSquare {
  const char* name;
  int xEntry;              // PlaceData entry of its column; the row follows
  std::vector<int> texts;  // PlaceTexts it speaks
  std::vector<const char*> textNames;
  std::vector<int> numbers;  // its other PlaceData entries (prices, fees, the bed...)
};

// In the order Transact tries them: the first whose square matches serves.
const std::vector<ServiceSquare>& services();

// A town keeps a service when anything of it is written: a text or a price.
// One without any is absent, wherever its square lies (it must then be a
// square no one can address).
bool keepsService(const TownFile& t, const ServiceSquare& s);

bool hasShipwright(const TownFile& t);

constexpr Square kHealerSquare{62, 77};  // the healer of Coel, fixed in the game

// A place's inhabitant as read from its town file; a row beyond the 16 reads
// as nobody.
const MonsterSlot& inhabitant(const TownFile& t, int row);

// The check of one town: its frame, people and place rules are in
// content_check_town.cpp, its shops in content_check_shops.cpp and its
// speakers in content_check_speakers.cpp.
class TownCheck {
 public:
  TownCheck(int place, const MapBuffer& map, const TownFile& town, ContentFaults& faults)
      : place_(place), map_(map), town_(town), faults_(faults) {}

  void run();
  // The squares where the adventurer can stand, for the besieged castle's check.
  const Marks& standing() const { return standable_; }
  bool ran() const { return !standable_.empty(); }

 private:
  int pd(int i) const { return town_.placeData[static_cast<std::size_t>(i)]; }
  const std::string& pt(int i) const { return town_.placeTexts[static_cast<std::size_t>(i)]; }
  bool isEdge(int x, int y) const { return x == pd(0) || x == pd(1) || y == pd(2) || y == pd(3); }
  bool canStand(int x, int y) const { return marked(standable_, x, y); }
  // The adventurer addresses a square from one beside it (the direction
  // prompt moves one square and never wraps).
  bool addressable(int x, int y) const {
    return canStand(x + 1, y) || canStand(x - 1, y) || canStand(x, y + 1) || canStand(x, y - 1);
  }
  bool walkerAddressable(int row) const;
  void fault(int x, int y, const std::string& what) { faults_.push_back(at(place_, x, y) + what); }
  void fault(const std::string& what) { faults_.push_back(atPlace(place_) + what); }

  bool checkFrame();
  void computeReach();
  void checkInhabitants();
  void checkServices();
  void checkSpeakers();
  void checkSquareSharing();
  void checkPlaceRules();
  void checkKeywordText(int k);

  int place_;
  MapBuffer map_;  // with the name row of Ludden filled in
  const TownFile& town_;
  ContentFaults& faults_;
  Marks standable_;
};

}  // namespace vemar::checker
