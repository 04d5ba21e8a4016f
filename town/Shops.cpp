// The paid services of the towns: food, arms, armour, beds, healing, the
// seer's answers, frigates, keys and sextants.
#include <algorithm>
#include <cctype>
#include <string>

#include "core/Game.h"
#include "core/Text.h"
#include "core/Tones.h"
#include "core/View.h"
#include "town/Town.h"
#include "town/TownCommon.h"

namespace vemar {

// Ten short tones of randomly stepped pitch, then one long tone held with background 9 before 0 is
// restored.
void healingFanfare(Game& g) {
  for (int i = 0; i < 10; ++i) {
    const int frequency = 400 + 50 * g.random(10);
    playTone(g, frequency, 1, 55 + g.random(50));
  }
  g.con.setBackground(9);
  playTone(g, 300, 18, 30);
  g.con.setBackground(0);
}

// The same panel places the bot's readPanel reads: gold at column 27 of row 10, hit points at
// column 33 of row 5.
void refreshGold(Game& g) { showStatusValue(g, 27, 10, g.stat(gold)); }
void refreshHitPoints(Game& g) { showStatusValue(g, 33, 5, g.stat(hitPoints)); }

// Upper-cased, so a lower-case key matches the capitals tested by the callers.
std::string readChoice(Game& g) { return upperCase(g.con.waitKey()); }

namespace {

const std::string& text(const Game& g, int entry) {
  return g.placeTexts[static_cast<std::size_t>(entry)];
}
long data(const Game& g, int entry) { return g.placeData[static_cast<std::size_t>(entry)]; }

// Clamped to the 16-bit stat range, so 32000 plus 1000 stores 32767.
void addGold(Game& g, long amount) {
  g.stat(gold) = static_cast<std::int16_t>(std::clamp<long>(g.stat(gold) + amount, -32768, 32767));
}

// What tells a weaponsmith from an armourer.
struct Smithy {
  // Item n buys at squareEntry + 2n and sells at squareEntry + 2n + 1; a buy price of 0 means this
  // smith does not carry it.
  int squareEntry;  // the first price entry is squareEntry + 2
  int lastItem;
  // countStat + n is the stat counting owned items n; chosenStat holds the number of the item in
  // use.
  int countStat;
  int chosenStat;
  const char* heading;
  bool pagesEveryFifth;
  const char* noSuch;
  const char* notCarried;
  const char* notOwned;
  const char* emptyHandedField;
};

// Weapons run 1 to 8, their list pausing after every fifth item shown; armour runs 1 to 4 without
// pause.
const Smithy kWeaponsmith{kWeaponsmithSquare,
                          8,
                          weaponCount,
                          readiedWeapon,
                          "WEAPON - BUY - SELL",
                          true,
                          "- NO SUCH WEAPON -",
                          "I do not carry such a weapon.",
                          "You do not own that weapon.",
                          "HANDS"};
const Smithy kArmourer{
    kArmourerSquare,        4,     armourCount,          wornArmour,
    "ARMOUR - BUY - SELL",  false, "- NO SUCH ARMOUR -", "I do not carry such armour.",
    "You do not own that.", "SKIN"};

// Any smith whose countStat is not weaponCount is named from the armour list.
const std::string& itemName(const Game& g, const Smithy& s, int n) {
  return s.countStat == weaponCount ? g.weaponNames[static_cast<std::size_t>(n)]
                                    : g.armourNames[static_cast<std::size_t>(n)];
}

void smithy(Game& g, const Smithy& s) {
  Console& con = g.con;
  auto buyPrice = [&](int n) { return data(g, s.squareEntry + 2 * n); };
  auto sellPrice = [&](int n) { return data(g, s.squareEntry + 1 + 2 * n); };

  con.print("Welcome, traveller.  Dost thou wish a   list?  (Y/N)");
  if (readChoice(g) == "Y") {
    con.print(s.heading);
    int shown = 0;
    for (int n = 1; n <= s.lastItem; ++n) {
      if (buyPrice(n) == 0) continue;
      // Item n is listed under letter 'A' + n, so item 1 is B; the same mapping turns the chosen
      // letter back into n.
      con.print(std::string(1, static_cast<char>('A' + n)) + ") " + itemName(g, s, n) + " -" +
                Console::numberText(buyPrice(n)) + "-" + Console::numberText(sellPrice(n)));
      if (s.pagesEveryFifth && ++shown % 5 == 0) {
        con.print("More...");
        con.waitKey();
      }
    }
  }
  con.print("Buy/Sell/Neither");
  const std::string choice = readChoice(g);
  if (choice != "B" && choice != "S") {
    con.print("Some other time, then.");
    return;
  }

  con.print("WHICH -- ", End::Stay);
  const std::string c = readChoice(g);
  // Anything but a single key counts as no letter; A, being item 0, is refused here with the error
  // tone, while letters past lastItem are refused below without it.
  const char letter = c.size() == 1 ? c[0] : '\0';
  if (letter < 'B' || letter > 'Z') {
    con.print("");
    con.print(s.noSuch);
    errorTone(g);  // a refusal framed by dashes always sounds the error tone
    return;
  }
  const int n = letter - 'A';
  if (n > s.lastItem || buyPrice(n) == 0) {
    con.print("");
    con.print(s.notCarried);
    return;
  }
  std::int16_t& count = g.stat(s.countStat + n);

  if (choice == "B") {
    // Buying needs at least the full price; the count stops at 32767.
    if (g.stat(gold) - buyPrice(n) < 0) {
      con.print("");
      con.print("You do not have enough to purchase this.");
      return;
    }
    count = static_cast<std::int16_t>(std::min(count + 1, 32767));
    addGold(g, -buyPrice(n));
    con.print(itemName(g, s, n));
    con.print("Sold!");
    refreshGold(g);
    return;
  }

  con.print(itemName(g, s, n));
  if (count == 0) {
    con.print("");
    con.print(s.notOwned);
    return;
  }
  // Refused before anything changes when the purse would pass 30000.
  if (g.stat(gold) + sellPrice(n) > 30000) {
    con.print("Thy purse would be too heavy.");
    return;
  }
  addGold(g, sellPrice(n));
  --count;
  refreshGold(g);
  // Selling the last of the item in use sets the chosen stat to 0 and shows the empty-handed word
  // in the panel field on row 12 or 13.
  if (count == 0 && g.stat(s.chosenStat) == n) {
    g.stat(s.chosenStat) = 0;
    showStatusValue(g, 30, s.countStat == weaponCount ? 12 : 13, 0, s.emptyHandedField);
  }
}

}  // namespace

void foodCounter(Game& g) {
  Console& con = g.con;
  con.print(text(g, kFoodGreeting));
  const long n = con.inputNumber("YOU BUY -- ");
  // Zero or less is refused, as is a load past 9999 units; the cost is n times the price entry, so
  // 50 units at 2 need 100 gold.
  if (n < 1) {
    con.print(text(g, kFoodNone));
  } else if (g.stat(food) + n > 9999) {
    con.print("You can not carry so much.");
  } else if (g.stat(gold) < n * data(g, kFoodPrice)) {
    con.print(text(g, kFoodPoor));
  } else {
    con.print(text(g, kFoodSold));
    g.stat(food) = static_cast<std::int16_t>(g.stat(food) + n);
    addGold(g, -n * data(g, kFoodPrice));
    refreshGold(g);
  }
}

void weaponsmith(Game& g) { smithy(g, kWeaponsmith); }
void armourer(Game& g) { smithy(g, kArmourer); }

void inn(Game& g) {
  Console& con = g.con;
  con.print(text(g, kInnOffer));
  con.print("Yes or No.");
  if (readChoice(g) != "Y") {
    con.print(text(g, kInnDeclined));
    return;
  }
  if (g.stat(gold) - data(g, kInnPrice) < 0) {
    con.print(text(g, kInnPoor));
    return;
  }
  con.print(text(g, kInnAccepted));
  addGold(g, -data(g, kInnPrice));
  refreshGold(g);
  con.sleepSeconds(1);
  // The bed moves the adventurer to the square in the place data, hence the redraw; the healing is
  // a random amount capped at the maximum.
  g.stat(posX) = static_cast<std::int16_t>(data(g, kInnBed));
  g.stat(posY) = static_cast<std::int16_t>(data(g, kInnBed + 1));
  const long healed = g.stat(hitPoints) + g.random(static_cast<int>(data(g, kInnHealing)));
  g.stat(hitPoints) = static_cast<std::int16_t>(std::min<long>(healed, g.stat(hitMaximum)));
  drawView(g);
  refreshHitPoints(g);
}

void temple(Game& g) {
  Console& con = g.con;
  con.print(text(g, kTempleGreeting));
  const long n = con.inputNumber("OFFER -- ");
  if (n < 1) {
    con.print(text(g, kTempleNone));
    return;
  }
  if (g.stat(gold) < n * data(g, kTemplePurse)) {
    con.print(text(g, kTemplePoor));
    return;
  }
  con.print(text(g, kTempleAccepted));
  addGold(g, -n);
  healingFanfare(g);
  // The healing is n times the restore entry, capped at the maximum.
  const long healed = g.stat(hitPoints) + n * data(g, kTempleRestore);
  g.stat(hitPoints) = static_cast<std::int16_t>(std::min<long>(healed, g.stat(hitMaximum)));
  refreshHitPoints(g);
  refreshGold(g);
}

void seer(Game& g) {
  Console& con = g.con;
  con.print(text(g, kSeerGreeting));
  con.print("You buy?  (Y/N)");
  if (readChoice(g) != "Y") {
    con.print(text(g, kSeerDeclined));
    return;
  }
  // Both hit points and gold are taken before the question is asked, so an unanswered question
  // still costs them.
  if (g.stat(hitPoints) < data(g, kSeerHits)) {
    con.print(text(g, kSeerWeak));
    return;
  }
  if (g.stat(gold) < data(g, kSeerGold)) {
    // A purse too light ends the exchange, as at every other counter.
    con.print(text(g, kSeerPoor));
    return;
  }
  addGold(g, -data(g, kSeerGold));
  g.stat(hitPoints) = static_cast<std::int16_t>(g.stat(hitPoints) - data(g, kSeerHits));
  refreshGold(g);
  refreshHitPoints(g);
  const std::string question = upperCase(con.inputLine("YOU SAY -- "));
  const std::string& answers = text(g, kSeerAnswers);
  // The answer runs from the end of the first match to the next '|': with answers "RING THE
  // NORTH|SHIP" and the question "RING" it prints " THE NORTH".
  const std::size_t at = answers.find(question);
  if (at == std::string::npos) {
    con.print("With that I can not help thee.");
    return;
  }
  const std::size_t start = at + question.size();
  const std::size_t end = answers.find('|', start);
  con.print(answers.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

void shipwright(Game& g) {
  Console& con = g.con;
  con.print(text(g, kShipwrightGreeting));
  con.print("Rent/Buy/Neither");
  const std::string choice = readChoice(g);
  long price = 0;
  int tenure = 0;
  // Renting sets tenure 1, buying tenure 2; either puts the frigate on the square from the place
  // data.
  if (choice == "R") {
    price = data(g, kShipwrightRent);
    tenure = 1;
  } else if (choice == "B") {
    price = data(g, kShipwrightBuy);
    tenure = 2;
  } else {
    con.print(text(g, kShipwrightOther));
    return;
  }
  if (g.stat(gold) < price) {
    con.print(text(g, kShipwrightPoor));
    return;
  }
  con.print(text(g, kShipwrightDone));
  g.stat(frigateX) = static_cast<std::int16_t>(data(g, kShipwrightFrigate));
  g.stat(frigateY) = static_cast<std::int16_t>(data(g, kShipwrightFrigate + 1));
  g.stat(frigateTenure) = static_cast<std::int16_t>(tenure);
  addGold(g, -price);
  refreshGold(g);
}

void generalStore(Game& g) {
  Console& con = g.con;
  con.print(text(g, kStoreGreeting));
  // Prices are listed only in kTownLost, but K and S are taken in any town; a price entry of 0
  // means the item is not stocked.
  if (g.currentPlace == kTownLost) {
    con.print("Keys -" + Console::numberText(data(g, kStoreKeys)));
    con.print("Sextant -" + Console::numberText(data(g, kStoreSextant)));
    con.print("Nothing");
  }
  con.print("");
  con.print("YOU BUY - ", End::Stay);
  const std::string choice = readChoice(g);
  if (choice == "K") {
    con.print("Keys");
    if (data(g, kStoreKeys) == 0) {
      con.print("I carry not such.");
      return;
    }
    const long n = con.inputNumber("HOW MANY - ");
    if (n < 1) {
      // Nothing asked, nothing sold.
      con.print(text(g, kStoreOther));
      return;
    }
    if (g.stat(gold) < n * data(g, kStoreKeys)) {
      con.print(text(g, kStorePoor));
      return;
    }
    con.print(text(g, kStoreSold));
    g.stat(keys) = static_cast<std::int16_t>(std::min<long>(g.stat(keys) + n, 32767));
    addGold(g, -n * data(g, kStoreKeys));
    refreshGold(g);
  } else if (choice == "S") {
    con.print("Sextant");
    if (data(g, kStoreSextant) == 0) {
      con.print("I sold my last one yesterday.");
      return;
    }
    if (g.stat(gold) < data(g, kStoreSextant)) {
      con.print(text(g, kStorePoor));
      return;
    }
    con.print(text(g, kStoreSold));
    g.stat(hasSextant) = 1;
    addGold(g, -data(g, kStoreSextant));
    refreshGold(g);
  } else {
    con.print("Nothing");
    con.print(text(g, kStoreOther));
  }
}

void healer(Game& g) {
  Console& con = g.con;
  // The healer charges nothing, refuses at full health or above 449 hit points, and never heals
  // past 450: with 100 of 600 it sets 450 and says "That is all."
  if (g.stat(hitPoints) == g.stat(hitMaximum)) {
    con.print("Thou art in no need of healing.");
    return;
  }
  if (g.stat(hitPoints) > 449) {
    con.print("Thy wounds are beyond my abilities.");
    return;
  }
  con.print("Let thy wounds be healed!");
  healingFanfare(g);
  if (g.stat(hitMaximum) > 450) {
    con.print("That is all.");
    g.stat(hitPoints) = 450;
  } else {
    g.stat(hitPoints) = g.stat(hitMaximum);
  }
  refreshHitPoints(g);
}

}  // namespace vemar
