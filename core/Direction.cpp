// The direction prompt every command that acts on a neighbouring square
// shares: attacking, the directed spells, the cannon, locks, doors, talk.
#include "core/Direction.h"

#include "core/Tones.h"

namespace vemar {

namespace {

struct DirectionRow {
  const char* key;  // as the caller sees it
  const char* word;
  int dx, dy;
};

// Compared in this order; the arrows arrive already turned into these keys.
constexpr DirectionRow kDirections[] = {
    {"\r", "North", 0, -1},
    {"/", "South", 0, 1},
    {"'", "East", 1, 0},
    {";", "West", -1, 0},
};

// An arrow becomes the plain key of its row; any other extended key stays
// two characters long and matches nothing.
std::string plainKey(const std::string& key) {
  if (key.size() == 2 && key[0] == '\0') {
    switch (static_cast<unsigned char>(key[1])) {
      case 72:
        return "\r";
      case 80:
        return "/";
      case 75:
        return ";";
      case 77:
        return "'";
      default:
        break;
    }
  }
  return key;
}

}  // namespace

void askDirection(Game& g, int& x, int& y, std::string& directionKey) {
  g.con.print("DIRECTION - ", End::Stay);
  const std::string key = plainKey(g.con.waitKey());
  for (const DirectionRow& row : kDirections) {
    if (key == row.key) {
      g.con.print(row.word, End::Line);
      x += row.dx;
      y += row.dy;
      directionKey = row.key;
      return;
    }
  }
  g.con.print("WHAT?", End::Line);
  errorTone(g);
  directionKey = "ERROR";
}

}  // namespace vemar
