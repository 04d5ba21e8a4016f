// The direction prompt every command that acts on a neighbouring square
// shares: attacking, the directed spells, the cannon, locks, doors, talk.
#include "core/Direction.h"

#include "core/Tones.h"

namespace vemar {

namespace {

struct DirectionRow {
  const char* key;  // the plain key; its arrow means the same
  const std::string& arrow;
  Direction direction;
  const char* word;
  int dx, dy;
};

// Compared in this order.
const DirectionRow kDirections[] = {
    {"\r", keycode::kUp, Direction::North, "North", 0, -1},
    {"/", keycode::kDown, Direction::South, "South", 0, 1},
    {"'", keycode::kRight, Direction::East, "East", 1, 0},
    {";", keycode::kLeft, Direction::West, "West", -1, 0},
};

}  // namespace

Direction directionOfKey(const std::string& key) {
  for (const DirectionRow& row : kDirections) {
    if (key == row.key || key == row.arrow) return row.direction;
  }
  return Direction::None;
}

void askDirection(Game& g, int& x, int& y, Direction& direction) {
  g.con.print("DIRECTION - ", End::Stay);
  direction = directionOfKey(g.con.waitKey());
  for (const DirectionRow& row : kDirections) {
    if (direction == row.direction) {
      g.con.print(row.word, End::Line);
      x += row.dx;
      y += row.dy;
      return;
    }
  }
  g.con.print("WHAT?", End::Line);
  errorTone(g);
}

}  // namespace vemar
