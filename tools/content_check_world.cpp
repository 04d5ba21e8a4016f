// The world map: every entrance where its place expects it and nothing that
// looks like one elsewhere, the squares the spells lean on, the walled yard
// of MAVETH, every place reachable on foot or by a shipwright's frigate (the
// dungeon of Water only through the passage BADAL opens), and the frigates
// lying on water beside land that can be walked to.
#include <string>

#include "tools/content_check.h"
#include "tools/content_check_internal.h"
#include "tools/content_check_town.h"

namespace vemar {

using namespace checker;

namespace {

constexpr Square kStart{0, 2};
constexpr Square kDagAcronSquare{23, 43};
constexpr Square kAnastasisSquare{19, 42};
constexpr Square kYashabSquare{19, 40};
constexpr Square kMavethSquare{18, 38};
constexpr Square kPassage{82, 61};
constexpr int kWaterDungeon = 15;

int entranceTile(int place) {
  if (place <= 2) return kCastle;
  if (place <= 7) return kTown;
  if (place <= 10) return kVillage;
  return kDungeonGate;
}

struct WorldReach {
  Marks foot;
  bool frigateUsed = false;
};

// Everything the adventurer can reach from the start: on foot, over the
// yard's wall with YASHAB once (19, 42) is reached, and, when `sail` is set,
// by a frigate bought from a shipwright whose town has been reached.
WorldReach reachWorld(const GameContent& content, MapBuffer world, bool passageOpen, bool sail) {
  // Opening the passage is modelled by turning its square to grass before any spread, so every
  // later spread can cross it.
  if (passageOpen) world[static_cast<std::size_t>(index100(kPassage.x, kPassage.y))] = kGrass;
  // foot holds every square reached on foot, including land reached after sailing; it starts empty
  // and fills only through spread.
  WorldReach r;
  r.foot.assign(kSide * kSide, 0);
  auto onFoot = [&](int x, int y) {
    return walksOnSurface(kWorldMap, cell(world, x, y)) ? Step::Open : Step::Blocked;
  };
  // The first spread is a plain walk from the start; the loop below adds the YASHAB leap and the
  // sea crossings.
  spread(r.foot, {kStart}, onFoot);
  Marks sea(kSide * kSide, 0);
  // Each pass may open new land. New land can reach another shipwright's town or the ANASTASIS
  // square, so passes repeat until one adds nothing. The loop ends because a pass sets changed
  // only after marking squares that were unmarked before.
  for (bool changed = true; changed;) {
    changed = false;
    // The leap is taken only once: after (19, 40) is marked, this test fails. A leap onto
    // unwalkable ground is not taken.
    if (marked(r.foot, kAnastasisSquare.x, kAnastasisSquare.y) &&
        !marked(r.foot, kYashabSquare.x, kYashabSquare.y) &&
        walksOnSurface(kWorldMap, cell(world, kYashabSquare.x, kYashabSquare.y))) {
      spread(r.foot, {kYashabSquare}, onFoot);
      changed = true;
    }
    // Without sailing, only the leap can change anything. With changed set, the loop runs once
    // more and then ends.
    if (!sail) continue;
    std::vector<Square> launches;
    // Only places 1 to 10 are towns, villages or castles, so only they are asked for a shipwright.
    // The frigate's square is read from its PlaceData entries 50 and 51.
    for (int p = 1; p <= 10; ++p) {
      const TownFile* t = content.town(p);
      if (t == nullptr || !hasShipwright(*t)) continue;
      if (!marked(r.foot, PlaceTable[p].x, PlaceTable[p].y)) continue;
      const int fx = t->placeData[50], fy = t->placeData[51];
      // A frigate already lying in sailed water is skipped, so the same sea is never launched
      // twice and the loop can settle.
      if (!inside(fx, fy) || cell(world, fx, fy) != kWater || marked(sea, fx, fy)) continue;
      // The frigate must touch land already walked to, or it cannot be boarded.
      if (!besideMarked(r.foot, fx, fy)) continue;
      launches.push_back({fx, fy});
    }
    if (launches.empty()) continue;
    // The sea spreads over connected water only; land blocks it.
    spread(sea, launches,
           [&](int x, int y) { return cell(world, x, y) == kWater ? Step::Open : Step::Blocked; });
    std::vector<Square> landings;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        // A landing is unreached walkable land touching sailed water. Neighbours wrap across the
        // map's edges: at x = 0, the square at x = kSide - 1 is also checked.
        if (marked(r.foot, x, y) || !walksOnSurface(kWorldMap, cell(world, x, y))) continue;
        const bool shore =
            marked(sea, (x + 1) % kSide, y) || marked(sea, (x + kSide - 1) % kSide, y) ||
            marked(sea, x, (y + 1) % kSide) || marked(sea, x, (y + kSide - 1) % kSide);
        if (shore) landings.push_back({x, y});
      }
    }
    if (landings.empty()) continue;
    // All landings spread on foot together, and the next pass may find new shipwrights from there.
    spread(r.foot, landings, onFoot);
    r.frigateUsed = true;
    changed = true;
  }
  return r;
}

}  // namespace

void checkWorldMap(const GameContent& content, ContentFaults& faults) {
  const MapBuffer* w = content.map(kWorldMap);
  if (w == nullptr) {
    faults.push_back(atPlace(kWorldMap) + "the world map is missing");
    return;
  }
  const MapBuffer& world = *w;
  auto fault = [&](int x, int y, const std::string& what) {
    faults.push_back(at(kWorldMap, x, y) + what);
  };

  // The entrances, and nothing that looks like one elsewhere.
  for (int p = 1; p <= 15; ++p) {
    const int x = PlaceTable[p].x, y = PlaceTable[p].y, t = cell(world, x, y);
    if (t != entranceTile(p)) {
      fault(x, y,
            "the entrance of " + std::string(PlaceTable[p].name) + " is " + tileWord(t) + ", not " +
                tileWord(entranceTile(p)));
    }
  }
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int t = cell(world, x, y);
      const bool gate = t == kDungeonGate || t == kVillage || t == kTown || t == kCastle;
      bool listed = false;
      // A gate tile counts as listed when any of the 15 places has its entrance exactly there.
      for (int p = 1; p <= 15; ++p)
        listed = listed || (PlaceTable[p].x == x && PlaceTable[p].y == y);
      if (gate && !listed) fault(x, y, tileWord(t) + " stands where no place has its entrance");
      // These codes must not be painted into the map. The fault text gives the reason: the game
      // places figures and the frigate itself.
      if ((t >= 10 && t <= 22) || (t >= 24 && t <= 28) || t > kLastLetter) {
        fault(x, y,
              "TileCode " + std::to_string(t) +
                  " is drawn into the world map (figures and the frigate come from the game)");
      }
    }
  }

  // The squares the spells lean on.
  const struct {
    Square s;
    const char* what;
  } fixedSquares[] = {
      {kStart, "the start, where the adventurer first stands,"},
      {kDagAcronSquare, "the square of DAG ACRON beside Lost"},
      {kAnastasisSquare, "the square where ANASTASIS sets the adventurer down"},
      {kYashabSquare, "the square YASHAB lifts the adventurer to"},
      {kMavethSquare, "the square of MAVETH"},
  };
  for (const auto& f : fixedSquares) {
    if (!walksOnSurface(kWorldMap, cell(world, f.s.x, f.s.y))) {
      fault(f.s.x, f.s.y,
            std::string(f.what) + " must be walkable, but it is " +
                tileWord(cell(world, f.s.x, f.s.y)));
    }
  }
  // Places 9, 5 and 2 need at least 5 trees among their 8 neighbours, with wrapping at the edges.
  // If only 4 are trees, the fault reports "only 4".
  for (const int p : {9, 5, 2}) {
    const int x = PlaceTable[p].x, y = PlaceTable[p].y;
    int trees = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx || dy) && cell(world, (x + dx + kSide) % kSide, (y + dy + kSide) % kSide) == kTrees)
          ++trees;
      }
    }
    if (trees < 5) {
      fault(x, y,
            std::string(PlaceTable[p].name) + " must stand among trees (only " +
                std::to_string(trees) + " of its 8 neighbours are trees)");
    }
  }
  // The passage square must be unwalkable as stored, because only BADAL makes it passable.
  if (walksOnSurface(kWorldMap, cell(world, kPassage.x, kPassage.y))) {
    fault(kPassage.x, kPassage.y, "the passage BADAL opens must be closed before it is opened");
  }

  // The walled yard of MAVETH: not walked into, but crossed from where YASHAB lands.
  Marks walked(kSide * kSide, 0);
  spread(walked, {kStart}, [&](int x, int y) {
    return walksOnSurface(kWorldMap, cell(world, x, y)) ? Step::Open : Step::Blocked;
  });
  if (marked(walked, kYashabSquare.x, kYashabSquare.y) ||
      marked(walked, kMavethSquare.x, kMavethSquare.y)) {
    fault(kMavethSquare.x, kMavethSquare.y,
          "the yard of MAVETH can be walked into; only YASHAB's leap should reach it");
  }
  // Inside the yard, a walk from where YASHAB lands must reach MAVETH's square.
  Marks yard(kSide * kSide, 0);
  spread(yard, {kYashabSquare}, [&](int x, int y) {
    return walksOnSurface(kWorldMap, cell(world, x, y)) ? Step::Open : Step::Blocked;
  });
  if (!marked(yard, kMavethSquare.x, kMavethSquare.y)) {
    fault(kMavethSquare.x, kMavethSquare.y,
          "the square of MAVETH cannot be walked to from (19, 40), where YASHAB lands");
  }

  // Every entrance on foot, by frigate, or (the dungeon of Water) through the passage.
  const WorldReach closed = reachWorld(content, world, false, true);
  const WorldReach opened = reachWorld(content, world, true, true);
  const WorldReach walking = reachWorld(content, world, false, false);
  for (int p = 1; p <= 15; ++p) {
    const int x = PlaceTable[p].x, y = PlaceTable[p].y;
    if (p == kWaterDungeon) {
      if (marked(closed.foot, x, y))
        fault(x, y, "the dungeon of Water can be reached without BADAL opening (82, 61)");
      if (!marked(opened.foot, x, y))
        fault(x, y, "the dungeon of Water cannot be reached even with (82, 61) opened");
    } else if (!marked(closed.foot, x, y)) {
      fault(x, y,
            std::string(PlaceTable[p].name) +
                " cannot be reached on foot or by a shipwright's frigate from the start");
    }
  }
  if (!marked(closed.foot, kAnastasisSquare.x, kAnastasisSquare.y)) {
    fault(kAnastasisSquare.x, kAnastasisSquare.y,
          "the square where YASHAB is cast cannot be reached from the start");
  }
  // At least one place must be reachable only with a frigate: in the closed reach but not in the
  // walking reach.
  bool seaOnly = false;
  for (int p = 1; p <= 15; ++p) {
    const int x = PlaceTable[p].x, y = PlaceTable[p].y;
    seaOnly = seaOnly || (!marked(walking.foot, x, y) && marked(closed.foot, x, y));
  }
  if (!seaOnly)
    faults.push_back(atPlace(kWorldMap) +
                     "no place lies beyond the sea: the frigate is never needed");

  // The shipwrights' frigates lie on water that can be walked to.
  for (int p = 1; p <= 10; ++p) {
    const TownFile* t = content.town(p);
    if (t == nullptr || !hasShipwright(*t)) continue;
    const int fx = t->placeData[50], fy = t->placeData[51];
    const std::string who = std::string("the frigate of ") + PlaceTable[p].name + "'s shipwright";
    // A square off the map has no cell to name, so it is reported against the world map as a
    // whole.
    if (!inside(fx, fy)) {
      faults.push_back(atPlace(kWorldMap) + who + " lies at " + squareText(fx, fy) +
                       ", outside the world");
    } else if (cell(world, fx, fy) != kWater) {
      fault(fx, fy,
            who + " lies on " + tileWord(cell(world, fx, fy)) +
                ", not water (boarding writes water there)");
    } else if (!besideMarked(closed.foot, fx, fy)) {
      fault(fx, fy, who + " cannot be boarded: no land beside it can be walked to");
    }
  }
}

}  // namespace vemar
