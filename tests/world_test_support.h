#pragma once
// A small game for the world commands' tests: a headless console, the
// built-in colours and arms, and the message window read back as lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/Combat.h"
#include "core/Game.h"
#include "core/Tiles.h"
#include "core/console/Console.h"

namespace vemar::worldtest {

struct TestGame {
  std::unique_ptr<Console> con;
  std::unique_ptr<Game> game;

  explicit TestGame(const std::string& keyScript = "", std::uint64_t seed = 1)
      : con(Console::headless(keyScript, seed)), game(std::make_unique<Game>(*con)) {
    con->setGraphicsMode();
    con->setTextWindow(17, 25);
    con->clearTextWindow();
    Game& g = *game;
    g.tileColours = DefaultTileColours;
    fillArmsNames(g);
    g.persona.adventurerName = "Ivo";
    g.stat(hitPoints) = 50;
    g.stat(hitMaximum) = 100;
    g.stat(strength) = 20;
    g.stat(agility) = 20;
    g.stat(stamina) = 20;
    g.stat(wisdom) = 20;
    g.stat(weaponCount) = 1;
    g.stat(armourCount) = 1;
    g.stat(frigateX) = -1;
    for (auto& m : g.monsters) m = MonsterSlot{};
    for (auto& m : g.parkedMonsters) m = MonsterSlot{};
  }

  Game& g() { return *game; }

  // A cell of the current place, in its own width.
  void put(int x, int y, int tile) {
    const int width = game->currentPlace > 10 ? 40 : 100;
    game->map[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(tile);
  }
  int at(int x, int y) const {
    const int width = game->currentPlace > 10 ? 40 : 100;
    return game->map[static_cast<std::size_t>(y * width + x)];
  }

  void standAt(int x, int y) {
    game->stat(posX) = static_cast<std::int16_t>(x);
    game->stat(posY) = static_cast<std::int16_t>(y);
  }

  // The lines printed into the message window so far, trailing blanks
  // dropped (the window holds nine; the scenarios print fewer).
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    const int last = con->cursorColumn() > 1 ? con->cursorRow() : con->cursorRow() - 1;
    for (int row = 17; row <= last; ++row) {
      std::string text = con->rowText(row);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      out.push_back(text);
    }
    return out;
  }
  std::string text() const {
    std::string all;
    for (const std::string& line : lines()) all += line + "\n";
    return all;
  }

  int tonesOf(int frequency) const {
    int n = 0;
    for (const SpeakerTone& t : con->tonesPlayed()) n += t.frequency == frequency ? 1 : 0;
    return n;
  }
  int errorTones() const { return tonesOf(100); }
};

}  // namespace vemar::worldtest
