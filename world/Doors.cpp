#include <algorithm>
#include <cctype>

#include "core/Direction.h"
#include "core/Game.h"
#include "core/Text.h"
#include "core/Tones.h"
#include "core/View.h"
#include "world/World.h"

namespace vemar {

namespace {

constexpr int kOpenedDoor = kCobblestone;  // (the dungeons have no doors)

// The door commands find their door as if every map were 100 squares wide,
// below ground too. A target off the map's edge (column or row -1 or 100)
// holds no door, and nothing outside the map is ever read or written.
std::uint8_t* doorSquare(Game& g, int x, int y) {
  if (x < 0 || x > 99 || y < 0 || y > 99) return nullptr;
  return &g.map[static_cast<std::size_t>(y * 100 + x)];
}

bool isDoor(const std::uint8_t* square) {
  return square != nullptr && (*square == kClosedDoor || *square == kLockedDoor);
}

// The door in the direction the player gives; nullptr when the direction
// was refused or no door stands there (the refusal is already said).
std::uint8_t* chosenDoor(Game& g) {
  int x = g.stat(posX);
  int y = g.stat(posY);
  Direction direction = Direction::None;
  askDirection(g, x, y, direction);
  if (direction == Direction::None) return nullptr;
  std::uint8_t* square = doorSquare(g, x, y);
  if (!isDoor(square)) {
    g.con.print("- NO DOOR THERE -");
    errorTone(g);
    return nullptr;
  }
  return square;
}

void openUp(Game& g, std::uint8_t* square) {
  *square = kOpenedDoor;
  playTone(g, 30000, 2, 50);
  drawView(g);
}

int capGold(int amount) { return std::min(amount, 30000); }

void addOne(std::int16_t& count) {
  if (count < 32767) ++count;
}

}  // namespace

void jimmyLock(Game& g) {
  g.con.print("Jimmy lock");
  if (g.stat(keys) <= 0) {
    g.con.print("- NO KEYS -");
    errorTone(g);
    return;
  }
  std::uint8_t* square = chosenDoor(g);
  if (square == nullptr) return;
  // A key opens a closed door as well as a locked one, and is used up either way.
  g.stat(keys) = static_cast<std::int16_t>(g.stat(keys) - 1);
  openUp(g, square);
}

void openDoor(Game& g) {
  g.con.print("Open door");
  std::uint8_t* square = chosenDoor(g);
  if (square == nullptr) return;
  if (*square == kLockedDoor) {
    g.con.print("- LOCKED -");
    errorTone(g);
    return;
  }
  openUp(g, square);
}

void search(Game& g) {
  g.con.print("Search");
  const std::string word = upperCase(g.con.inputLine("SEARCH FOR - "));
  const int x = g.stat(posX);
  const int y = g.stat(posY);
  if (word == "TREOWTH" && g.currentPlace == kTownEmara && x == 18 && y == 84) {
    // The book's words run on into the second line of the window.
    g.con.print("The book reads: \"The truth spell        'Aletheia' requires infinite M.P.\"");
  } else if (word == "EMARA" && g.currentPlace == kSpiritWorld && x == 13 && y == 5 &&
             g.stat(weaponCount + 9) == 0) {
    g.con.print("-- FOUND EMARA --");
    g.stat(weaponCount + 9) = 1;
  } else {
    g.con.print("- NOT FOUND -");
    errorTone(g);
  }
}

void getChest(Game& g) {
  g.con.print("Get ", End::Stay);
  if (!isBelowGround(g.currentPlace) || g.standingTile != kChest) {
    g.con.newLine();
    g.con.print("- NOTHING THERE -");
    errorTone(g);
    return;
  }
  g.con.print("chest");

  // The emptied chest leaves bare ground (the level is 40 squares wide).
  g.standingTile = kGround;
  const int at = g.stat(posY) * 40 + g.stat(posX);
  if (at >= 0 && at < kMapBytes) g.map[static_cast<std::size_t>(at)] = kGround;

  // Deeper chests hold more.
  const int level = std::clamp<int>(g.dungeonLevel, 1, 10);
  const int found = g.random(15 * level);
  g.con.print("You find", End::Stay);
  g.con.printNumber(found);
  g.con.print("gold");
  g.stat(gold) = static_cast<std::int16_t>(capGold(g.stat(gold) + found));
  showStatusValue(g, 27, 10, g.stat(gold));

  if (g.random(1100 - 100 * level) != 0) return;
  if (g.random(2) == 0) {
    const int w = 1 + g.random(8);  // never bare hands, never Emara
    g.con.print(std::string("and a") + (w == 4 ? "n" : "") + " " +
                g.weaponNames[static_cast<std::size_t>(w)]);
    addOne(g.stat(weaponCount + w));
  } else {
    const int a = 1 + g.random(4);  // never bare skin
    g.con.print("and some " + g.armourNames[static_cast<std::size_t>(a)] + " armour");
    addOne(g.stat(armourCount + a));
  }
}

}  // namespace vemar
