#include "core/Game.h"
#include "core/Places.h"
#include "core/Tones.h"
#include "core/View.h"
#include "world/World.h"

namespace vemar {

namespace {

struct Heading {
  Direction direction;
  const char* word;      // printed for a step or a sail
  const char* faceWord;  // printed for a turn below ground
  int facing;            // 0 north, 1 south, 2 east, 3 west
  int dx, dy;
};

constexpr Heading kHeadings[] = {
    {Direction::North, "North", "Face north", 0, 0, -1},
    {Direction::South, "South", "Face south", 1, 0, 1},
    {Direction::East, "East", "Face east", 2, 1, 0},
    {Direction::West, "West", "Face west", 3, -1, 0},
};

const Heading* headingOf(Direction direction) {
  for (const Heading& h : kHeadings) {
    if (direction == h.direction) return &h;
  }
  return nullptr;
}

// The map is round: one step past column 99 is column 0, and so on.
int wrapped(int v) {
  if (v < 0) return v + 100;
  if (v > 99) return v - 100;
  return v;
}

bool aboard(const Game& g) { return g.stat(frigateX) == kAboard; }

// Who may enter a square of TileCode t, on foot or aboard.
bool mayEnter(const Game& g, int t) {
  const int place = g.currentPlace;
  if (aboard(g)) return t == kWater;  // the frigate sails on water only
  // Trees, entrances, brush, grass, cobblestone; below ground the fountains,
  // altars, chests, ground, exits and ladders of the same codes.
  if ((t >= kTrees && t <= kGrass) || (t >= kVillageEntrance && t <= kCobblestone)) return true;
  if (t == kFountain) return isBelowGround(place);  // fountains block the way above ground
  // In Bramoch the water is fire, which burns but can be crossed.
  if (t == kWater) return place == kCastleBramoch || place == kSiegeCastle;
  if (t == kFrigate) return place == kWorldMap;  // walking onto the frigate to board her
  return false;
}

}  // namespace

void stepCommand(Game& g, Direction direction) {
  const Heading* h = headingOf(direction);
  if (h == nullptr) {
    g.con.print("WHAT?");
    errorTone(g);
    return;
  }

  int nx = g.stat(posX);
  int ny = g.stat(posY);
  if (aboard(g)) g.con.print("Sail ", End::Stay);

  if (!isBelowGround(g.currentPlace) || g.stat(facingOrLight) == h->facing) {
    g.con.print(h->word);
    nx = wrapped(nx + h->dx);
    ny = wrapped(ny + h->dy);
  } else {
    // Below ground a new direction first turns the adventurer round.
    blankView(g);
    g.con.print(h->faceWord);
    g.stat(facingOrLight) = static_cast<std::int16_t>(h->facing);
  }

  const int t = tileAt(g, nx, ny);
  g.standingTile = static_cast<std::int16_t>(t);
  if (mayEnter(g, t)) {
    g.stat(posX) = static_cast<std::int16_t>(nx);
    g.stat(posY) = static_cast<std::int16_t>(ny);
    return;
  }

  g.con.print("- BLOCKED -");
  errorTone(g);
  g.standingTile = static_cast<std::int16_t>(tileAtCopy(g, g.stat(posX), g.stat(posY)));
  // A held-down key must not go on banging against the obstacle.
  g.con.flushKeys();
}

}  // namespace vemar
