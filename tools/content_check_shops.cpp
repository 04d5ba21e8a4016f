// The shops and services of a town or castle: each one that keeps shop can
// be addressed (a walking storekeeper comes where he can be spoken to), has
// every text written and asks sensible prices; one with no texts and no
// prices stands where no one can address it. Coel's healer can be addressed.
#include "tools/content_check_town.h"

namespace vemar::checker {

namespace {

const ServiceSquare& shipwrightService() { return services()[6]; }

// The buying prices of a smithy's items 1..items.
std::vector<int> buyPrices(int square, int items) {
  std::vector<int> slots;
  for (int n = 1; n <= items; ++n) slots.push_back(square + 2 * n);
  return slots;
}

}  // namespace

const std::vector<ServiceSquare>& services() {
  static const std::vector<ServiceSquare> list = {
      {"the food counter",
       kFoodSquare,
       {kFoodGreeting, kFoodNone, kFoodPoor, kFoodSold},
       {"greeting", "none", "poor", "sold"},
       {kFoodPrice}},
      {"the weaponsmith", kWeaponsmithSquare, {}, {}, buyPrices(kWeaponsmithSquare, 8)},
      {"the armourer", kArmourerSquare, {}, {}, buyPrices(kArmourerSquare, 4)},
      {"the inn",
       kInnSquare,
       {kInnOffer, kInnDeclined, kInnPoor, kInnAccepted},
       {"offer", "declined", "poor", "accepted"},
       {kInnPrice, kInnHealing, kInnBed, kInnBed + 1}},
      {"the temple",
       kTempleSquare,
       {kTempleGreeting, kTempleAccepted, kTempleNone, kTemplePoor},
       {"greeting", "accepted", "none", "poor"},
       {kTemplePurse, kTempleRestore}},
      {"the seer",
       kSeerSquare,
       {kSeerGreeting, kSeerDeclined, kSeerPoor, kSeerWeak, kSeerAnswers},
       {"greeting", "declined", "poor", "weak", "answers"},
       {kSeerGold, kSeerHits}},
      {"the shipwright",
       kShipwrightSquare,
       {kShipwrightDone, kShipwrightPoor, kShipwrightOther, kShipwrightGreeting},
       {"done", "poor", "other", "greeting"},
       {kShipwrightRent, kShipwrightBuy, kShipwrightFrigate, kShipwrightFrigate + 1}},
      {"the general store",
       kStoreSquare,
       {kStoreGreeting, kStoreSold, kStorePoor, kStoreOther},
       {"greeting", "sold", "poor", "other"},
       {kStoreKeys, kStoreSextant}},
  };
  return list;
}

const ServiceSquare& generalStoreService() { return services()[7]; }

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
    const bool walker = s.xEntry == kStoreSquare && x < 0;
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
    if (s.xEntry == kFoodSquare && pd(kFoodPrice) < 1)
      fault(name + " sells food at " + std::to_string(pd(kFoodPrice)) +
            " gold; the price must be 1 or more");
    if (s.xEntry == kWeaponsmithSquare || s.xEntry == kArmourerSquare) {
      const bool smith = s.xEntry == kWeaponsmithSquare;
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
    if (s.xEntry == kInnSquare) {
      if (pd(kInnPrice) < 0)
        fault(name + " asks " + std::to_string(pd(kInnPrice)) + " gold for a night");
      if (pd(kInnHealing) < 1)
        fault(name +
              "'s night heals 0..(PlaceData 39 - 1) hit points; PlaceData 39 must be 1 or more");
      const int bx = pd(kInnBed), by = pd(kInnBed + 1);
      if (!canStand(bx, by))
        fault(bx, by,
              "the inn's bed is not a square the adventurer can stand on and walk away from");
    }
    if (s.xEntry == kTempleSquare) {
      if (pd(kTemplePurse) < 1)
        fault(name + " must ask the purse to hold at least the offering (PlaceData 44 is " +
              std::to_string(pd(kTemplePurse)) + ")");
      if (pd(kTempleRestore) < 1)
        fault(name + " restores " + std::to_string(pd(kTempleRestore)) +
              " hit points per gold piece; it must be 1 or more");
    }
    if (s.xEntry == kShipwrightSquare) {
      if (pd(kShipwrightRent) < 1 || pd(kShipwrightBuy) < 1)
        fault(name + "'s prices must be 1 or more (rent " + std::to_string(pd(kShipwrightRent)) +
              ", buy " + std::to_string(pd(kShipwrightBuy)) + ")");
      if (pd(kShipwrightRent) > pd(kShipwrightBuy))
        fault(name + " rents a frigate for more than he sells one");
    }
    if (s.xEntry == kStoreSquare) {
      if (pd(kStoreKeys) < 0 || pd(kStoreSextant) < 0) fault(name + "'s prices may not be below 0");
      if (pd(kStoreKeys) == 0 && pd(kStoreSextant) == 0)
        fault(name + " sells neither keys nor a sextant");
    }
    if (s.xEntry == kSeerSquare) {
      if (pd(kSeerGold) < 0 || pd(kSeerHits) < 0) fault(name + "'s fee may not be below 0");
      const std::string& answers = pt(kSeerAnswers);
      if (!answers.empty() && answers.back() != '|')
        fault(name + "'s answers (PlaceTexts 52) must close every entry with \"|\"");
    }
  }
  if (place_ == kVillageCoel && !addressable(kHealerSquare.x, kHealerSquare.y)) {
    fault(kHealerSquare.x, kHealerSquare.y,
          "the healer of Coel cannot be addressed: no square beside it can be reached");
  }
}

}  // namespace vemar::checker
