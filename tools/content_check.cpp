#include "tools/content_check.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <iterator>

#include "combat/Combat.h"

namespace vemar {

namespace {

// ---------------------------------------------------------------------------
// Tiles by what they mean.

constexpr int kSide = 100;      // towns, castles and the world: 100 x 100
constexpr int kLevelCols = 40;  // a dungeon level: 40 x 20
constexpr int kLevelRows = 20;
constexpr int kLevelBytes = kLevelCols * kLevelRows;
constexpr int kMostLevels = 10;

// Tile names beyond those of core/Names.h.
constexpr int kDungeonGate = kDungeonEntrance;
constexpr int kVillage = kVillageEntrance;
constexpr int kTown = kTownEntrance;
constexpr int kCastle = kCastleEntrance;
constexpr int kFirstLetter = kLetterA;
constexpr int kLastLetter = kLetterZ;

bool isLetter(int t) { return t >= kFirstLetter && t <= kLastLetter; }
char letterOf(int t) { return static_cast<char>(t + 35); }

// Who may walk where, as the stepping command decides it.
bool walksOnSurface(int place, int t) {
  switch (t) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
      return true;
    case kFrigate:
      return place == kWorldMap;
    case kWater:
      return place == 2 || place == kSiegeCastle;
    default:
      return false;
  }
}
bool walksBelow(int t) { return (t >= 0 && t <= 4) || (t >= 6 && t <= 9); }
// Doors open: a closed one for nothing, a locked one for a key from Lost.
bool walksInTown(int place, int t) {
  return walksOnSurface(place, t) || t == kClosedDoor || t == kLockedDoor;
}

// The figures that answer "T" in a town.
bool isFigure(int t) { return (t >= 10 && t <= 14) || (t >= 17 && t <= 22) || t == 24 || t == 25; }

std::string tileWord(int t) {
  switch (t) {
    case kTrees:
      return "trees";
    case kDungeonGate:
      return "a dungeon entrance";
    case kGrass:
      return "grass";
    case kWater:
      return "water";
    case kVillage:
      return "a village";
    case kTown:
      return "a town";
    case kCastle:
      return "a castle";
    case kWall:
      return "wall";
    default:
      return "TileCode " + std::to_string(t);
  }
}

// ---------------------------------------------------------------------------
// Where a fault lies.

std::string at(int place, int x, int y) {
  return "place " + std::to_string(place) + " (" + std::to_string(x) + ", " + std::to_string(y) +
         "): ";
}
std::string atPlace(int place) { return "place " + std::to_string(place) + ": "; }
std::string atLevel(int place, int level, int x, int y) {
  return "place " + std::to_string(place) + ", level " + std::to_string(level) + " (" +
         std::to_string(x) + ", " + std::to_string(y) + "): ";
}
std::string squareText(int x, int y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

const char* placeName(int place) {
  if (place >= 1 && place <= 15) return PlaceTable[place].name;
  if (place == kSiegeCastle) return "the besieged castle";
  if (place == kSpiritWorld) return "the spirit world";
  return "the world";
}

// ---------------------------------------------------------------------------
// A 100 x 100 place: its cells and a breadth-first search with the game's
// walking rules.

struct Square {
  int x, y;
};

bool inside(int x, int y) { return x >= 0 && x < kSide && y >= 0 && y < kSide; }
int index100(int x, int y) { return y * kSide + x; }
int cell(const MapBuffer& m, int x, int y) { return m[static_cast<std::size_t>(index100(x, y))]; }

using Marks = std::vector<char>;

enum class Step { Blocked, Open, Leaves };

// Spreads `seen` from `starts` over the map, which wraps at its seams as the
// adventurer's steps do. `step` says whether a square can be entered, and
// whether entering it ends the walk there (a town's edge, which leaves).
template <class StepRule>
void spread(Marks& seen, const std::vector<Square>& starts, StepRule step) {
  std::deque<Square> queue;
  for (const Square& s : starts) {
    if (!inside(s.x, s.y)) continue;
    if (!seen[static_cast<std::size_t>(index100(s.x, s.y))]) {
      seen[static_cast<std::size_t>(index100(s.x, s.y))] = 1;
    }
    queue.push_back(s);
  }
  static constexpr int dx[4] = {1, -1, 0, 0};
  static constexpr int dy[4] = {0, 0, 1, -1};
  while (!queue.empty()) {
    const Square s = queue.front();
    queue.pop_front();
    for (int d = 0; d < 4; ++d) {
      const int nx = (s.x + dx[d] + kSide) % kSide;
      const int ny = (s.y + dy[d] + kSide) % kSide;
      char& mark = seen[static_cast<std::size_t>(index100(nx, ny))];
      if (mark) continue;
      const Step st = step(nx, ny);
      if (st == Step::Blocked) continue;
      mark = 1;
      if (st == Step::Open) queue.push_back({nx, ny});
    }
  }
}

bool marked(const Marks& m, int x, int y) {
  return inside(x, y) && m[static_cast<std::size_t>(index100(x, y))];
}

bool besideMarked(const Marks& m, int x, int y) {
  return marked(m, x + 1, y) || marked(m, x - 1, y) || marked(m, x, y + 1) || marked(m, x, y - 1);
}

// ---------------------------------------------------------------------------
// The services of towns and castles, and the world map.

constexpr Square kStart{0, 2};
constexpr Square kDagAcronSquare{23, 43};
constexpr Square kAnastasisSquare{19, 42};
constexpr Square kYashabSquare{19, 40};
constexpr Square kMavethSquare{18, 38};
constexpr Square kPassage{82, 61};
constexpr int kWaterDungeon = 15;

int entranceTile(int place) {
  if (place <= 2) return kCastle;
  if (place <= 7) return kTown;
  if (place <= 10) return kVillage;
  return kDungeonGate;
}

bool hasShipwright(const TownFile& t);

struct WorldReach {
  Marks foot;
  bool frigateUsed = false;
};

// Everything the adventurer can reach from the start: on foot, over the
// yard's wall with YASHAB once (19, 42) is reached, and, when `sail` is set,
// by a frigate bought from a shipwright whose town has been reached.
WorldReach reachWorld(const GameContent& content, MapBuffer world, bool passageOpen, bool sail) {
  if (passageOpen) world[static_cast<std::size_t>(index100(kPassage.x, kPassage.y))] = kGrass;
  WorldReach r;
  r.foot.assign(kSide * kSide, 0);
  auto onFoot = [&](int x, int y) {
    return walksOnSurface(kWorldMap, cell(world, x, y)) ? Step::Open : Step::Blocked;
  };
  spread(r.foot, {kStart}, onFoot);
  Marks sea(kSide * kSide, 0);
  for (bool changed = true; changed;) {
    changed = false;
    if (marked(r.foot, kAnastasisSquare.x, kAnastasisSquare.y) &&
        !marked(r.foot, kYashabSquare.x, kYashabSquare.y) &&
        walksOnSurface(kWorldMap, cell(world, kYashabSquare.x, kYashabSquare.y))) {
      spread(r.foot, {kYashabSquare}, onFoot);
      changed = true;
    }
    if (!sail) continue;
    std::vector<Square> launches;
    for (int p = 1; p <= 10; ++p) {
      const TownFile* t = content.town(p);
      if (t == nullptr || !hasShipwright(*t)) continue;
      if (!marked(r.foot, PlaceTable[p].x, PlaceTable[p].y)) continue;
      const int fx = t->placeData[50], fy = t->placeData[51];
      if (!inside(fx, fy) || cell(world, fx, fy) != kWater || marked(sea, fx, fy)) continue;
      if (!besideMarked(r.foot, fx, fy)) continue;
      launches.push_back({fx, fy});
    }
    if (launches.empty()) continue;
    spread(sea, launches,
           [&](int x, int y) { return cell(world, x, y) == kWater ? Step::Open : Step::Blocked; });
    std::vector<Square> landings;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        if (marked(r.foot, x, y) || !walksOnSurface(kWorldMap, cell(world, x, y))) continue;
        const bool shore =
            marked(sea, (x + 1) % kSide, y) || marked(sea, (x + kSide - 1) % kSide, y) ||
            marked(sea, x, (y + 1) % kSide) || marked(sea, x, (y + kSide - 1) % kSide);
        if (shore) landings.push_back({x, y});
      }
    }
    if (landings.empty()) continue;
    spread(r.foot, landings, onFoot);
    r.frigateUsed = true;
    changed = true;
  }
  return r;
}

// ---------------------------------------------------------------------------
// Towns and castles.

struct ServiceSquare {
  const char* name;
  int xEntry;              // PlaceData entry of its column; the row follows
  std::vector<int> texts;  // PlaceTexts it speaks
  std::vector<const char*> textNames;
  std::vector<int> numbers;  // its other PlaceData entries (prices, fees, the bed...)
};

// In the order Transact tries them: the first whose square matches serves.
const std::vector<ServiceSquare>& services() {
  static const std::vector<ServiceSquare> list = {
      {"the food counter", 4, {2, 3, 4, 5}, {"greeting", "none", "poor", "sold"}, {6}},
      {"the weaponsmith", 8, {}, {}, {10, 12, 14, 16, 18, 20, 22, 24}},
      {"the armourer", 26, {}, {}, {28, 30, 32, 34}},
      {"the inn", 36, {6, 7, 8, 9}, {"offer", "declined", "poor", "accepted"}, {38, 39, 40, 41}},
      {"the temple", 42, {10, 11, 12, 13}, {"greeting", "accepted", "none", "poor"}, {44, 45}},
      {"the seer",
       96,
       {48, 49, 50, 51, 52},
       {"greeting", "declined", "poor", "weak", "answers"},
       {98, 99}},
      {"the shipwright",
       46,
       {14, 15, 18, 19},
       {"done", "poor", "other", "greeting"},
       {48, 49, 50, 51}},
      {"the general store", 52, {20, 21, 23, 27}, {"greeting", "sold", "poor", "other"}, {54, 55}},
  };
  return list;
}

// A town keeps a service when anything of it is written: a text or a price.
// One without any is absent, wherever its square lies (it must then be a
// square no one can address).
bool keepsService(const TownFile& t, const ServiceSquare& s) {
  for (const int i : s.texts) {
    if (!t.placeTexts[static_cast<std::size_t>(i)].empty()) return true;
  }
  for (const int i : s.numbers) {
    if (t.placeData[static_cast<std::size_t>(i)] != 0) return true;
  }
  return false;
}

const ServiceSquare& shipwrightService() { return services()[6]; }

bool hasShipwright(const TownFile& t) { return keepsService(t, shipwrightService()); }

constexpr Square kHealerSquare{62, 77};  // the healer of Coel, fixed in the game

// A place's inhabitant as read from its town file; a row beyond the 16 reads
// as nobody.
const MonsterSlot& inhabitant(const TownFile& t, int row) {
  static const MonsterSlot nobody;
  if (row < 0 || row >= kRoamingSlots) return nobody;
  return t.inhabitants[static_cast<std::size_t>(row)];
}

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

bool TownCheck::checkFrame() {
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    if (pd(i) < 0 || pd(i) > 99) {
      fault("edge " + std::to_string(i) + " (PlaceData " + std::to_string(i) + ") is " +
            std::to_string(pd(i)) + ", outside the map's 0..99: that way never leads out");
    }
  }
  const int ax = town_.arrivalX, ay = town_.arrivalY;
  if (!inside(ax, ay)) {
    fault("the arrival " + squareText(ax, ay) + " lies outside the map");
    return false;
  }
  if (isEdge(ax, ay)) {
    fault(ax, ay, "the adventurer arrives on an edge and would leave at once");
    ok = false;
  }
  if (!walksInTown(place_, cell(map_, ax, ay))) {
    fault(ax, ay,
          "the adventurer arrives on " + tileWord(cell(map_, ax, ay)) + ", where no one can stand");
    ok = false;
  }
  if (pt(0).empty() || pt(1).empty())
    fault("the idle chatter (PlaceTexts 0 and 1) must both be written");
  return ok;
}

void TownCheck::computeReach() {
  Marks seen(kSide * kSide, 0);
  spread(seen, {{town_.arrivalX, town_.arrivalY}}, [&](int x, int y) {
    if (!walksInTown(place_, cell(map_, x, y))) return Step::Blocked;
    return isEdge(x, y) ? Step::Leaves : Step::Open;
  });
  standable_ = seen;
  bool leaves = false;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (!seen[static_cast<std::size_t>(index100(x, y))]) continue;
      if (isEdge(x, y)) {
        leaves = true;
        standable_[static_cast<std::size_t>(index100(x, y))] = 0;  // stepping there leaves the town
      }
    }
  }
  if (!leaves) {
    fault(town_.arrivalX, town_.arrivalY,
          "no edge of the town can be reached from the arrival: the adventurer could never leave");
  }
}

void TownCheck::checkInhabitants() {
  for (int s = 0; s < kRoamingSlots; ++s) {
    const MonsterSlot& m = inhabitant(town_, s);
    if (!m.used()) continue;
    const std::string who = "townsperson " + std::to_string(s);
    if (!inside(m.x, m.y)) {
      fault(who + " stands at " + squareText(m.x, m.y) + ", outside the map");
      continue;
    }
    if (!isFigure(m.glyph)) {
      fault(m.x, m.y,
            who + " is drawn as TileCode " + std::to_string(m.glyph) + ", which is no figure");
    }
    // The map may hold the ground under a townsperson or the townsperson
    // himself (the game draws him there on arrival either way).
    const int drawn = cell(map_, m.x, m.y);
    if (drawn == m.glyph && drawn != m.underTile) {
      const bool ground =
          m.glyph == 21 ? m.underTile == kWater : (m.underTile < 4 || m.underTile == kCobblestone);
      if (!ground) {
        fault(m.x, m.y,
              who + " remembers TileCode " + std::to_string(m.underTile) +
                  " underfoot, where no townsperson walks; he would leave it behind him");
      }
    } else if (drawn != m.underTile) {
      fault(m.x, m.y,
            who + " remembers TileCode " + std::to_string(m.underTile) +
                " underfoot, but the map holds " + std::to_string(drawn) + " there");
    }
    if (m.x == town_.arrivalX && m.y == town_.arrivalY)
      fault(m.x, m.y, who + " stands where the adventurer arrives");
    for (int o = 0; o < s; ++o) {
      const MonsterSlot& other = inhabitant(town_, o);
      if (other.used() && other.x == m.x && other.y == m.y) {
        fault(m.x, m.y,
              who + " and townsperson " + std::to_string(o) + " stand on the same square");
      }
    }
    if (place_ == 1 && m.glyph >= 14 && m.glyph <= 22) {
      // In Vemar such figures are met with "- NO ONE THERE -" after whatever they say.
      for (int k = 0; k < 20; ++k) {
        if (pd(56 + 2 * k) <= 0 && -pd(56 + 2 * k) == s && !pt(28 + k).empty()) {
          fault(m.x, m.y,
                who + " speaks as speaker " + std::to_string(k) + " but is drawn as TileCode " +
                    std::to_string(m.glyph) + ", which Vemar answers with \"- NO ONE THERE -\"");
        }
      }
    }
  }
}

// Townsfolk walk at random over the squares a townsperson may enter; one
// who can never come beside the adventurer cannot be spoken to.
bool TownCheck::walkerAddressable(int row) const {
  const MonsterSlot& m = inhabitant(town_, row);
  if (!m.used() || !inside(m.x, m.y)) return false;
  Marks roam(kSide * kSide, 0);
  const bool swims = m.glyph == 21;
  spread(roam, {{m.x, m.y}}, [&](int x, int y) {
    const int t = cell(map_, x, y);
    const bool may = swims ? t == kWater : (t < 4 || t == kCobblestone);
    return may ? Step::Open : Step::Blocked;
  });
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (roam[static_cast<std::size_t>(index100(x, y))] && addressable(x, y)) return true;
    }
  }
  return false;
}

void TownCheck::checkServices() {
  for (const ServiceSquare& s : services()) {
    const int x = pd(s.xEntry), y = pd(s.xEntry + 1);
    const bool walker = s.xEntry == 52 && x < 0;
    const std::string name = s.name;
    if (!keepsService(town_, s)) {
      if (walker ? walkerAddressable(-x) : addressable(x, y)) {
        fault(x, y,
              name +
                  " has no texts and no prices, but can be addressed: its exchange would be empty");
      }
      continue;
    }
    if (walker) {
      const int row = -x;
      if (!inhabitant(town_, row).used()) {
        fault(name + " walks as townsperson " + std::to_string(row) + ", who does not exist");
      } else if (!walkerAddressable(row)) {
        const MonsterSlot& m = inhabitant(town_, row);
        fault(m.x, m.y,
              name + " (townsperson " + std::to_string(row) +
                  ") never comes where the adventurer can speak to him");
      }
    } else if (!inside(x, y)) {
      fault(name + "'s square " + squareText(x, y) + " lies outside the map");
      continue;
    } else if (!addressable(x, y)) {
      fault(x, y,
            name + " cannot be addressed: no square beside it can be reached from the arrival");
    }
    for (std::size_t i = 0; i < s.texts.size(); ++i) {
      if (pt(s.texts[i]).empty()) {
        fault(name + " keeps shop but its text '" + s.textNames[i] + "' (PlaceTexts " +
              std::to_string(s.texts[i]) + ") is empty");
      }
    }
    if (s.xEntry == 4 && pd(6) < 1)
      fault(name + " sells food at " + std::to_string(pd(6)) +
            " gold; the price must be 1 or more");
    if (s.xEntry == 8 || s.xEntry == 26) {
      const bool smith = s.xEntry == 8;
      const int items = smith ? 8 : 4;
      int traded = 0;
      for (int n = 1; n <= items; ++n) {
        const int buy = pd(s.xEntry + 2 * n), sell = pd(s.xEntry + 1 + 2 * n);
        const std::string item = (smith ? "weapon " : "armour ") + std::to_string(n);
        if (buy < 0) fault(name + " asks " + std::to_string(buy) + " gold for " + item);
        if (buy > 0) {
          ++traded;
          if (sell < 0 || sell >= buy) {
            fault(name + " buys " + item + " back for " + std::to_string(sell) +
                  " but sells it for " + std::to_string(buy) +
                  ": the buying-back price must be below the selling price");
          }
        }
      }
      if (traded == 0) fault(name + " keeps shop but trades nothing (every buy price is 0)");
    }
    if (s.xEntry == 36) {
      if (pd(38) < 0) fault(name + " asks " + std::to_string(pd(38)) + " gold for a night");
      if (pd(39) < 1)
        fault(name +
              "'s night heals 0..(PlaceData 39 - 1) hit points; PlaceData 39 must be 1 or more");
      const int bx = pd(40), by = pd(41);
      if (!canStand(bx, by))
        fault(bx, by,
              "the inn's bed is not a square the adventurer can stand on and walk away from");
    }
    if (s.xEntry == 42) {
      if (pd(44) < 1)
        fault(name + " must ask the purse to hold at least the offering (PlaceData 44 is " +
              std::to_string(pd(44)) + ")");
      if (pd(45) < 1)
        fault(name + " restores " + std::to_string(pd(45)) +
              " hit points per gold piece; it must be 1 or more");
    }
    if (s.xEntry == 46) {
      if (pd(48) < 1 || pd(49) < 1)
        fault(name + "'s prices must be 1 or more (rent " + std::to_string(pd(48)) + ", buy " +
              std::to_string(pd(49)) + ")");
      if (pd(48) > pd(49)) fault(name + " rents a frigate for more than he sells one");
    }
    if (s.xEntry == 52) {
      if (pd(54) < 0 || pd(55) < 0) fault(name + "'s prices may not be below 0");
      if (pd(54) == 0 && pd(55) == 0) fault(name + " sells neither keys nor a sextant");
    }
    if (s.xEntry == 96) {
      if (pd(98) < 0 || pd(99) < 0) fault(name + "'s fee may not be below 0");
      const std::string& answers = pt(52);
      if (!answers.empty() && answers.back() != '|')
        fault(name + "'s answers (PlaceTexts 52) must close every entry with \"|\"");
    }
  }
  if (place_ == 9 && !addressable(kHealerSquare.x, kHealerSquare.y)) {
    fault(kHealerSquare.x, kHealerSquare.y,
          "the healer of Coel cannot be addressed: no square beside it can be reached");
  }
}

void TownCheck::checkKeywordText(int k) {
  const std::string& t = pt(28 + k);
  const std::string who = "speaker " + std::to_string(k) + "'s keyword text (PlaceTexts " +
                          std::to_string(28 + k) + ")";
  const std::size_t bar = t.find('|');
  if (bar == std::string::npos) {
    fault(who + " has no entries: each is \"|\", a keyword in capitals and its answer");
    return;
  }
  if (bar == 0) fault(who + " has no greeting before its first \"|\"");
  if (t.back() != '|') fault(who + " must close its last entry with \"|\"");
  for (std::size_t p = bar + 1; p < t.size();) {
    const std::size_t q = t.find('|', p);
    const std::string entry = t.substr(p, q == std::string::npos ? std::string::npos : q - p);
    if (entry.empty() || !std::isupper(static_cast<unsigned char>(entry[0]))) {
      fault(who + " has an entry that does not begin with a keyword in capitals: \"" +
            entry.substr(0, 30) + "\"");
    }
    if (q == std::string::npos) break;
    p = q + 1;
  }
}

void TownCheck::checkSpeakers() {
  for (int k = 0; k < 20; ++k) {
    const int e = pd(56 + 2 * k), f = pd(57 + 2 * k);
    const bool used = !pt(28 + k).empty();
    const std::string who = "speaker " + std::to_string(k);
    if (e > 0) {
      if (used) {
        if (!inside(e, f)) {
          fault(who + " stands at " + squareText(e, f) + ", outside the map");
          continue;
        }
        if (!isFigure(cell(map_, e, f))) {
          fault(e, f,
                who + " has words but no one is drawn on the square (TileCode " +
                    std::to_string(cell(map_, e, f)) + ")");
        }
        if (!addressable(e, f))
          fault(e, f,
                who + " cannot be addressed: no square beside it can be reached from the arrival");
        if (place_ == 1 && cell(map_, e, f) >= 14 && cell(map_, e, f) <= 22) {
          fault(e, f,
                who + " stands on TileCode " + std::to_string(cell(map_, e, f)) +
                    ", which Vemar answers with \"- NO ONE THERE -\" after the words");
        }
      } else if (addressable(e, f)) {
        fault(e, f,
              who + " has no words but can be addressed there: it would answer with an empty line");
      }
    } else {
      const int row = -e;
      if (used && !inhabitant(town_, row).used()) {
        fault(who + " walks as townsperson " + std::to_string(row) + ", who does not exist");
      } else if (used && !walkerAddressable(row)) {
        const MonsterSlot& m = inhabitant(town_, row);
        fault(m.x, m.y,
              who + " (townsperson " + std::to_string(row) +
                  ") never comes where the adventurer can speak to him");
      } else if (!used && inhabitant(town_, row).used()) {
        fault(who + " has no words but names townsperson " + std::to_string(row) +
              ", who would answer with an empty line instead of chatting");
      }
    }
    if (used && k < 10 && pt(28 + k).find('|') != std::string::npos) {
      fault(who + "'s remark (PlaceTexts " + std::to_string(28 + k) +
            ") holds a \"|\", which would be printed");
    }
    if (used && k >= 10) checkKeywordText(k);
  }
}

void TownCheck::checkSquareSharing() {
  struct Claim {
    std::string who;
    int x, y;
  };
  std::vector<Claim> claims;
  for (const ServiceSquare& s : services()) {
    const int x = pd(s.xEntry), y = pd(s.xEntry + 1);
    if (!keepsService(town_, s) || x < 0) continue;
    claims.push_back({s.name, x, y});
  }
  if (place_ == 9) claims.push_back({"the healer", kHealerSquare.x, kHealerSquare.y});
  for (int k = 0; k < 20; ++k) {
    const int e = pd(56 + 2 * k);
    if (e > 0 && !pt(28 + k).empty())
      claims.push_back({"speaker " + std::to_string(k), e, pd(57 + 2 * k)});
  }
  for (std::size_t i = 0; i < claims.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (claims[i].x == claims[j].x && claims[i].y == claims[j].y) {
        fault(claims[i].x, claims[i].y,
              claims[j].who + " and " + claims[i].who + " share the square; " + claims[i].who +
                  " is never heard");
      }
    }
  }
}

void TownCheck::checkPlaceRules() {
  auto fixedSpeakerAt = [&](int x, int y, int from, int to) {
    for (int k = from; k <= to; ++k) {
      if (pd(56 + 2 * k) == x && pd(57 + 2 * k) == y && !pt(28 + k).empty()) return k;
    }
    return -1;
  };
  switch (place_) {
    case 1:
      if (fixedSpeakerAt(50, 11, 10, 19) < 0)
        fault(50, 11, "the king of Vemar must stand here with a keyword text (a speaker 10..19)");
      if (!inhabitant(town_, 7).used()) {
        fault("the castle cook (townsperson 7) is missing");
      } else if (!walkerAddressable(7)) {
        fault(inhabitant(town_, 7).x, inhabitant(town_, 7).y,
              "the castle cook (townsperson 7) cannot be spoken to");
      }
      break;
    case 2: {
      for (const Square& r : {Square{63, 35}, Square{75, 35}}) {
        if (!addressable(r.x, r.y)) fault(r.x, r.y, "the royal square cannot be addressed");
      }
      const std::string& t = pt(41);
      // Arriving here, the king's text keeps its first 8 characters, hears the
      // adventurer's name and "I have been expecting thee.|", and then its
      // last 278 characters, which must begin with an entry.
      if (t.empty()) {
        fault(
            "speaker 13 (PlaceTexts 41), whom the game greets with the adventurer's name, has no "
            "text");
      } else if (t.size() < 8 + 1 + 278) {
        fault("speaker 13's text (PlaceTexts 41) is " + std::to_string(t.size()) +
              " characters; the greeting splice keeps its first 8 and last 278, so it needs at "
              "least 287");
      } else {
        if (t.substr(0, 8).find('|') != std::string::npos)
          fault("speaker 13's text (PlaceTexts 41) has a \"|\" in its first 8 characters");
        const std::size_t tail = t.size() - 278;
        if (t[tail - 1] != '|' || !std::isupper(static_cast<unsigned char>(t[tail]))) {
          fault(
              "speaker 13's text (PlaceTexts 41): its last 278 characters must begin with a "
              "keyword entry (a \"|\" before them)");
        }
      }
      break;
    }
    case 3: {
      const std::string& strong = pt(38);
      if (strong.empty()) {
        fault(
            "speaker 10 (PlaceTexts 38), who tells of STRONG and STRONGER to the wise, has no "
            "text");
      } else if (strong.find('|') != 48) {
        fault(
            "speaker 10's greeting (PlaceTexts 38) must be 48 characters before its first \"|\" "
            "(the wise hear a clue spliced after 49)");
      }
      if (pd(56 + 34) != 22 || pd(57 + 34) != 78)
        fault(22, 78, "speaker 17 must stand here to reveal the dispelling clue");
      const std::string& clue = pt(45);
      if (clue.empty()) {
        fault("speaker 17 (PlaceTexts 45), who reveals the dispelling clue, has no text");
      } else if (clue.find('|') != 46) {
        fault(
            "speaker 17's greeting (PlaceTexts 45) must be 46 characters before its first \"|\" "
            "(the clue is spliced after 47)");
      }
      break;
    }
    case 4:
      if (!canStand(18, 84))
        fault(18, 84, "the book of TREOWTH is read standing here, but no one can stand here");
      break;
    case 6:
      if (!inhabitant(town_, 13).used()) {
        fault("townsperson 13, who sets the dispelling clue going, is missing");
      } else if (!walkerAddressable(13)) {
        fault(inhabitant(town_, 13).x, inhabitant(town_, 13).y,
              "townsperson 13 cannot be spoken to");
      }
      if (!keepsService(town_, services()[7]))
        fault("Lost must keep the general store (keys and the sextant)");
      break;
    case 8:
      for (int s = 0; s < kRoamingSlots; ++s) {
        const MonsterSlot& m = inhabitant(town_, s);
        if (m.used() && m.y == 16 && m.x >= 22 && m.x <= 35) {
          fault(m.x, m.y,
                "townsperson " + std::to_string(s) +
                    " stands where the adventurer's name is written (row 16, 22..35)");
        }
      }
      if (town_.arrivalY == 16 && town_.arrivalX >= 22 && town_.arrivalX <= 35) {
        fault(town_.arrivalX, town_.arrivalY, "the adventurer arrives where his name is written");
      }
      break;
    case 9:
      if (!addressable(9, 51)) fault(9, 51, "the informant cannot be addressed");
      if (!inhabitant(town_, 3).used())
        fault("townsperson 3, whom the informant points out, is missing");
      break;
    case 10:
      if (pt(38).empty()) fault("the alien speaker 10 (PlaceTexts 38) has no text");
      break;
    default:
      break;
  }
}

void TownCheck::run() {
  if (place_ == 8) {
    // The adventurer's name is written into row 16 as letters, which no one
    // walks through.
    for (int x = 22; x <= 35; ++x) map_[static_cast<std::size_t>(index100(x, 16))] = kFirstLetter;
  }
  checkInhabitants();
  // Townsfolk walk away from where they are drawn: their squares count as
  // the ground they stand on.
  for (int r = 0; r < kRoamingSlots; ++r) {
    const MonsterSlot& m = inhabitant(town_, r);
    if (m.used() && inside(m.x, m.y) && cell(map_, m.x, m.y) == m.glyph)
      map_[static_cast<std::size_t>(index100(m.x, m.y))] = static_cast<std::uint8_t>(m.underTile);
  }
  if (!checkFrame()) return;
  computeReach();
  checkServices();
  checkSpeakers();
  checkSquareSharing();
  checkPlaceRules();
}

// ---------------------------------------------------------------------------
// Dungeons and the spirit world.

int levelCell(const MapBuffer& image, int level, int x, int y) {
  return image[static_cast<std::size_t>((level - 1) * kLevelBytes + y * kLevelCols + x)];
}

bool levelInUse(const MapBuffer& image, int level) {
  for (int i = 0; i < kLevelBytes; ++i) {
    if (image[static_cast<std::size_t>((level - 1) * kLevelBytes + i)] != kWall) return true;
  }
  return false;
}

bool onBorder(int x, int y) {
  return x == 0 || y == 0 || x == kLevelCols - 1 || y == kLevelRows - 1;
}

// The squares of every level reached from the arrival, walking and climbing.
struct DungeonReach {
  std::vector<char> seen = std::vector<char>(kMostLevels * kLevelBytes, 0);
  bool at(int level, int x, int y) const {
    if (x < 0 || y < 0 || x >= kLevelCols || y >= kLevelRows) return false;
    return seen[static_cast<std::size_t>((level - 1) * kLevelBytes + y * kLevelCols + x)] != 0;
  }
  bool beside(int level, int x, int y) const {
    return at(level, x + 1, y) || at(level, x - 1, y) || at(level, x, y + 1) || at(level, x, y - 1);
  }
};

DungeonReach reachDungeon(const MapBuffer& image, int ax, int ay) {
  DungeonReach r;
  struct Spot {
    int level, x, y;
  };
  std::deque<Spot> queue;
  auto enter = [&](int level, int x, int y) {
    char& m = r.seen[static_cast<std::size_t>((level - 1) * kLevelBytes + y * kLevelCols + x)];
    if (m) return;
    m = 1;
    queue.push_back({level, x, y});
  };
  enter(1, ax, ay);
  static constexpr int dx[4] = {1, -1, 0, 0};
  static constexpr int dy[4] = {0, 0, 1, -1};
  while (!queue.empty()) {
    const Spot s = queue.front();
    queue.pop_front();
    const int here = levelCell(image, s.level, s.x, s.y);
    // A ladder keeps the square and changes the level, whatever lies there.
    if (here == kLadderDown && s.level < kMostLevels) enter(s.level + 1, s.x, s.y);
    if (here == kLadderUp && s.level > 1) enter(s.level - 1, s.x, s.y);
    for (int d = 0; d < 4; ++d) {
      const int nx = s.x + dx[d], ny = s.y + dy[d];
      if (nx < 0 || ny < 0 || nx >= kLevelCols || ny >= kLevelRows) continue;
      if (walksBelow(levelCell(image, s.level, nx, ny))) enter(s.level, nx, ny);
    }
  }
  return r;
}

// The letter each dungeon shows: read in the order of the dispelling clue,
// "Kehol, Fire, Mysti, Deceit, and Water", they spell EMETH.
char dungeonLetter(int place) {
  switch (place) {
    case 11:
      return 'E';  // Mysti
    case 12:
      return 'E';  // Kehol
    case 13:
      return 'M';  // of Fire
    case 14:
      return 'T';  // Deceit
    case 15:
      return 'H';  // of Water
    default:
      return 0;
  }
}

std::string levelTileFault(int t) {
  if (t == kClosedDoor || t == kLockedDoor) {
    return "a door has no place below ground (the door commands address the map as 100 wide)";
  }
  return "TileCode " + std::to_string(t) + " has no place below ground";
}

bool allowedBelow(int t) { return (t >= 0 && t <= 9) || t == kWall || t == kBlank || isLetter(t); }

// The walls, borders and tiles every level above 10 shares; returns the number of levels in use.
int checkLevels(int place, const MapBuffer& image, ContentFaults& faults) {
  int last = 0;
  for (int level = 1; level <= kMostLevels; ++level) {
    if (!levelInUse(image, level)) continue;
    last = level;
    for (int y = 0; y < kLevelRows; ++y) {
      for (int x = 0; x < kLevelCols; ++x) {
        const int t = levelCell(image, level, x, y);
        if (!allowedBelow(t)) faults.push_back(atLevel(place, level, x, y) + levelTileFault(t));
        if (onBorder(x, y) && walksBelow(t)) {
          faults.push_back(
              atLevel(place, level, x, y) +
              "the border of a level must be closed (one step more wraps into another row)");
        }
      }
    }
  }
  return last;
}

}  // namespace

// ---------------------------------------------------------------------------

const MapBuffer* GameContent::map(int place) const {
  if (place < -1 || place > 16) return nullptr;
  const auto& m = maps[static_cast<std::size_t>(place + 1)];
  return m ? &*m : nullptr;
}

const TownFile* GameContent::town(int place) const {
  if (place < 1 || place > 10) return nullptr;
  const auto& t = towns[static_cast<std::size_t>(place)];
  return t ? &*t : nullptr;
}

void GameContent::setMap(int place, const MapBuffer& bytes) {
  maps[static_cast<std::size_t>(place + 1)] = bytes;
}

void GameContent::setTown(int place, const TownFile& town) {
  towns[static_cast<std::size_t>(place)] = town;
}

GameContent readGameContent(const std::string& folder, ContentFaults& faults) {
  GameContent content;
  auto readAll = [](const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  };
  const std::string base = folder.empty() ? std::string(".") : folder;
  for (int place = -1; place <= 16; ++place) {
    const std::string name = placeFileName(place, ".dat");
    const std::string path = base + "/" + name;
    std::string bytes;
    if (!readAll(path, bytes)) {
      faults.push_back(path + ": missing (the map of " + placeName(place) + ")");
      continue;
    }
    if (bytes.size() < static_cast<std::size_t>(kMapBytes)) {
      faults.push_back(path + ": " + std::to_string(bytes.size()) +
                       " bytes; a place file holds 10000");
      continue;
    }
    MapBuffer m{};
    std::copy_n(bytes.begin(), kMapBytes, m.begin());
    content.setMap(place, m);
  }
  for (int place = 1; place <= 10; ++place) {
    const std::string path = base + "/" + placeFileName(place, ".cit");
    std::string bytes;
    if (!readAll(path, bytes)) {
      faults.push_back(path + ": missing (the town file of " + placeName(place) + ")");
      continue;
    }
    if (bytes.size() > static_cast<std::size_t>(kMapBytes)) {
      faults.push_back(path + ": " + std::to_string(bytes.size()) +
                       " bytes; the game reads at most 10000");
      continue;
    }
    TownFile town;
    std::string error;
    if (!parseTownFile(unscrambleCit(bytes), town, error)) {
      // "line N: what" becomes "file:N: what"
      if (error.rfind("line ", 0) == 0) {
        const std::size_t colon = error.find(':');
        faults.push_back(path + ":" + error.substr(5, colon - 5) + error.substr(colon));
      } else {
        faults.push_back(path + ": " + error);
      }
      continue;
    }
    content.setTown(place, town);
  }
  return content;
}

void checkWorldMap(const GameContent& content, ContentFaults& faults) {
  const MapBuffer* w = content.map(kWorldMap);
  if (w == nullptr) {
    faults.push_back(atPlace(kWorldMap) + "the world map is missing");
    return;
  }
  const MapBuffer& world = *w;
  auto fault = [&](int x, int y, const std::string& what) {
    faults.push_back(at(kWorldMap, x, y) + what);
  };

  // The entrances, and nothing that looks like one elsewhere.
  for (int p = 1; p <= 15; ++p) {
    const int x = PlaceTable[p].x, y = PlaceTable[p].y, t = cell(world, x, y);
    if (t != entranceTile(p)) {
      fault(x, y,
            "the entrance of " + std::string(PlaceTable[p].name) + " is " + tileWord(t) + ", not " +
                tileWord(entranceTile(p)));
    }
  }
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int t = cell(world, x, y);
      const bool gate = t == kDungeonGate || t == kVillage || t == kTown || t == kCastle;
      bool listed = false;
      for (int p = 1; p <= 15; ++p)
        listed = listed || (PlaceTable[p].x == x && PlaceTable[p].y == y);
      if (gate && !listed) fault(x, y, tileWord(t) + " stands where no place has its entrance");
      if ((t >= 10 && t <= 22) || (t >= 24 && t <= 28) || t > kLastLetter) {
        fault(x, y,
              "TileCode " + std::to_string(t) +
                  " is drawn into the world map (figures and the frigate come from the game)");
      }
    }
  }

  // The squares the spells lean on.
  const struct {
    Square s;
    const char* what;
  } fixedSquares[] = {
      {kStart, "the start, where the adventurer first stands,"},
      {kDagAcronSquare, "the square of DAG ACRON beside Lost"},
      {kAnastasisSquare, "the square where ANASTASIS sets the adventurer down"},
      {kYashabSquare, "the square YASHAB lifts the adventurer to"},
      {kMavethSquare, "the square of MAVETH"},
  };
  for (const auto& f : fixedSquares) {
    if (!walksOnSurface(kWorldMap, cell(world, f.s.x, f.s.y))) {
      fault(f.s.x, f.s.y,
            std::string(f.what) + " must be walkable, but it is " +
                tileWord(cell(world, f.s.x, f.s.y)));
    }
  }
  for (const int p : {9, 5, 2}) {
    const int x = PlaceTable[p].x, y = PlaceTable[p].y;
    int trees = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx || dy) && cell(world, (x + dx + kSide) % kSide, (y + dy + kSide) % kSide) == kTrees)
          ++trees;
      }
    }
    if (trees < 5) {
      fault(x, y,
            std::string(PlaceTable[p].name) + " must stand among trees (only " +
                std::to_string(trees) + " of its 8 neighbours are trees)");
    }
  }
  if (walksOnSurface(kWorldMap, cell(world, kPassage.x, kPassage.y))) {
    fault(kPassage.x, kPassage.y, "the passage BADAL opens must be closed before it is opened");
  }

  // The walled yard of MAVETH: not walked into, but crossed from where YASHAB lands.
  Marks walked(kSide * kSide, 0);
  spread(walked, {kStart}, [&](int x, int y) {
    return walksOnSurface(kWorldMap, cell(world, x, y)) ? Step::Open : Step::Blocked;
  });
  if (marked(walked, kYashabSquare.x, kYashabSquare.y) ||
      marked(walked, kMavethSquare.x, kMavethSquare.y)) {
    fault(kMavethSquare.x, kMavethSquare.y,
          "the yard of MAVETH can be walked into; only YASHAB's leap should reach it");
  }
  Marks yard(kSide * kSide, 0);
  spread(yard, {kYashabSquare}, [&](int x, int y) {
    return walksOnSurface(kWorldMap, cell(world, x, y)) ? Step::Open : Step::Blocked;
  });
  if (!marked(yard, kMavethSquare.x, kMavethSquare.y)) {
    fault(kMavethSquare.x, kMavethSquare.y,
          "the square of MAVETH cannot be walked to from (19, 40), where YASHAB lands");
  }

  // Every entrance on foot, by frigate, or (the dungeon of Water) through the passage.
  const WorldReach closed = reachWorld(content, world, false, true);
  const WorldReach opened = reachWorld(content, world, true, true);
  const WorldReach walking = reachWorld(content, world, false, false);
  for (int p = 1; p <= 15; ++p) {
    const int x = PlaceTable[p].x, y = PlaceTable[p].y;
    if (p == kWaterDungeon) {
      if (marked(closed.foot, x, y))
        fault(x, y, "the dungeon of Water can be reached without BADAL opening (82, 61)");
      if (!marked(opened.foot, x, y))
        fault(x, y, "the dungeon of Water cannot be reached even with (82, 61) opened");
    } else if (!marked(closed.foot, x, y)) {
      fault(x, y,
            std::string(PlaceTable[p].name) +
                " cannot be reached on foot or by a shipwright's frigate from the start");
    }
  }
  if (!marked(closed.foot, kAnastasisSquare.x, kAnastasisSquare.y)) {
    fault(kAnastasisSquare.x, kAnastasisSquare.y,
          "the square where YASHAB is cast cannot be reached from the start");
  }
  bool seaOnly = false;
  for (int p = 1; p <= 15; ++p) {
    const int x = PlaceTable[p].x, y = PlaceTable[p].y;
    seaOnly = seaOnly || (!marked(walking.foot, x, y) && marked(closed.foot, x, y));
  }
  if (!seaOnly)
    faults.push_back(atPlace(kWorldMap) +
                     "no place lies beyond the sea: the frigate is never needed");

  // The shipwrights' frigates lie on water that can be walked to.
  for (int p = 1; p <= 10; ++p) {
    const TownFile* t = content.town(p);
    if (t == nullptr || !hasShipwright(*t)) continue;
    const int fx = t->placeData[50], fy = t->placeData[51];
    const std::string who = std::string("the frigate of ") + PlaceTable[p].name + "'s shipwright";
    if (!inside(fx, fy)) {
      faults.push_back(atPlace(kWorldMap) + who + " lies at " + squareText(fx, fy) +
                       ", outside the world");
    } else if (cell(world, fx, fy) != kWater) {
      fault(fx, fy,
            who + " lies on " + tileWord(cell(world, fx, fy)) +
                ", not water (boarding writes water there)");
    } else if (!besideMarked(closed.foot, fx, fy)) {
      fault(fx, fy, who + " cannot be boarded: no land beside it can be walked to");
    }
  }
}

void checkTown(const GameContent& content, int place, ContentFaults& faults) {
  const MapBuffer* m = content.map(place);
  const TownFile* t = content.town(place);
  if (m == nullptr || t == nullptr) {
    faults.push_back(atPlace(place) + std::string(placeName(place)) +
                     " cannot be checked: its map or town file is missing");
    return;
  }
  TownCheck(place, *m, *t, faults).run();
}

void checkDungeon(int place, const MapBuffer& image, ContentFaults& faults) {
  const int levels = checkLevels(place, image, faults);
  if (levels == 0) {
    faults.push_back(atPlace(place) + "the dungeon has no level");
    return;
  }
  const DungeonStart& start = dungeonStart(place);
  if (levelCell(image, 1, start.x, start.y) != kExit) {
    faults.push_back(atLevel(place, 1, start.x, start.y) +
                     "the arrival must be the exit, but it is TileCode " +
                     std::to_string(levelCell(image, 1, start.x, start.y)));
  }
  const DungeonReach reach = reachDungeon(image, start.x, start.y);

  int letters = 0, chests = 0, water = 0;
  bool fountainKinds[3] = {false, false, false};
  for (int level = 1; level <= kMostLevels; ++level) {
    if (!levelInUse(image, level)) continue;
    bool anyReached = false;
    int walkable = 0, ground = 0;
    for (int y = 0; y < kLevelRows; ++y) {
      for (int x = 0; x < kLevelCols; ++x) {
        const int t = levelCell(image, level, x, y);
        const bool here = reach.at(level, x, y);
        anyReached = anyReached || here;
        auto fault = [&](const std::string& what) {
          faults.push_back(atLevel(place, level, x, y) + what);
        };
        if (walksBelow(t)) ++walkable;
        if (t == kGround) ++ground;
        if (t == kLadderDown) {
          if (level == kMostLevels) {
            fault("a ladder down on level 10 leads below the last level");
          } else if (levelCell(image, level + 1, x, y) != kLadderUp) {
            fault("the ladder down has no ladder up on the same square of level " +
                  std::to_string(level + 1));
          }
        }
        if (t == kLadderUp) {
          if (level == 1) {
            fault("a ladder up on level 1 leads above the first level");
          } else if (levelCell(image, level - 1, x, y) != kLadderDown) {
            fault("the ladder up has no ladder down on the same square of level " +
                  std::to_string(level - 1));
          }
        }
        if (t == kAltar && level != 3 && level != 5 && level != 7 && level != 9) {
          fault("an altar stands on level " + std::to_string(level) +
                "; only levels 3, 5, 7 and 9 have an attribute to raise");
        }
        const bool thing = t == kAltar || t == kChest || t == kPlainFountain ||
                           t == kHealingFountain || t == kFoulFountain || t == kLadderDown ||
                           t == kLadderUp || t == kExit;
        if (thing && !here) {
          static const char* names[10] = {"fountain",         "altar",      "chest",         "",
                                          "healing fountain", "",           "foul fountain", "exit",
                                          "ladder up",        "ladder down"};
          fault("the " + std::string(names[t]) + " cannot be reached from the arrival");
        }
        if (here && t == kChest) ++chests;
        if (here && t == kPlainFountain) fountainKinds[0] = true;
        if (here && t == kHealingFountain) fountainKinds[1] = true;
        if (here && t == kFoulFountain) fountainKinds[2] = true;
        if (t == kWater) ++water;
        if (isLetter(t)) {
          ++letters;
          if (letterOf(t) != dungeonLetter(place)) {
            fault(std::string("the letter ") + letterOf(t) +
                  " stands here, but this dungeon's letter is " + dungeonLetter(place) +
                  " (Kehol, Fire, Mysti, Deceit and Water spell EMETH)");
          } else if (!reach.beside(level, x, y)) {
            fault(std::string("the letter ") + letterOf(t) +
                  " cannot be seen: no square beside it is reached");
          }
        }
      }
    }
    if (!anyReached) {
      faults.push_back(atPlace(place) + "level " + std::to_string(level) +
                       " cannot be reached from the arrival");
    }
    if (ground * 2 < walkable) {
      faults.push_back(atPlace(place) + "level " + std::to_string(level) +
                       " has too little Ground (" + std::to_string(ground) + " of " +
                       std::to_string(walkable) + " open squares); monsters appear only on Ground");
    }
  }
  if (letters != 1) {
    faults.push_back(atPlace(place) + "the dungeon must show exactly one letter sign (" +
                     std::string(1, dungeonLetter(place)) + "), it shows " +
                     std::to_string(letters));
  }
  if (chests == 0) faults.push_back(atPlace(place) + "the dungeon has no chest within reach");
  if (water == 0) faults.push_back(atPlace(place) + "the dungeon has no water");
  static const char* kinds[3] = {"plain", "healing", "foul"};
  for (int i = 0; i < 3; ++i) {
    if (!fountainKinds[i])
      faults.push_back(atPlace(place) + "the dungeon has no " + kinds[i] +
                       " fountain within reach");
  }
}

void checkSpiritWorld(const MapBuffer& image, ContentFaults& faults) {
  checkLevels(kSpiritWorld, image, faults);
  for (int level = 2; level <= kMostLevels; ++level) {
    if (levelInUse(image, level)) {
      faults.push_back(atPlace(kSpiritWorld) + "the spirit world has one level, but level " +
                       std::to_string(level) + " is drawn");
    }
  }
  for (int y = 0; y < kLevelRows; ++y) {
    for (int x = 0; x < kLevelCols; ++x) {
      const int t = levelCell(image, 1, x, y);
      if (t == kAltar || t == kExit || t == kLadderUp || t == kLadderDown) {
        static const char* why[] = {
            "an altar (level 1 has no attribute)",        "",         "",        "", "", "", "",
            "an exit (the dead leave only by ANASTASIS)", "a ladder", "a ladder"};
        faults.push_back(atLevel(kSpiritWorld, 1, x, y) + "the spirit world has no place for " +
                         why[t]);
      }
    }
  }
  const DungeonStart& start = dungeonStart(kSpiritWorld);
  if (!walksBelow(levelCell(image, 1, start.x, start.y))) {
    faults.push_back(atLevel(kSpiritWorld, 1, start.x, start.y) + "the arrival must be walkable");
    return;
  }
  // The arrival is no exit here: walk from it as from any square.
  const DungeonReach reach = reachDungeon(image, start.x, start.y);
  if (!walksBelow(levelCell(image, 1, 13, 5)) || !reach.at(1, 13, 5)) {
    faults.push_back(atLevel(kSpiritWorld, 1, 13, 5) +
                     "Emara's resting place cannot be walked to from the arrival");
  }
}

void checkSiegeCastle(const GameContent& content, ContentFaults& faults) {
  const MapBuffer* s = content.map(kSiegeCastle);
  if (s == nullptr) {
    faults.push_back(atPlace(kSiegeCastle) + "the besieged castle's map is missing");
    return;
  }
  const MapBuffer& siege = *s;
  auto fault = [&](int x, int y, const std::string& what) {
    faults.push_back(at(kSiegeCastle, x, y) + what);
  };
  int fire = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int t = cell(siege, x, y);
      if (t == kWater) ++fire;
      const bool wizardsSquare = x == SiegeRoster[16].x && y == SiegeRoster[16].y;
      if (wizardsSquare) continue;
      if ((t >= 10 && t <= 14) || (t >= 17 && t <= 22) || (t >= 24 && t <= 28) || t > kLastLetter) {
        fault(x, y,
              "TileCode " + std::to_string(t) +
                  " is drawn into the map; the garrison comes from the game");
      }
    }
  }
  if (fire == 0) faults.push_back(atPlace(kSiegeCastle) + "the besieged castle shows no fire");
  // The Wizard never moves and the place loader writes only the roaming
  // garrison into the map: his figure is drawn into the map where he stands,
  // on the cobblestone his row remembers.
  const MonsterSlot& theWizard = SiegeRoster[16];
  if (cell(siege, theWizard.x, theWizard.y) != theWizard.glyph) {
    fault(theWizard.x, theWizard.y,
          "the Wizard stands here, but the map shows " +
              tileWord(cell(siege, theWizard.x, theWizard.y)) + ", not his figure");
  }
  for (int slot = 0; slot < kRoamingSlots; ++slot) {
    const MonsterSlot& m = SiegeRoster[slot];
    if (cell(siege, m.x, m.y) != kCobblestone) {
      fault(m.x, m.y,
            std::string(slot == 16 ? "the Wizard"
                                   : "a besieger (garrison row " + std::to_string(slot) + ")") +
                " stands here, but the square is " + tileWord(cell(siege, m.x, m.y)) +
                ", not cobblestone");
    }
  }
  // The Wizard is struck from the row above him.
  const MonsterSlot& wizard = SiegeRoster[16];
  std::vector<Square> doorstep;
  for (int x = wizard.x - 1; x <= wizard.x + 1; ++x) {
    if (walksOnSurface(kSiegeCastle, cell(siege, x, wizard.y - 1)))
      doorstep.push_back({x, wizard.y - 1});
  }
  if (doorstep.empty()) {
    fault(wizard.x, wizard.y - 1, "none of the three squares north of the Wizard can be stood on");
    return;
  }
  auto isEdge = [](int x, int y) { return x == 0 || x == 99 || y == 0 || y == 99; };
  auto walk = [&](bool throughFire) {
    return [&, throughFire](int x, int y) {
      const int t = cell(siege, x, y);
      if (!(walksOnSurface(kSiegeCastle, t) || t == kClosedDoor || t == kLockedDoor))
        return Step::Blocked;
      if (t == kWater && !throughFire) return Step::Blocked;
      return isEdge(x, y) ? Step::Leaves : Step::Open;
    };
  };
  const TownFile* bramoch = content.town(2);
  const MapBuffer* castle = content.map(2);
  if (bramoch == nullptr || castle == nullptr) {
    faults.push_back(
        atPlace(kSiegeCastle) +
        "Bramoch's map and town file are needed to know where EMETH sets the adventurer down");
    return;
  }
  // EMETH is cast inside Bramoch and keeps the adventurer's square.
  const Square arrival{bramoch->arrivalX, bramoch->arrivalY};
  Marks fromArrival(kSide * kSide, 0), clearOfFire(kSide * kSide, 0);
  spread(fromArrival, {arrival}, walk(true));
  spread(clearOfFire, {arrival}, walk(false));
  bool reached = false, reachedClear = false;
  for (const Square& d : doorstep) {
    reached = reached || marked(fromArrival, d.x, d.y);
    reachedClear = reachedClear || marked(clearOfFire, d.x, d.y);
  }
  if (!reached) {
    fault(arrival.x, arrival.y, "the Wizard cannot be reached from Bramoch's arrival square");
  } else if (!reachedClear) {
    fault(arrival.x, arrival.y,
          "the Wizard can be reached from Bramoch's arrival square only through fire");
  }
  // Wherever in Bramoch the spell is cast, the adventurer can still reach him.
  Marks toWizard(kSide * kSide, 0);
  spread(toWizard, doorstep, walk(true));
  ContentFaults ignored;  // Bramoch's own faults are its own check's
  TownCheck bramochCheck(2, *castle, *bramoch, ignored);
  bramochCheck.run();
  if (!bramochCheck.ran()) return;
  int stranded = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (!marked(bramochCheck.standing(), x, y) || marked(toWizard, x, y)) continue;
      // Set down on a wall or a tree trunk, he simply steps off it.
      const int t = cell(siege, x, y);
      const bool standsIn = walksOnSurface(kSiegeCastle, t) || t == kClosedDoor || t == kLockedDoor;
      if (!standsIn && besideMarked(toWizard, x, y)) continue;
      if (++stranded <= 5) {
        fault(x, y,
              "EMETH cast here in Bramoch leaves the adventurer where the Wizard cannot be reached "
              "(" +
                  tileWord(cell(siege, x, y)) + ")");
      }
    }
  }
  if (stranded > 5) {
    faults.push_back(atPlace(kSiegeCastle) + "and " + std::to_string(stranded - 5) +
                     " more squares of Bramoch like these");
  }
}

void checkAltarOfWisdom(const GameContent& content, ContentFaults& faults) {
  for (int place = 11; place <= 15; ++place) {
    const MapBuffer* image = content.map(place);
    if (image == nullptr) continue;
    const DungeonStart& start = dungeonStart(place);
    const DungeonReach reach = reachDungeon(*image, start.x, start.y);
    bool all = true;
    for (const int level : {3, 5, 7, 9}) {
      bool altar = false;
      for (int y = 0; y < kLevelRows; ++y) {
        for (int x = 0; x < kLevelCols; ++x) {
          altar = altar || (levelCell(*image, level, x, y) == kAltar && reach.at(level, x, y));
        }
      }
      all = all && altar;
    }
    if (all) return;
  }
  faults.push_back(
      "dungeons: none has reachable altars on levels 3, 5, 7 and 9; the altar of Wisdom must be "
      "reached");
}

void checkTeachings(const GameContent& content, ContentFaults& faults) {
  std::string all;
  for (int place = 1; place <= 10; ++place) {
    const TownFile* t = content.town(place);
    if (t == nullptr) return;  // the missing file is reported already
    for (const std::string& s : t->placeTexts) {
      for (const char c : s) all += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      all += '|';
    }
  }
  auto spoken = [&](const std::string& word, const std::string& notAfter) {
    for (std::size_t p = all.find(word); p != std::string::npos; p = all.find(word, p + 1)) {
      // A word may follow a keyword with nothing between ("|SPELLZoe..."),
      // so only its end must be a word's end.
      const std::size_t end = p + word.size();
      const bool endOk = end >= all.size() || !std::isalpha(static_cast<unsigned char>(all[end]));
      const bool shadowed = !notAfter.empty() && p >= notAfter.size() &&
                            all.compare(p - notAfter.size(), notAfter.size(), notAfter) == 0;
      if (endOk && !shadowed) return true;
    }
    return false;
  };
  // SPHAZO and ALETHEIA are taught by texts of the game itself (the wise
  // man's clue and the book), EMETH by the dungeons' letters.
  static const char* const words[] = {"ZOE",       "DAG ACRON", "EIDO",      "RAAH",
                                      "THERAPENO", "HAELAN",    "THANATOS",  "SHALAB THANATOS",
                                      "SEQUITU",   "NASHAB",    "HORATOS",   "BADAL",
                                      "MAVETH",    "YASHAB",    "ANASTASIS", "TREOWTH"};
  for (const char* w : words) {
    const std::string word = w;
    if (!spoken(word, word == "THANATOS" ? "SHALAB " : "")) {
      faults.push_back("towns: no one speaks the word " + word +
                       "; the adventurer could never learn it");
    }
  }
}

ContentFaults checkContent(const GameContent& content) {
  ContentFaults faults;
  checkWorldMap(content, faults);
  for (int place = 1; place <= 10; ++place) {
    if (content.map(place) != nullptr && content.town(place) != nullptr)
      checkTown(content, place, faults);
  }
  for (int place = 11; place <= 15; ++place) {
    if (const MapBuffer* image = content.map(place)) checkDungeon(place, *image, faults);
  }
  checkAltarOfWisdom(content, faults);
  if (const MapBuffer* spirit = content.map(kSpiritWorld)) checkSpiritWorld(*spirit, faults);
  checkSiegeCastle(content, faults);
  checkTeachings(content, faults);
  return faults;
}

ContentFaults checkGameFolder(const std::string& folder) {
  ContentFaults faults;
  const GameContent content = readGameContent(folder, faults);
  ContentFaults more = checkContent(content);
  faults.insert(faults.end(), more.begin(), more.end());
  return faults;
}

}  // namespace vemar
