#pragma once
// Helpers for the combat tests: the message window read back as lines, the
// tones heard, monsters put on the map, and seeds chosen so that the rolls a
// test needs come out as it needs them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/Combat.h"
#include "core/Game.h"
#include "core/console/Console.h"
#include "tests/support/TestGame.h"

namespace vemar::combattest {

using Lines = std::vector<std::string>;

// The message window's lines from the top down to the cursor, trailing
// blanks dropped (the tests print fewer than its nine lines).
inline Lines messageLines(const Console& con) {
  Lines out;
  const int last = con.cursorColumn() > 1 ? con.cursorRow() : con.cursorRow() - 1;
  for (int row = 17; row <= last; ++row) {
    std::string text = con.rowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out.push_back(text);
  }
  return out;
}

// The panel field at (row, column), `width` characters.
inline std::string field(const Console& con, int row, int column, int width) {
  return con.rowText(row).substr(static_cast<std::size_t>(column - 1),
                                 static_cast<std::size_t>(width));
}

inline int tonesOf(const Console& con, int frequency) {
  int n = 0;
  for (const SpeakerTone& t : con.tonesPlayed()) n += t.frequency == frequency ? 1 : 0;
  return n;
}

// The first seed whose rolls satisfy `wanted`; the rolls are drawn from a
// fresh source exactly as the game will draw them after a reseed.
inline std::uint64_t seedWhere(const std::function<bool(Random&)>& wanted) {
  for (std::uint64_t seed = 1; seed < 1000000; ++seed) {
    Random r(seed);
    if (wanted(r)) return seed;
  }
  ADD_FAILURE() << "no seed gives the rolls asked for";
  return 1;
}

// One roll the game will draw: random(n) must come out in lo..hi.
struct Roll {
  int n;
  int lo, hi;
};
inline Roll exactly(int n, int value) { return {n, value, value}; }
inline Roll any(int n) { return {n, 0, n - 1}; }

// The first seed whose rolls, in order, fall as listed.
inline std::uint64_t seedForRolls(const std::vector<Roll>& rolls) {
  return seedWhere([&](Random& r) {
    for (const Roll& roll : rolls) {
      const int v = r.below(roll.n);
      if (v < roll.lo || v > roll.hi) return false;
    }
    return true;
  });
}

// Puts a monster of `glyph` into slot `s` and the map, over `under`.
inline void placeMonster(Game& g, int s, int x, int y, int glyph, int hits, int under = 3) {
  MonsterSlot& m = g.monsters[static_cast<std::size_t>(s)];
  m.x = static_cast<std::int16_t>(x);
  m.y = static_cast<std::int16_t>(y);
  m.glyph = static_cast<std::int16_t>(glyph);
  m.hits = static_cast<std::int16_t>(hits);
  m.underTile = static_cast<std::int16_t>(under);
  const int width = g.currentPlace > 10 ? 40 : 100;
  g.map[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(glyph);
}

inline int cell(const Game& g, int x, int y) {
  const int width = g.currentPlace > 10 ? 40 : 100;
  return g.map[static_cast<std::size_t>(y * width + x)];
}

inline void standAt(Game& g, int x, int y) {
  g.stat(posX) = static_cast<std::int16_t>(x);
  g.stat(posY) = static_cast<std::int16_t>(y);
}

// Runs `action`, which must end by waiting for a key that never comes (the
// game's idle after death); false when it returned instead.
inline bool endsWaiting(const std::function<void()>& action) {
  try {
    action();
  } catch (const QuitRequested&) {
    return true;
  }
  return false;
}

}  // namespace vemar::combattest
