/*
 * Loads and queries the map of each place from -1 to 16. Every image must have exactly kMapBytes
 * bytes. Places above 10 are cut into ten 40×20 levels. Towns from 1 to 10, other than the siege
 * castle, also parse a town file for their exit edges and clear the start squares of the
 * inhabitants. `at` wraps coordinates on the 100×100 maps and returns 23 off a dungeon level.
 */
#include "tools/questbot/Notes.h"

#include "core/console/Files.h"

namespace vemar::bot {

int PlaceNotes::at(int level, int x, int y) const {
  if (place <= 10) {
    // Wrapping keeps negative coordinates in range: x = -1 becomes 99.
    x = (x % 100 + 100) % 100;
    y = (y % 100 + 100) % 100;
  } else if (x < 0 || y < 0 || x >= width || y >= rows) {
    return 23;
  }
  // The level is clamped, so a single-level place ignores it.
  const std::string& map = cells[static_cast<std::size_t>(std::clamp(level, 1, levels) - 1)];
  return static_cast<unsigned char>(map[static_cast<std::size_t>(y * width + x)]);
}

bool Notes::load(const std::string& folder, std::string& error) {
  for (int p = -1; p <= 16; ++p) {
    PlaceNotes& n = places_[static_cast<std::size_t>(p + 1)];
    n.place = p;
    const std::string name = folder + "/" + placeFileName(p, ".dat");
    const auto image = readWholeFile(name);
    // Any missing or wrongly sized file stops the load, and `error` names that file.
    if (!image || image->size() != static_cast<std::size_t>(kMapBytes)) {
      error = name + ": missing or not " + std::to_string(kMapBytes) + " bytes";
      return false;
    }
    if (p > 10) {
      n.width = 40;
      n.rows = 20;
      n.levels = 10;
      for (int level = 0; level < 10; ++level)
        n.cells.push_back(image->substr(static_cast<std::size_t>(level * 800), 800));
      continue;
    }
    n.cells.push_back(*image);
    if (p == kSiegeCastle) {
      n.west = 0, n.east = 99, n.north = 0, n.south = 99;
      continue;
    }
    // Places below 1 keep the default edges of -1.
    if (p < 1) continue;
    n.town = true;
    const std::string citName = folder + "/" + placeFileName(p, ".cit");
    const auto cit = readWholeFile(citName);
    std::string why;
    if (!cit || !parseTownFile(unscrambleCit(*cit), n.file, why)) {
      error = citName + ": " + (cit ? why : "missing");
      return false;
    }
    // The first four place-data entries give the west, east, north and south exits.
    n.west = n.data(0), n.east = n.data(1), n.north = n.data(2), n.south = n.data(3);
    // The townsfolk walk away from where they start.
    for (const MonsterSlot& s : n.file.inhabitants) {
      // Inhabitants placed outside 0..99 are left out.
      if (s.x < 0 || s.x > 99 || s.y < 0 || s.y > 99) continue;
      n.cells[0][static_cast<std::size_t>(s.y * 100 + s.x)] = static_cast<char>(s.underTile);
    }
  }
  return true;
}

const PlaceNotes& Notes::place(int place) const {
  // Out-of-range numbers give the entry for -1 or 16.
  return places_[static_cast<std::size_t>(std::clamp(place, -1, 16) + 1)];
}

std::vector<Square> Notes::find(int place, int level, int tile) const {
  const PlaceNotes& n = this->place(place);
  std::vector<Square> found;
  for (int y = 0; y < n.rows; ++y)
    for (int x = 0; x < n.width; ++x)
      if (n.at(level, x, y) == tile) found.push_back({x, y});
  return found;
}

}  // namespace vemar::bot
