#pragma once
// Replays of the quest: a journey types keys into the running game, headless,
// and finds its own way over the compiled maps. The townsfolk walk at random
// and monsters come and go, so a walk is typed a stretch at a time: when a
// step is blocked, the keys after it are taken back, a turn passes and the
// way is planned anew from where the adventurer really stands. The game is
// the same on every run with the same seed and keys, so every run replays
// the earlier stretches exactly.

#include <cstdlib>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/Game.h"
#include "tests/support/Scenario.h"
#include "tests/support/Text.h"

namespace vemar::test::quest {

struct Square {
  int x = 0;
  int y = 0;
  bool operator==(const Square&) const = default;
};

// The four directions in the order of the facings: north, south, east, west.
inline constexpr int kDx[4] = {0, 0, 1, -1};
inline constexpr int kDy[4] = {-1, 1, 0, 0};
inline const char* const kArrow[4] = {"<Up>", "<Down>", "<Right>", "<Left>"};
// The command prompt, a right-pointing triangle.
inline const std::string kPrompt = "\u25ba";

// The edges of a town or castle (PlaceData 0..3: west, east, north, south),
// from its source.
struct Edges {
  int west = -1, east = -1, north = -1, south = -1;
};

inline Edges townEdges(int place) {
  std::istringstream town(fileText(std::string(VEMAR_SOURCE_DIR) + "/data/towns/place" +
                                   std::to_string(place) + ".town"));
  std::string line;
  Edges e;
  while (std::getline(town, line)) {
    std::istringstream words(line);
    std::string word;
    if (words >> word && word == "edges") words >> e.west >> e.east >> e.north >> e.south;
  }
  return e;
}

// One place as the game loads it from its compiled file: the level of a
// dungeon, or the whole map, with every townsperson lifted off the square he
// starts on (he walks away; where he really stands comes from the game).
struct PlaceMap {
  int place = 0;
  int width = 100;
  int rows = 100;
  std::string cells;
  Edges edges;  // a town's or castle's: stepping on them leaves it

  bool onEdge(int x, int y) const {
    return x == edges.west || x == edges.east || y == edges.north || y == edges.south;
  }
  int at(int x, int y) const {
    return static_cast<unsigned char>(cells[static_cast<std::size_t>(y * width + x)]);
  }
  bool below() const { return place > 10; }
};

inline PlaceMap placeMap(int place, int level) {
  PlaceMap m;
  m.place = place;
  const std::string image =
      fileText(std::string(VEMAR_GAME_DIR) + "/place" + std::to_string(place) + ".dat");
  if (image.size() != static_cast<std::size_t>(kMapBytes)) return m;
  if (place > 10) {
    m.width = 40;
    m.rows = 20;
    m.cells = image.substr(static_cast<std::size_t>((level - 1) * 800), 800);
    return m;
  }
  m.cells = image;
  if (place == kSiegeCastle) m.edges = {0, 99, 0, 99};
  if (place >= 1) {
    m.edges = townEdges(place);
    std::istringstream town(fileText(std::string(VEMAR_SOURCE_DIR) + "/data/towns/place" +
                                     std::to_string(place) + ".town"));
    std::string line;
    while (std::getline(town, line)) {
      std::istringstream words(line);
      std::string word;
      int slot = 0, x = 0, y = 0, glyph = 0, hits = 0, under = 0;
      if (words >> word && word == "inhabitant" &&
          words >> slot >> x >> y >> glyph >> hits >> under && x >= 0 && x < 100 && y >= 0 &&
          y < 100) {
        m.cells[static_cast<std::size_t>(y * 100 + x)] = static_cast<char>(under);
      }
    }
  }
  return m;
}

// The squares of `tile` on a level of a compiled place.
inline std::vector<Square> squaresOf(int place, int level, int tile) {
  const PlaceMap m = placeMap(place, level);
  std::vector<Square> found;
  for (int y = 0; y < m.rows && !m.cells.empty(); ++y) {
    for (int x = 0; x < m.width; ++x) {
      if (m.at(x, y) == tile) found.push_back({x, y});
    }
  }
  return found;
}

// Where the game left the adventurer when its keys ran out.
struct Where {
  int place = 0;
  Square at;
  int facing = 0;
  int level = 1;
  bool aboard = false;
  bool fordDry = false;            // BADAL has opened (82, 61)
  Square frigate{-1, -1};          // where the frigate lies, when it waits on the world map
  std::map<int, Square> monsters;  // used MonsterTable slots
};

inline int number(const std::map<std::string, std::string>& state, const std::string& name) {
  const auto it = state.find(name);
  return it == state.end() ? 0 : std::atoi(it->second.c_str());
}

inline Where whereFrom(const std::map<std::string, std::string>& state) {
  Where w;
  w.place = number(state, "currentPlace");
  w.at = {number(state, "posX"), number(state, "posY")};
  w.facing = number(state, "facingOrLight");
  w.level = number(state, "dungeonLevel");
  w.aboard = number(state, "frigateX") == 255;
  w.fordDry = number(state, "passageOpened") == 1;
  if (number(state, "frigateTenure") != 0 && !w.aboard && number(state, "frigateX") >= 0) {
    w.frigate = {number(state, "frigateX"), number(state, "frigateY")};
  }
  for (const auto& [name, value] : state) {
    if (name.rfind("monster ", 0) != 0) continue;
    std::istringstream columns(value);
    Square s;
    columns >> s.x >> s.y;
    w.monsters[std::atoi(name.c_str() + 8)] = s;
  }
  return w;
}

class Journey {
 public:
  // The adventurer of `persona` sets out from the world map.
  Journey(std::string persona, unsigned seed = 1) : persona_(std::move(persona)), seed_(seed) {}

  Scenario s;
  std::string keys;
  // Typed when the way is blocked by someone standing in it; below ground
  // and in the open a sweeping word clears monsters away for good.
  std::string whenBlocked = " ";

  void type(const std::string& more) { keys += more; }

  // Runs the game on the keys typed so far; its transcript and state are in `s`.
  Scenario& play() {
    s.write("persona.dat", persona_);
    s.write("link.dat", " 1 \r\n");
    s.run("VEMARCNJ", keys, seed_);
    return s;
  }

  Where where() {
    play();
    return whereFrom(s.state);
  }

  // Walks onto `goal` in the current place; also done when the walk leaves
  // the place (a town's edge). False when no way is found.
  bool walkTo(Square goal) {
    return go([goal](const Where&) { return std::vector<Square>{goal}; }, false).ok;
  }

  // Walks out of the town or castle over the nearest of its edges: the
  // columns `west` and `east` and the rows `north` and `south`.
  bool walkOut(Edges e) {
    return go(
               [e](const Where&) {
                 std::vector<Square> edge;
                 for (int i = 0; i < 100; ++i) {
                   for (const Square s : {Square{e.west, i}, Square{e.east, i}, Square{i, e.north},
                                          Square{i, e.south}}) {
                     edge.push_back(s);
                   }
                 }
                 return edge;
               },
               false)
        .ok;
  }

  // Walks beside `goal` and returns the arrow key that faces it ("" when no
  // way is found).
  std::string walkBeside(Square goal) {
    return go([goal](const Where&) { return std::vector<Square>{goal}; }, true).face;
  }

  // Walks beside the townsperson of MonsterTable row `row`, wherever he walks.
  std::string walkBesideInhabitant(int row) {
    return go(
               [row](const Where& w) {
                 const auto it = w.monsters.find(row);
                 return it == w.monsters.end() ? std::vector<Square>{}
                                               : std::vector<Square>{it->second};
               },
               true)
        .face;
  }

  // T towards `face`, then each word and Enter, then an empty line ends the talk.
  void talk(const std::string& face, const std::vector<std::string>& words) {
    keys += "T" + face;
    for (const auto& w : words) keys += w + "<Enter>";
    keys += "<Enter>";
  }

 private:
  struct Outcome {
    bool ok = false;
    std::string face;
  };

  template <typename Goal>
  Outcome go(Goal goalOf, bool beside) {
    int startPlace = -9999;
    for (int attempt = 0; attempt < 60; ++attempt) {
      const Where w = where();
      if (startPlace == -9999) startPlace = w.place;
      if (w.place != startPlace) return {true, ""};
      const std::vector<Square> goals = goalOf(w);
      if (goals.empty()) return {};
      PlaceMap m = placeMap(w.place, w.level);
      if (m.cells.empty()) return {};
      if (w.place == 0) {
        // The world map as the game draws it: the ford and the frigate.
        if (w.fordDry) m.cells[61 * 100 + 82] = 3;
        if (w.frigate.x >= 0 && w.frigate.x < 100 && w.frigate.y >= 0 && w.frigate.y < 100) {
          m.cells[static_cast<std::size_t>(w.frigate.y * 100 + w.frigate.x)] = 28;
        }
      }
      const int face = besideFacing(m, w.at, goals);
      if (beside ? face >= 0 : isGoal(w.at, goals)) return {true, beside ? kArrow[face] : ""};

      std::vector<std::string> steps;
      if (!plan(m, w, goals, beside, steps)) {
        keys += whenBlocked;
        continue;
      }
      // The run ended waiting at a prompt; what follows it is new.
      const std::size_t prompt = s.transcript.rfind(kPrompt);
      const std::size_t before = prompt == std::string::npos ? 0 : prompt + kPrompt.size();
      std::string stretch;
      for (const auto& step : steps) stretch += step;
      const std::string kept = keys;
      keys += stretch;
      play();
      const std::size_t blocked = s.transcript.find("- BLOCKED -", before);
      if (blocked == std::string::npos) continue;  // the next pass finds him arrived, or goes on
      // Each command starts with its prompt: count the commands carried out
      // before the blocked one and keep only the whole steps before it.
      int commands = occurrences(s.transcript.substr(before, blocked - before), kPrompt);
      keys = kept;
      for (const auto& step : steps) {
        const int here = occurrences(
            step, "<");  // every arrow is a command but the door's direction, O and J are
        if (commands < here) break;
        commands -= here;
        keys += step;
      }
      keys += whenBlocked;
    }
    return {};
  }

  static bool isGoal(Square s, const std::vector<Square>& goals) {
    for (const Square g : goals) {
      if (g == s) return true;
    }
    return false;
  }

  // The facing (0..3) from `from` to one of the goals next to it, or -1.
  static int besideFacing(const PlaceMap& m, Square from, const std::vector<Square>& goals) {
    for (int d = 0; d < 4; ++d) {
      int x = from.x + kDx[d], y = from.y + kDy[d];
      if (!m.below()) x = (x + 100) % 100, y = (y + 100) % 100;
      if (isGoal({x, y}, goals)) return d;
    }
    return -1;
  }

  bool walkable(const PlaceMap& m, const Where& w, int t) const {
    if (w.aboard) return t == 5;
    if (t == 15 || t == 16) return true;  // doors are opened on the way
    if (m.below()) return t <= 4 || (t >= 6 && t <= 9);
    if (t <= 3 || (t >= 6 && t <= 9)) return true;
    if (t == 5) return m.place == 2 || m.place == -1;
    return t == 28 && m.place == 0;
  }

  // The shortest way as one key string per step: a turn first below ground,
  // a door opened (O) or jimmied (J) before it is walked through.
  bool plan(const PlaceMap& m, const Where& w, const std::vector<Square>& goals, bool beside,
            std::vector<std::string>& steps) const {
    const int width = m.width, rows = m.rows;
    auto index = [width](Square s) { return static_cast<std::size_t>(s.y * width + s.x); };
    std::vector<int> came(static_cast<std::size_t>(width * rows), -1);
    std::vector<bool> stand(came.size(), false);
    for (const auto& [slot, at] : w.monsters) {
      // Only those close by are in the way; the others will have walked on.
      const int near = std::abs(at.x - w.at.x) + std::abs(at.y - w.at.y);
      if (near <= 3 && at.x >= 0 && at.x < width && at.y >= 0 && at.y < rows)
        stand[index(at)] = true;
    }
    std::deque<Square> queue{w.at};
    came[index(w.at)] = 4;
    Square end{-1, -1};
    while (!queue.empty()) {
      const Square here = queue.front();
      queue.pop_front();
      if (beside ? besideFacing(m, here, goals) >= 0 : isGoal(here, goals)) {
        end = here;
        break;
      }
      for (int d = 0; d < 4; ++d) {
        Square next{here.x + kDx[d], here.y + kDy[d]};
        if (m.below()) {
          if (next.x < 0 || next.y < 0 || next.x >= width || next.y >= rows) continue;
        } else {
          next = {(next.x + 100) % 100, (next.y + 100) % 100};
        }
        if (came[index(next)] != -1 || stand[index(next)] || (beside && isGoal(next, goals)))
          continue;
        if (!walkable(m, w, m.at(next.x, next.y))) continue;
        if (m.onEdge(next.x, next.y) && !(!beside && isGoal(next, goals)))
          continue;  // he would leave
        came[index(next)] = d;
        queue.push_back(next);
      }
    }
    if (end.x < 0) return false;
    std::vector<int> dirs;
    for (Square at = end; !(at == w.at);) {
      const int d = came[index(at)];
      dirs.push_back(d);
      at = {at.x - kDx[d], at.y - kDy[d]};
      if (!m.below()) at = {(at.x + 100) % 100, (at.y + 100) % 100};
    }
    int facing = w.facing;
    Square at = w.at;
    steps.clear();
    for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
      const int d = *it;
      std::string step;
      if (m.below() && d != facing) step += kArrow[d];
      facing = d;
      at = {at.x + kDx[d], at.y + kDy[d]};
      if (!m.below()) at = {(at.x + 100) % 100, (at.y + 100) % 100};
      const int t = m.at(at.x, at.y);
      if (t == 15) step += std::string("O") + kArrow[d];
      if (t == 16) step += std::string("J") + kArrow[d];
      step += kArrow[d];
      steps.push_back(step);
    }
    return true;
  }

  std::string persona_;
  unsigned seed_;
};

}  // namespace vemar::test::quest
