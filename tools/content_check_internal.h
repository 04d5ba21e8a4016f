#pragma once
// What the content checks share: the surface tiles by what they mean, the
// game's walking rules, where a fault lies, and a breadth-first search over
// a 100 x 100 place. Only the checker's own files include this.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "tools/content_check.h"

namespace vemar::checker {

// ---------------------------------------------------------------------------
// Tiles by what they mean.

constexpr int kSide = 100;  // towns, castles and the world: 100 x 100

constexpr int kTrees = 0;
constexpr int kDungeonGate = 1;
constexpr int kGrass = 3;
constexpr int kWater = 5;  // fire in castle 2 and the besieged castle
constexpr int kVillage = 6;
constexpr int kTown = 7;
constexpr int kCastle = 8;
constexpr int kCobblestone = 9;
constexpr int kClosedDoor = 15;
constexpr int kLockedDoor = 16;
constexpr int kWall = 23;
constexpr int kFrigate = 28;
constexpr int kBlank = 29;
constexpr int kFirstLetter = 30;  // "A"
constexpr int kLastLetter = 55;   // "Z"

// Who may walk where, as the stepping command decides it.
bool walksOnSurface(int place, int t);

std::string tileWord(int t);

// ---------------------------------------------------------------------------
// Where a fault lies.

std::string at(int place, int x, int y);
std::string atPlace(int place);
std::string atLevel(int place, int level, int x, int y);
std::string squareText(int x, int y);

const char* placeName(int place);

// ---------------------------------------------------------------------------
// A 100 x 100 place: its cells and a breadth-first search with the game's
// walking rules.

struct Square {
  int x, y;
};

inline bool inside(int x, int y) { return x >= 0 && x < kSide && y >= 0 && y < kSide; }
inline int index100(int x, int y) { return y * kSide + x; }
inline int cell(const MapBuffer& m, int x, int y) {
  return m[static_cast<std::size_t>(index100(x, y))];
}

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

inline bool marked(const Marks& m, int x, int y) {
  return inside(x, y) && m[static_cast<std::size_t>(index100(x, y))];
}

inline bool besideMarked(const Marks& m, int x, int y) {
  return marked(m, x + 1, y) || marked(m, x - 1, y) || marked(m, x, y + 1) || marked(m, x, y - 1);
}

}  // namespace vemar::checker
