/*
 * Works out fighting odds from a fixed table of monster kinds. The glyph lookups find a kind by
 * its picture. The harm functions model an attack as a power roll minus a defence roll, where the
 * defence is doubled with chance strength/110. `expectedHarm` gives the mean of that model, while
 * `harmOdds` gives its full distribution; `deathChance` convolves those distributions across
 * attackers. Both harm functions repeat the same defence rules, so a change to one must be made in
 * the other.
 */
#include "tools/questbot/Fight.h"

#include <algorithm>

namespace vemar::bot {

namespace {

const Kind kKinds[] = {
    {12, "Thief", 30, 15, 1},     {13, "Cleric", 60, 29, 2},      {14, "Orc", 90, 43, 3},
    {17, "Skeleton", 120, 57, 4}, {18, "Devil", 150, 71, 5},      {19, "Wizard", 150, 71, 5},
    {20, "Dragon", 180, 86, 6},   {21, "Seamonster", 180, 86, 6}, {22, "Balron", 210, 100, 7},
    {26, "Wizard", 300, 150, 0},
};

// E[max(0, X - Y)] with X uniform on 0..p-1 and Y uniform on 0..d-1 (Y = 0
// when d is 0).
double expectedExcess(int p, int d) {
  if (p <= 0) return 0;
  // With no defence roll, the result is simply the mean of 0..p-1.
  if (d <= 0) return (p - 1) / 2.0;
  double sum = 0;
  for (int y = 0; y < d; ++y) {
    const int k = p - 1 - y;  // X - y is positive for X = y + 1 .. p - 1
    // For each y, the positive excesses are 1..k, which sum to k(k+1)/2. For p=3 and d=2, y=0
    // gives 3 and y=1 gives 1, so the result is 4/6 ≈ 0.67.
    if (k > 0) sum += k * (k + 1) / 2.0;
  }
  return sum / (static_cast<double>(p) * d);
}

}  // namespace

const Kind* kindOf(int glyph) {
  for (const Kind& k : kKinds)
    if (k.glyph == glyph) return &k;
  return nullptr;
}

bool isMonster(int glyph) { return kindOf(glyph) != nullptr; }

bool isPerson(int glyph) {
  return (glyph >= 10 && glyph <= 14) || (glyph >= 17 && glyph <= 22) || glyph == 24 ||
         glyph == 25 || glyph == 26;
}

// Agility 20 gives 89/110; agility 109 or more gives 0.
double harmChance(const Fighter& f) {
  // Hit when random(110) is above the agility.
  return std::clamp(109 - f.agility, 0, 110) / 110.0;
}

double expectedHarm(const Fighter& f, const Kind& kind) {
  int defence = 5 * f.armour + 5;
  // In a siege only bare skin defends (25), and any armour counts as 0.
  if (f.siege) defence = f.armour == 0 ? 25 : 0;
  const double doubled = std::clamp(f.strength, 0, 110) / 110.0;
  const double harm = (1 - doubled) * expectedExcess(kind.power, defence) +
                      doubled * expectedExcess(kind.power, 2 * defence);
  return harmChance(f) * harm;
}

namespace {

// The chances of each amount of harm from one attack of `kind`.
std::vector<double> harmOdds(const Fighter& f, const Kind& kind) {
  int defence = 5 * f.armour + 5;
  if (f.siege) defence = f.armour == 0 ? 25 : 0;
  const double doubled = std::clamp(f.strength, 0, 110) / 110.0;
  const double hit = harmChance(f);
  // Harm runs over 0..power-1, so each harm value has a slot.
  std::vector<double> odds(static_cast<std::size_t>(std::max(kind.power, 1)), 0.0);
  // Misses add to the zero-harm slot.
  odds[0] = 1 - hit;
  for (const int d : {defence, 2 * defence}) {
    const double share = hit * (d == defence ? 1 - doubled : doubled);
    // A defence of 0 means a single roll with Y = 0.
    const int rolls = std::max(d, 1);
    for (int x = 0; x < kind.power; ++x) {
      for (int y = 0; y < rolls; ++y) {
        const int harm = std::max(0, x - (d > 0 ? y : 0));
        odds[static_cast<std::size_t>(harm)] += share / (static_cast<double>(kind.power) * rolls);
      }
    }
  }
  return odds;
}

}  // namespace

double deathChance(const Fighter& f, const std::vector<const Kind*>& attackers, int hitPoints) {
  if (hitPoints < 0) return 1;
  std::vector<double> total{1.0};
  for (const Kind* k : attackers) {
    if (!k) continue;
    const std::vector<double> one = harmOdds(f, *k);
    // Each step convolves the running total with one attack, so the vector grows by one.size()-1.
    // Null kinds are skipped.
    std::vector<double> next(total.size() + one.size() - 1, 0.0);
    for (std::size_t a = 0; a < total.size(); ++a)
      for (std::size_t b = 0; b < one.size(); ++b) next[a + b] += total[a] * one[b];
    total = std::move(next);
  }
  double death = 0;
  // Death is a total above hitPoints; with hitPoints 5, the slots from 6 upward are summed.
  for (std::size_t h = static_cast<std::size_t>(hitPoints) + 1; h < total.size(); ++h)
    death += total[h];
  return death;
}

std::vector<const Kind*> kindsOfLevel(int level, int turn) {
  std::vector<const Kind*> kinds;
  if (level <= 0) {
    // On the world map, one kind is added per 5000 turns, up to 9; turn 12000 gives Thief, Cleric
    // and Orc.
    const int n = std::min(turn / 5000 + 1, 9);
    for (int k = 0; k < n; ++k) kinds.push_back(&kKinds[k]);
    return kinds;
  }
  const int n = std::min(2 * level, 8);
  // Level n gives the first 2n kinds, capped at 8. The eighth slot takes Balron (index 8), so
  // Seamonster is never listed.
  for (int k = 0; k < n; ++k) kinds.push_back(&kKinds[k == 7 ? 8 : k]);
  return kinds;
}

double expectedBlow(const Fighter& f) {
  const double hit = f.below ? 1.0 : std::clamp(f.agility, 0, 110) / 110.0;
  // Weapon 1 gives 4.5 before the hit chance and the strength multiplier are applied.
  double damage = (5 * f.weapon + 4) / 2.0;
  if (f.siege && f.weapon != 9) damage = 0;
  // Strength scales the damage by up to twice.
  return hit * damage * (1 + std::clamp(f.strength, 0, 110) / 110.0);
}

}  // namespace vemar::bot
