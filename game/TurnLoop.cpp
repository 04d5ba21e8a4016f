/*
 * Runs the game one turn at a time: runTurns clears g.placeJustLoaded, startTurn redraws the
 * status values and view and counts the turn, then dispatchCommand reads one key, finds its row in
 * kCommands and runs the handler, and endTurn lets time pass for monsters, healing, food and
 * growth. g.placeJustLoaded is the shared signal of a place change. When it is set after startTurn
 * or after a command, the rest of that turn is skipped, so the new place begins with a fresh
 * startTurn. Spell casting can leave a pending place code in g.currentPlace, which
 * actOnSpellRequest turns into a real place and loads.
 */
#include "game/TurnLoop.h"

#include <cctype>

#include "combat/Combat.h"
#include "core/Death.h"
#include "core/Persona.h"
#include "core/Places.h"
#include "core/Tiles.h"
#include "core/Tones.h"
#include "core/View.h"
#include "game/Enter.h"
#include "game/LoadPlace.h"
#include "sound/Sound.h"
#include "town/Town.h"
#include "world/World.h"

namespace vemar {

namespace {

// Upper bound for turnCount, so adding one each turn can never overflow the 32-bit count.
constexpr std::int32_t kTurnCap = 2000000000;

// The place codes a spell leaves behind are acted on at once.
void actOnSpellRequest(Game& g) {
  // castSpell may leave one of the four "to" codes in currentPlace. Each is replaced by a real
  // place and loaded; Yashab Square also puts the adventurer at 19,42 on the world map. Any other
  // value returns without loading, so the current place stays as it is.
  switch (g.currentPlace) {
    case kToSpiritWorld:
      g.currentPlace = kSpiritWorld;
      break;
    case kToYashabSquare:
      g.currentPlace = kWorldMap;
      g.stat(posX) = 19;
      g.stat(posY) = 42;
      break;
    case kToWorldMap:
      g.currentPlace = kWorldMap;
      break;
    case kToSiegeCastle:
      g.currentPlace = kSiegeCastle;
      break;
    default:
      return;
  }
  loadPlace(g);
}

// Arrow keycodes become the step keys of the table, and a single character is upper-cased, so "a"
// and "A" both find the "A" row. Because the up arrow becomes "\r", a Return press also steps
// north. Longer keys pass through unchanged and match no row, which gives "WHAT?".
std::string commandKey(std::string key) {
  if (key == keycode::kUp) return "\r";
  if (key == keycode::kDown) return "/";
  if (key == keycode::kLeft) return ";";
  if (key == keycode::kRight) return "'";
  if (key.size() == 1) key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
  return key;
}

void castCommand(Game& g) {
  castSpell(g);
  actOnSpellRequest(g);
}

// X: off the frigate on the surface, out by the exit below ground; the
// spirit world has no exit.
void exitCommand(Game& g) {
  if (g.currentPlace == kSpiritWorld) {
    g.con.print("- NO EXIT HERE -");
    errorTone(g);
  } else if (!isBelowGround(g.currentPlace)) {
    exitFrigate(g);
  } else {
    exitDungeon(g);
    // exitDungeon may leave the adventurer below ground; the new place is loaded only once
    // currentPlace has reached the surface.
    if (!isBelowGround(g.currentPlace)) loadPlace(g);
  }
}

// One command: its key, the word echoed before the handler runs (none when
// the handler prints its own) and the handler.
struct CommandRow {
  const char* key;
  const char* word;
  void (*handler)(Game& g);
};

// Looked up in this order; the arrows arrive already turned into the four
// step keys.
constexpr CommandRow kCommands[] = {
    {"\r", nullptr, [](Game& g) { stepCommand(g, Direction::North); }},
    {"/", nullptr, [](Game& g) { stepCommand(g, Direction::South); }},
    {";", nullptr, [](Game& g) { stepCommand(g, Direction::West); }},
    {"'", nullptr, [](Game& g) { stepCommand(g, Direction::East); }},
    {" ", "Pass", [](Game&) {}},
    {"I", nullptr, informPosition},
    {"L", "Locate Position", locatePosition},
    {"Q", nullptr, quitAndSave},
    {"A", nullptr, attackCommand},
    {"R", "Ready weapon", readyWeapon},
    {"W", "Wear armour", wearArmour},
    {"Z", "Ztatus", showZtatus},
    {"C", "Cast", castCommand},
    {"T", "Transact", transact},
    {"E", nullptr, enter},
    {"M", nullptr, [](Game& g) { musicCommand(g, 0); }},
    {"B", nullptr, boardFrigate},
    {"F", nullptr, fireCannon},
    {"X", nullptr, exitCommand},
    {"J", nullptr, jimmyLock},
    {"S", nullptr, search},
    {"O", nullptr, openDoor},
    {"G", nullptr, getChest},
    {"K", nullptr, klimbLadder},
    {"U", nullptr, useCommand},
};

// Linear search, first match wins, so a duplicate key would never reach its later row. Returns
// null when no row matches.
const CommandRow* findCommand(const std::string& key) {
  for (const CommandRow& row : kCommands) {
    if (key == row.key) return &row;
  }
  return nullptr;
}

}  // namespace

void startTurn(Game& g) {
  showStatusValue(g, 33, 5, g.stat(hitPoints));
  showStatusValue(g, 35, 6, g.stat(magicPoints));
  showStatusValue(g, 27, 9, g.stat(food));

  // Counted on, and held at the cap (also a count a save brought past it).
  g.persona.turnCount = g.persona.turnCount < kTurnCap ? g.persona.turnCount + 1 : kTurnCap;

  g.con.setPixel(0, 0, 0);
  drawView(g);

  // The damage is a random roll less 5 per armour point, never below 0. For example, a roll of 40
  // with armour 3 costs 25 hit points, while a roll of 10 with armour 3 costs nothing.
  if (g.standingTile == kWater &&
      (g.currentPlace == kCastleBramoch || g.currentPlace == kSiegeCastle)) {
    g.con.print("-- Burned --");
    hurtFlash(g, 97, 3, 30);
    int damage = g.random(100) - 5 * g.stat(wornArmour);
    if (damage < 0) damage = 0;
    g.stat(hitPoints) = static_cast<std::int16_t>(g.stat(hitPoints) - damage);
    adventurerDeath(g);
    showStatusValue(g, 33, 5, g.stat(hitPoints));
  }

  // When leavePlace loads the world map, runTurns sees placeJustLoaded and starts a fresh turn
  // without reading a key.
  if (atTownEdge(g)) leavePlace(g);
}

void dispatchCommand(Game& g) {
  Console& con = g.con;
  int x = g.stat(posX), y = g.stat(posY);
  const int t = tileAt(g, x, y);
  g.stat(posX) = static_cast<std::int16_t>(x);
  g.stat(posY) = static_cast<std::int16_t>(y);
  // On the world map, once the adventurer has stood among trees, the
  // settlements keep the narrow view.
  if (!(g.currentPlace == kWorldMap && g.priorTile == kTrees && t >= kVillageEntrance &&
        t <= kCastleEntrance)) {
    // Otherwise the tile under the adventurer becomes the prior tile for the next turn's view.
    g.priorTile = static_cast<std::int16_t>(t);
  }

  con.setColour(2);
  con.print("\x10", End::Stay);
  con.setColour(7);
  const std::string key = commandKey(con.waitKey());

  const CommandRow* command = findCommand(key);
  if (command == nullptr) {
    con.print("WHAT?");
    errorTone(g);
  } else {
    // The word is echoed before the handler runs, so the handler's own output follows it.
    if (command->word != nullptr) con.print(command->word);
    command->handler(g);
  }
  if (g.placeJustLoaded) return;  // a new place starts with its own first turn
  endTurn(g);
}

void endTurn(Game& g) {
  if (g.currentPlace == kWizardKilled) questEnding(g);

  monsterPhase(g);

  const int place = g.currentPlace;
  const std::int32_t turn = g.persona.turnCount;
  // Monsters appear on the world map and lower place codes, and below ground, on every 20th turn
  // (turn 40 yes, turn 41 no). The siege castle skips the 20-turn wait, provided it also passes
  // the first test.
  if ((place <= kWorldMap || isBelowGround(place)) && (turn % 20 == 0 || place == kSiegeCastle))
    spawnMonster(g);

  // Every 30th turn gives one hit point, up to hitMaximum, and one magic point, up to wisdom.
  if (turn % 30 == 0) {
    if (g.stat(hitPoints) < g.stat(hitMaximum)) ++g.stat(hitPoints);
    if (g.stat(magicPoints) < g.stat(wisdom)) ++g.stat(magicPoints);
  }

  // Food lasts longer where the place has town data. On turn 680 the world map eats (680 % 68 ==
  // 0) but a town does not (680 % 300 != 0).
  if (hasTownData(place) ? turn % 300 == 0 : turn % 68 == 0) --g.stat(food);
  // A negative food count is reset to 0, and that turn costs a random loss of hit points.
  if (g.stat(food) < 0) {
    g.stat(food) = 0;
    g.con.print("-- Starving --");
    hurtFlash(g, 97, 3, 30);
    g.stat(hitPoints) = static_cast<std::int16_t>(g.stat(hitPoints) - g.random(30));
    adventurerDeath(g);
  }

  // At most one raise per turn. With experience 35 (35 / 10 = 3) and 1 raise so far, this turn and
  // the next each add a random amount, then the raises stop at 3. The maximum is held at 1999.
  if (g.stat(hitMaxRaises) < g.stat(experience) / 10) {
    int raised = g.stat(hitMaximum) + g.random(13);
    if (raised > 1999) raised = 1999;
    g.stat(hitMaximum) = static_cast<std::int16_t>(raised);
    ++g.stat(hitMaxRaises);
  }

  if (place == kVillageCoel && g.stat(facingOrLight) != 0) {
    // The light is spent: darkness again.
    if (--g.stat(facingOrLight) == 0) g.priorTile = kBrush;
  }
}

void runTurns(Game& g) {
  // Never returns; only an exception such as QuitRequested leaves the loop.
  for (;;) {
    g.placeJustLoaded = false;
    startTurn(g);
    if (g.placeJustLoaded) continue;  // left a town: the world map's first turn
    dispatchCommand(g);
  }
}

void informPosition(Game& g) {
  g.con.print("Inform Position");
  if (g.currentPlace == kSpiritWorld) {
    g.con.print("- Spirit world -");
    return;
  }
  bool endsLine = true;
  // tileName decides through endsLine whether the name ends its line. An empty name prints nothing
  // after the heading.
  const std::string name = tileName(g, g.standingTile, endsLine);
  if (!name.empty()) g.con.print(name, endsLine ? End::Line : End::Stay);
}

void locatePosition(Game& g) {
  Console& con = g.con;
  // Only a hasSextant value of exactly 1 counts as having the sextant.
  if (g.stat(hasSextant) != 1) {
    con.print("- NO SEXTANT -");
    errorTone(g);
    return;
  }
  if (g.currentPlace == kSpiritWorld) {
    con.print("- UNABLE TO LOCATE POSITION -");
    errorTone(g);
    return;
  }
  con.print("X:", End::Stay);
  con.printNumber(g.stat(posX), End::Line);
  con.print("Y:", End::Stay);
  con.printNumber(g.stat(posY), End::Line);
}

}  // namespace vemar
