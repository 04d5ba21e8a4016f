#pragma once
// What a careful player knows of fighting: the monster kinds (their pictures,
// hit points, power and the experience they bring) and the odds of a blow
// either way, worked out from the adventurer's figures.

#include <string>
#include <vector>

namespace vemar::bot {

struct Kind {
  int glyph;
  const char* name;
  int maxHits;
  int power;
  int experience;
};

// The kind drawn with `glyph`, or nullptr for no monster's picture.
const Kind* kindOf(int glyph);
bool isMonster(int glyph);
// Townsfolk are drawn with the people's and the monsters' pictures.
bool isPerson(int glyph);

// The adventurer's figures that the odds depend on.
struct Fighter {
  int agility = 20;
  int strength = 20;
  int weapon = 1;      // readied weapon number
  int armour = 1;      // worn armour number
  bool siege = false;  // in the besieged castle
  bool below = false;  // below ground every blow hits
};

// Expected hit points taken from one attack of `kind`.
double expectedHarm(const Fighter& f, const Kind& kind);
// The chance that one attack hits.
double harmChance(const Fighter& f);
// Expected damage of one weapon blow (misses counted).
double expectedBlow(const Fighter& f);

// The chance that one turn of attacks by `attackers` (kinds, one attack each)
// takes more than `hitPoints`, which is death.
double deathChance(const Fighter& f, const std::vector<const Kind*>& attackers, int hitPoints);

// The kinds that may roam a dungeon level (or, for level 0, the world map at
// `turn`).
std::vector<const Kind*> kindsOfLevel(int level, int turn = 0);

}  // namespace vemar::bot
