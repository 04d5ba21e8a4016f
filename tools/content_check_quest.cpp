// The quest's end: the besieged castle, where the Wizard stands on his
// square among a garrison that comes from the game and can be reached from
// wherever in Bramoch EMETH is cast, and the words of power that the
// adventurer can only learn from the townsfolk.
#include <cctype>
#include <string>
#include <vector>

#include "combat/Combat.h"
#include "tools/content_check.h"
#include "tools/content_check_internal.h"
#include "tools/content_check_town.h"

namespace vemar {

using namespace checker;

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

}  // namespace vemar
