// The dungeons and the spirit world: closed level borders and only tiles
// that belong below ground, ladders that meet on the level above or below,
// every level and every fountain, altar, chest, ladder and exit reached from
// the arrival, enough Ground for monsters, one letter sign per dungeon
// (together they spell EMETH), and one dungeon whose altars reach Wisdom.
// The spirit world has one level, no way out and Emara's resting place.
#include <deque>
#include <string>
#include <vector>

#include "tools/content_check.h"
#include "tools/content_check_internal.h"

namespace vemar {

using namespace checker;

namespace {

// A MapBuffer holds up to ten levels of 800 bytes one after another, level 1 first, which uses its
// first 8000 bytes.
constexpr int kLevelCols = 40;  // a dungeon level: 40 x 20
constexpr int kLevelRows = 20;
constexpr int kLevelBytes = kLevelCols * kLevelRows;
constexpr int kMostLevels = 10;

bool isLetter(int t) { return t >= kLetterA && t <= kLetterZ; }
// Assumes the letter codes run A..Z contiguously. For example, kLetterA + 4 gives 'E'.
char letterOf(int t) { return static_cast<char>('A' + (t - kLetterA)); }

// Who may walk where below ground: everything of codes 0..9 but water.
bool walksBelow(int t) {
  return (t >= kPlainFountain && t <= kHealingFountain) || (t >= kFoulFountain && t <= kLadderDown);
}

// Levels count from 1 and nothing is bounds-checked. For example, level 2, (5, 3) is byte 800 + 3
// * 40 + 5 = 925.
int levelCell(const MapBuffer& image, int level, int x, int y) {
  return image[static_cast<std::size_t>((level - 1) * kLevelBytes + y * kLevelCols + x)];
}

// A level that is all kWall counts as not drawn.
bool levelInUse(const MapBuffer& image, int level) {
  for (int i = 0; i < kLevelBytes; ++i) {
    if (image[static_cast<std::size_t>((level - 1) * kLevelBytes + i)] != kWall) return true;
  }
  return false;
}

bool onBorder(int x, int y) {
  return x == 0 || y == 0 || x == kLevelCols - 1 || y == kLevelRows - 1;
}

// The squares of every level reached from the arrival, walking and climbing.
struct DungeonReach {
  // One byte per square in the same layout as the image, nonzero once reached.
  std::vector<char> seen = std::vector<char>(kMostLevels * kLevelBytes, 0);
  // Squares off the level count as unreached, so beside() can probe the neighbours of a border
  // square safely.
  bool at(int level, int x, int y) const {
    if (x < 0 || y < 0 || x >= kLevelCols || y >= kLevelRows) return false;
    return seen[static_cast<std::size_t>((level - 1) * kLevelBytes + y * kLevelCols + x)] != 0;
  }
  bool beside(int level, int x, int y) const {
    return at(level, x + 1, y) || at(level, x - 1, y) || at(level, x, y + 1) || at(level, x, y - 1);
  }
};

// A breadth-first walk. enter() marks a square before queuing it, so each square is queued once at
// most. The arrival is entered whatever its tile.
DungeonReach reachDungeon(const MapBuffer& image, int ax, int ay) {
  DungeonReach r;
  struct Spot {
    int level, x, y;
  };
  std::deque<Spot> queue;
  auto enter = [&](int level, int x, int y) {
    char& m = r.seen[static_cast<std::size_t>((level - 1) * kLevelBytes + y * kLevelCols + x)];
    if (m) return;
    m = 1;
    queue.push_back({level, x, y});
  };
  enter(1, ax, ay);
  static constexpr int dx[4] = {1, -1, 0, 0};
  static constexpr int dy[4] = {0, 0, 1, -1};
  while (!queue.empty()) {
    const Spot s = queue.front();
    queue.pop_front();
    const int here = levelCell(image, s.level, s.x, s.y);
    // A ladder keeps the square and changes the level, whatever lies there.
    if (here == kLadderDown && s.level < kMostLevels) enter(s.level + 1, s.x, s.y);
    if (here == kLadderUp && s.level > 1) enter(s.level - 1, s.x, s.y);
    for (int d = 0; d < 4; ++d) {
      const int nx = s.x + dx[d], ny = s.y + dy[d];
      if (nx < 0 || ny < 0 || nx >= kLevelCols || ny >= kLevelRows) continue;
      // Only the target square must be walkable; the square stepped from is not tested again.
      if (walksBelow(levelCell(image, s.level, nx, ny))) enter(s.level, nx, ny);
    }
  }
  return r;
}

// The letter each dungeon shows: read in the order of the dispelling clue,
// "Kehol, Fire, Mysti, Deceit, and Water", they spell EMETH.
char dungeonLetter(int place) {
  // Places that are not dungeons get 0, which no letter equals.
  switch (place) {
    case kDungeonMysti:
    case kDungeonKehol:
      return 'E';
    case kDungeonOfFire:
      return 'M';
    case kDungeonDeceit:
      return 'T';
    case kDungeonOfWater:
      return 'H';
    default:
      return 0;
  }
}

std::string levelTileFault(int t) {
  if (t == kClosedDoor || t == kLockedDoor) {
    return "a door has no place below ground (the door commands address the map as 100 wide)";
  }
  return "TileCode " + std::to_string(t) + " has no place below ground";
}

// Allows every code from kPlainFountain through kLadderDown (water included), wall, blank and
// letter signs.
bool allowedBelow(int t) {
  return (t >= kPlainFountain && t <= kLadderDown) || t == kWall || t == kBlank || isLetter(t);
}

// The walls, borders and tiles every level above 10 shares; returns the number of levels in use.
int checkLevels(int place, const MapBuffer& image, ContentFaults& faults) {
  // Holds the highest drawn level, not a count: with levels 1, 2 and 4 drawn it returns 4. Undrawn
  // levels are skipped entirely.
  int last = 0;
  for (int level = 1; level <= kMostLevels; ++level) {
    if (!levelInUse(image, level)) continue;
    last = level;
    for (int y = 0; y < kLevelRows; ++y) {
      for (int x = 0; x < kLevelCols; ++x) {
        const int t = levelCell(image, level, x, y);
        if (!allowedBelow(t)) faults.push_back(atLevel(place, level, x, y) + levelTileFault(t));
        // Any walkable border square is reported, whatever its tile.
        if (onBorder(x, y) && walksBelow(t)) {
          faults.push_back(
              atLevel(place, level, x, y) +
              "the border of a level must be closed (one step more wraps into another row)");
        }
      }
    }
  }
  return last;
}

}  // namespace

void checkDungeon(int place, const MapBuffer& image, ContentFaults& faults) {
  const int levels = checkLevels(place, image, faults);
  // No level has a single square that is not wall.
  if (levels == 0) {
    faults.push_back(atPlace(place) + "the dungeon has no level");
    return;
  }
  const DungeonStart& start = dungeonStart(place);
  // The arrival comes from dungeonStart and must be the exit on level 1. The walk below starts
  // from it anyway.
  if (levelCell(image, 1, start.x, start.y) != kExit) {
    faults.push_back(atLevel(place, 1, start.x, start.y) +
                     "the arrival must be the exit, but it is TileCode " +
                     std::to_string(levelCell(image, 1, start.x, start.y)));
  }
  const DungeonReach reach = reachDungeon(image, start.x, start.y);

  int letters = 0, chests = 0, water = 0;
  // Indexed plain, healing, foul, and set only for fountains that are reached.
  bool fountainKinds[3] = {false, false, false};
  for (int level = 1; level <= kMostLevels; ++level) {
    if (!levelInUse(image, level)) continue;
    bool anyReached = false;
    int walkable = 0, ground = 0;
    for (int y = 0; y < kLevelRows; ++y) {
      for (int x = 0; x < kLevelCols; ++x) {
        const int t = levelCell(image, level, x, y);
        const bool here = reach.at(level, x, y);
        anyReached = anyReached || here;
        auto fault = [&](const std::string& what) {
          faults.push_back(atLevel(place, level, x, y) + what);
        };
        if (walksBelow(t)) ++walkable;
        if (t == kGround) ++ground;
        // Ladders must come in pairs on the same square, because reachDungeon moves between levels
        // without looking at the square it lands on.
        if (t == kLadderDown) {
          if (level == kMostLevels) {
            fault("a ladder down on level 10 leads below the last level");
          } else if (levelCell(image, level + 1, x, y) != kLadderUp) {
            fault("the ladder down has no ladder up on the same square of level " +
                  std::to_string(level + 1));
          }
        }
        if (t == kLadderUp) {
          if (level == 1) {
            fault("a ladder up on level 1 leads above the first level");
          } else if (levelCell(image, level - 1, x, y) != kLadderDown) {
            fault("the ladder up has no ladder down on the same square of level " +
                  std::to_string(level - 1));
          }
        }
        if (t == kAltar && level != 3 && level != 5 && level != 7 && level != 9) {
          fault("an altar stands on level " + std::to_string(level) +
                "; only levels 3, 5, 7 and 9 have an attribute to raise");
        }
        const bool thing = t == kAltar || t == kChest || t == kPlainFountain ||
                           t == kHealingFountain || t == kFoulFountain || t == kLadderDown ||
                           t == kLadderUp || t == kExit;
        if (thing && !here) {
          // Indexed directly by tile code, so it relies on these tiles having codes 0..9 in this
          // order. The empty entries are codes that are never looked up here.
          static const char* names[10] = {"fountain",         "altar",      "chest",         "",
                                          "healing fountain", "",           "foul fountain", "exit",
                                          "ladder up",        "ladder down"};
          fault("the " + std::string(names[t]) + " cannot be reached from the arrival");
        }
        // Chests and fountains count only when reached; water counts anywhere on any drawn level.
        if (here && t == kChest) ++chests;
        if (here && t == kPlainFountain) fountainKinds[0] = true;
        if (here && t == kHealingFountain) fountainKinds[1] = true;
        if (here && t == kFoulFountain) fountainKinds[2] = true;
        if (t == kWater) ++water;
        // A letter counts toward the total even when it is the wrong one. A right letter is only
        // seen from a reached neighbour, since letters are not walkable.
        if (isLetter(t)) {
          ++letters;
          if (letterOf(t) != dungeonLetter(place)) {
            fault(std::string("the letter ") + letterOf(t) +
                  " stands here, but this dungeon's letter is " + dungeonLetter(place) +
                  " (Kehol, Fire, Mysti, Deceit and Water spell EMETH)");
          } else if (!reach.beside(level, x, y)) {
            fault(std::string("the letter ") + letterOf(t) +
                  " cannot be seen: no square beside it is reached");
          }
        }
      }
    }
    if (!anyReached) {
      faults.push_back(atPlace(place) + "level " + std::to_string(level) +
                       " cannot be reached from the arrival");
    }
    // At least half the open squares must be Ground. For example, 30 Ground of 70 open gives 60 <
    // 70, a fault, while 35 of 70 passes.
    if (ground * 2 < walkable) {
      faults.push_back(atPlace(place) + "level " + std::to_string(level) +
                       " has too little Ground (" + std::to_string(ground) + " of " +
                       std::to_string(walkable) + " open squares); monsters appear only on Ground");
    }
  }
  if (letters != 1) {
    faults.push_back(atPlace(place) + "the dungeon must show exactly one letter sign (" +
                     std::string(1, dungeonLetter(place)) + "), it shows " +
                     std::to_string(letters));
  }
  if (chests == 0) faults.push_back(atPlace(place) + "the dungeon has no chest within reach");
  if (water == 0) faults.push_back(atPlace(place) + "the dungeon has no water");
  static const char* kinds[3] = {"plain", "healing", "foul"};
  for (int i = 0; i < 3; ++i) {
    if (!fountainKinds[i])
      faults.push_back(atPlace(place) + "the dungeon has no " + kinds[i] +
                       " fountain within reach");
  }
}

// Runs the shared tile and border checks first, then allows only level 1 to be drawn.
void checkSpiritWorld(const MapBuffer& image, ContentFaults& faults) {
  checkLevels(kSpiritWorld, image, faults);
  for (int level = 2; level <= kMostLevels; ++level) {
    if (levelInUse(image, level)) {
      faults.push_back(atPlace(kSpiritWorld) + "the spirit world has one level, but level " +
                       std::to_string(level) + " is drawn");
    }
  }
  for (int y = 0; y < kLevelRows; ++y) {
    for (int x = 0; x < kLevelCols; ++x) {
      const int t = levelCell(image, 1, x, y);
      if (t == kAltar || t == kExit || t == kLadderUp || t == kLadderDown) {
        // Also indexed by tile code, like names in checkDungeon.
        static const char* why[] = {
            "an altar (level 1 has no attribute)",        "",         "",        "", "", "", "",
            "an exit (the dead leave only by ANASTASIS)", "a ladder", "a ladder"};
        faults.push_back(atLevel(kSpiritWorld, 1, x, y) + "the spirit world has no place for " +
                         why[t]);
      }
    }
  }
  const DungeonStart& start = dungeonStart(kSpiritWorld);
  // Here the arrival need only be walkable. When it is not, the rest is skipped, because nothing
  // can be walked from it.
  if (!walksBelow(levelCell(image, 1, start.x, start.y))) {
    faults.push_back(atLevel(kSpiritWorld, 1, start.x, start.y) + "the arrival must be walkable");
    return;
  }
  // The arrival is no exit here: walk from it as from any square.
  const DungeonReach reach = reachDungeon(image, start.x, start.y);
  // Square (13, 5) of level 1 must be both walkable and reached.
  if (!walksBelow(levelCell(image, 1, 13, 5)) || !reach.at(1, 13, 5)) {
    faults.push_back(atLevel(kSpiritWorld, 1, 13, 5) +
                     "Emara's resting place cannot be walked to from the arrival");
  }
}

// Stops at the first present dungeon where each of levels 3, 5, 7 and 9 has a reached altar.
// Absent dungeons are skipped, so when none are present one fault is reported, with no place
// prefix.
void checkAltarOfWisdom(const GameContent& content, ContentFaults& faults) {
  for (int place = kFirstDungeon; place <= kLastDungeon; ++place) {
    const MapBuffer* image = content.map(place);
    if (image == nullptr) continue;
    const DungeonStart& start = dungeonStart(place);
    const DungeonReach reach = reachDungeon(*image, start.x, start.y);
    bool all = true;
    for (const int level : {3, 5, 7, 9}) {
      bool altar = false;
      for (int y = 0; y < kLevelRows; ++y) {
        for (int x = 0; x < kLevelCols; ++x) {
          altar = altar || (levelCell(*image, level, x, y) == kAltar && reach.at(level, x, y));
        }
      }
      all = all && altar;
    }
    if (all) return;
  }
  faults.push_back(
      "dungeons: none has reachable altars on levels 3, 5, 7 and 9; the altar of Wisdom must be "
      "reached");
}

}  // namespace vemar
