// The adventurer's arms and armour: their names, the R and W commands that
// choose them, and the Z command that pages through everything he is.
#include <string_view>

#include "combat/Combat.h"
#include "combat/CombatCommon.h"
#include "core/Tones.h"
#include "core/View.h"

namespace vemar {

namespace {

// The ten weapons, then the five armours; an item's place is its number.
constexpr std::string_view kArmsLine =
    "Hands,Dagger,Sling,Mace,Axe,Sword,Bow,Greatsword,Crossbow,Emara,"
    "Skin,Cloth,Leather,Chain,Plate";

constexpr int kHands = 0;
constexpr int kAxe = 4;
constexpr int kEmara = 9;

// What R and W differ in.
struct Choice {
  const char* noSuchItem;
  char lastLetter;
  int countIndex;   // weaponCount or armourCount
  int chosenIndex;  // readiedWeapon or wornArmour
  int panelLine;
  const std::array<std::string, kWeaponKinds>* weapons;
  const std::array<std::string, kArmourKinds>* armours;
};

void choose(Game& g, const Choice& c) {
  g.con.print("Which?", End::Line);
  const std::string key = upperCase(g.con.waitKey());
  // Compared as strings, the way the game compares a key: digits, marks and
  // the extended keys all sort outside "A".."Z".
  if (key < "A" || key > "Z") {
    g.con.print(c.noSuchItem, End::Line);
    errorTone(g);
    return;
  }
  if (key > std::string(1, c.lastLetter)) {
    g.con.print("- YOU DON'T OWN THAT -", End::Line);
    errorTone(g);
    return;
  }
  const int number = key[0] - 'A';
  if (g.stat(c.countIndex + number) == 0) {
    g.con.print("- YOU DON'T OWN THAT -", End::Line);
    errorTone(g);
    return;
  }
  g.stat(c.chosenIndex) = static_cast<std::int16_t>(number);
  const std::string& name = c.weapons ? (*c.weapons)[static_cast<std::size_t>(number)]
                                      : (*c.armours)[static_cast<std::size_t>(number)];
  showStatusValue(g, 30, c.panelLine, 0, upperCase(name));
  g.con.print(name, End::Stay);
  g.con.print(" ready", End::Line);
}

// One entry of an inventory page: "B) Dagger (2)", then on to the next print
// zone. Hands, Emara and Skin carry no count.
void listEntry(Game& g, int number, const std::string& name, bool counted, int count) {
  std::string entry(1, static_cast<char>('A' + number));
  entry += ") " + name;
  if (counted) entry += " (" + std::to_string(count) + ")";
  g.con.print(entry, End::Zone);
}

void nextPage(Game& g) {
  g.con.waitKey();
  g.con.clearTextWindow();
}

}  // namespace

void fillArmsNames(Game& g) {
  std::size_t start = 0;
  for (int item = 0; item < kWeaponKinds + kArmourKinds; ++item) {
    std::size_t end = kArmsLine.find(',', start);
    if (end == std::string_view::npos) end = kArmsLine.size();
    const std::string name(kArmsLine.substr(start, end - start));
    if (item < kWeaponKinds) {
      g.weaponNames[static_cast<std::size_t>(item)] = name;
    } else {
      g.armourNames[static_cast<std::size_t>(item - kWeaponKinds)] = name;
    }
    start = end + 1;
  }
}

void readyWeapon(Game& g) {
  choose(g, {"- NO SUCH WEAPON -", 'J', weaponCount, readiedWeapon, 12, &g.weaponNames, nullptr});
}

void wearArmour(Game& g) {
  choose(g, {"- NO SUCH ARMOUR -", 'E', armourCount, wornArmour, 13, nullptr, &g.armourNames});
}

void showZtatus(Game& g) {
  Console& con = g.con;
  const int weapon = combat::weaponNumber(g);
  const int armour = combat::armourNumber(g);

  // Page one: the adventurer himself.
  con.setColour(14);
  con.print(upperCase(g.persona.adventurerName), End::Line);
  con.setColour(9);
  con.print("HIT POINTS:", End::Stay);
  con.printNumber(g.stat(hitPoints), End::Stay);
  con.print(" HIT MAXIMUM:", End::Stay);
  con.printNumber(g.stat(hitMaximum), End::Line);
  con.print("STRENGTH:", End::Stay);
  con.printNumber(g.stat(strength), End::Stay);
  con.print(" AGILITY:", End::Stay);
  con.printNumber(g.stat(agility), End::Stay);
  con.print(" STAMINA", End::Stay);
  con.printNumber(g.stat(stamina), End::Line);
  con.print("MAGIC POINTS:", End::Stay);
  if (g.stat(wisdom) != 0) {
    con.printNumber(g.stat(magicPoints), End::Stay);
    con.print(" WISDOM:", End::Stay);
    con.printNumber(g.stat(wisdom), End::Line);
  } else {
    con.printNumber(g.stat(magicPoints), End::Line);
  }
  std::string arms = "Thy readied weapon is";
  if (weapon != kEmara) arms += " a";
  if (weapon == kAxe) arms += "n";
  if (weapon == kHands) arms += " pair of";
  arms += " " + g.weaponNames[static_cast<std::size_t>(weapon)];
  con.print(arms, End::Line);
  con.print("Thou art wearing ", End::Stay);
  if (armour != 0) {
    con.print(g.armourNames[static_cast<std::size_t>(armour)] + " armour", End::Line);
  } else {
    con.print("nothing", End::Line);
  }
  con.print("Thy experience is", End::Stay);
  con.printNumber(g.stat(experience), End::Line);
  nextPage(g);

  // Page two: what he carries.
  con.print("Thou art carrying...", End::Line);
  con.printNumber(g.stat(food), End::Stay);
  con.print("food", End::Line);
  con.printNumber(g.stat(gold), End::Stay);
  con.print(g.stat(gold) == 1 ? "gold piece" : "gold pieces", End::Line);
  if (g.stat(keys) != 0) {
    con.printNumber(g.stat(keys), End::Stay);
    con.print("keys", End::Line);  // one key is "keys" too
  }
  if (g.stat(hasSextant) == 1) con.print(" A sextant", End::Line);
  nextPage(g);

  // Page three: the weapons.
  con.print("Thy weapons on hand are...", End::Line);
  for (int w = 0; w < kWeaponKinds; ++w) {
    const int count = g.stat(weaponCount + w);
    if (count == 0) continue;
    listEntry(g, w, g.weaponNames[static_cast<std::size_t>(w)], w >= 1 && w <= 8, count);
  }
  con.newLine();
  nextPage(g);

  // Page four: the armour; the message window takes it from here.
  con.print("Thy armour inventory is...", End::Line);
  for (int a = 0; a < kArmourKinds; ++a) {
    const int count = g.stat(armourCount + a);
    if (count == 0) continue;
    listEntry(g, a, g.armourNames[static_cast<std::size_t>(a)], a >= 1, count);
  }
  con.newLine();
  con.setColour(7);
}

}  // namespace vemar
