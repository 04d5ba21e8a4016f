// The shops and services of a town or castle: each one that keeps shop can
// be addressed (a walking storekeeper comes where he can be spoken to), has
// every text written and asks sensible prices; one with no texts and no
// prices stands where no one can address it. Coel's healer can be addressed.
#include "tools/content_check_town.h"

namespace vemar::checker {

namespace {

// Checks each service that a town or castle keeps, reading a fixed table in which every service
// names the PlaceData entry of its square's x (its y follows at the next entry), the PlaceTexts it
// speaks and the PlaceData that hold its prices. A service counts as kept once any of those texts
// or numbers is set; checkServices then asks that a kept service be addressable, fully written and
// sensibly priced, and that one not kept cannot be addressed. The shipwright is row 6 of the
// table, so that row's position matters.
const ServiceSquare& shipwrightService() { return services()[6]; }

}  // namespace

const std::vector<ServiceSquare>& services() {
  // Row order is relied on elsewhere (row 6 here, row 7 for Lost's store). Texts and textNames run
  // in step, so the i-th name labels the i-th PlaceTexts entry.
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

// One non-empty text or one non-zero number is enough; even a negative price alone makes the
// service kept, so it is then checked in full.
bool keepsService(const TownFile& t, const ServiceSquare& s) {
  for (const int i : s.texts) {
    if (!t.placeTexts[static_cast<std::size_t>(i)].empty()) return true;
  }
  for (const int i : s.numbers) {
    if (t.placeData[static_cast<std::size_t>(i)] != 0) return true;
  }
  return false;
}

bool hasShipwright(const TownFile& t) { return keepsService(t, shipwrightService()); }

void TownCheck::checkServices() {
  for (const ServiceSquare& s : services()) {
    const int x = pd(s.xEntry), y = pd(s.xEntry + 1);
    // Only the general store may walk: a negative x such as -4 names townsperson row 4, and its y
    // entry goes unread.
    const bool walker = s.xEntry == 52 && x < 0;
    const std::string name = s.name;
    if (!keepsService(town_, s)) {
      // A walker is asked whether its townsperson can come beside the adventurer; a fixed service
      // is asked about its square.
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
    // Once any text or price is set, every text of the service must be written.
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
      // Item n is bought at PlaceData xEntry+2n and bought back at the next entry: the smith's
      // weapon 1 is 10 and 11, weapon 8 is 24 and 25; the armourer's armour 4 is 34 and 35. A buy
      // price of 0 means the item is not traded, and its buy-back price goes unchecked.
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
      // The bed is where the inn puts the adventurer, so canStand must hold for it.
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
      // Empty answers pass; otherwise only the last character is checked for the closing "|".
      if (!answers.empty() && answers.back() != '|')
        fault(name + "'s answers (PlaceTexts 52) must close every entry with \"|\"");
    }
  }
  // Coel's healer is not in the table, so place 9 checks its fixed square on its own.
  if (place_ == 9 && !addressable(kHealerSquare.x, kHealerSquare.y)) {
    fault(kHealerSquare.x, kHealerSquare.y,
          "the healer of Coel cannot be addressed: no square beside it can be reached");
  }
}

}  // namespace vemar::checker
