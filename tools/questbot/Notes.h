#pragma once
// The player's notes: the maps of every place as the compiled place files
// draw them (the townsfolk lifted off the squares they start on, for they
// walk away), each town's counters, prices and speakers from its town file,
// and what the walkthrough tells of the kingdom.

#include <array>
#include <string>
#include <vector>

#include "core/Places.h"

namespace vemar::bot {

struct Square {
  int x = 0;
  int y = 0;
  bool operator==(const Square&) const = default;
  bool operator<(const Square& o) const { return y != o.y ? y < o.y : x < o.x; }
};

// The four directions in the order of the facings: north, south, east, west.
inline constexpr int kDx[4] = {0, 0, 1, -1};
inline constexpr int kDy[4] = {-1, 1, 0, 0};
inline const char* const kArrow[4] = {"<Up>", "<Down>", "<Right>", "<Left>"};
inline const char* const kWord[4] = {"North", "South", "East", "West"};

struct PlaceNotes {
  int place = 0;
  int width = 100;
  int rows = 100;
  int levels = 1;
  std::vector<std::string> cells;  // one map per level
  bool town = false;               // a town or castle, with a town file
  TownFile file;
  int west = -1, east = -1, north = -1, south = -1;  // the edges that lead out

  int at(int level, int x, int y) const;
  bool onEdge(int x, int y) const { return x == west || x == east || y == north || y == south; }
  Square square(int entry) const {  // PlaceData entry, entry + 1 as a square
    return {file.placeData[static_cast<std::size_t>(entry)],
            file.placeData[static_cast<std::size_t>(entry + 1)]};
  }
  int data(int entry) const { return file.placeData[static_cast<std::size_t>(entry)]; }
};

class Notes {
 public:
  // Reads every place file of the game folder.
  bool load(const std::string& folder, std::string& error);
  const PlaceNotes& place(int place) const;
  // The squares of `tile` on a level.
  std::vector<Square> find(int place, int level, int tile) const;

 private:
  std::array<PlaceNotes, 18> places_;  // -1..16
};

}  // namespace vemar::bot
