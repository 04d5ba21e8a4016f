// Below ground: the ladders, the fountains, the chests, the altars, and the
// ways of earning gold in the dungeons.
#include <algorithm>
#include <cstdlib>

#include "tools/questbot/Quest.h"

namespace vemar::bot {

namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// How many levels a dungeon has: those with any ground on them.
int levelsOf(const Notes& notes, int dungeon) {
  int levels = 0;
  for (int level = 1; level <= 10; ++level)
    if (!notes.find(dungeon, level, 3).empty()) levels = level;
  return levels;
}

int walkDistance(Square a, Square b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

}  // namespace

void Quest::climbTo(int level) {
  while (p_.where.below() && p_.where.level != level) {
    const int ladder = p_.where.level < level ? 9 : 8;
    bool done = false;
    for (const Square& s : p_.notes().find(p_.where.place, p_.where.level, ladder)) {
      if (p_.walkTo(s) && p_.klimb()) {
        done = true;
        break;
      }
      if (!p_.where.below()) return;
    }
    if (!done && p_.where.below() && !p_.threatened())
      throw RunLost("no ladder to level " + std::to_string(level));
  }
}

bool Quest::healBelow(int within) {
  for (const Square& s : p_.notes().find(p_.where.place, p_.where.level, 4)) {
    if (walkDistance(s, p_.where.at) > within) continue;
    WalkRules rules;
    rules.patience = 300;
    if (p_.walkTo(s, rules) && p_.use()) return true;
  }
  return false;
}

void Quest::emptyChests(int keepAbove) {
  for (int guard = 0; guard < 30; ++guard) {
    std::vector<Square> chests;
    for (const Square& s : p_.notes().find(p_.where.place, p_.where.level, 2))
      if (p_.tileAt(s) == 2) chests.push_back(s);
    if (chests.empty()) return;
    std::sort(chests.begin(), chests.end(), [this](Square a, Square b) {
      return walkDistance(a, p_.where.at) < walkDistance(b, p_.where.at);
    });
    if (p_.panel.hitPoints < keepAbove && !healBelow(15)) return;
    WalkRules rules;
    rules.patience = 300;
    rules.abort = [this, keepAbove] { return p_.panel.hitPoints < keepAbove || p_.mustRearm; };
    const int level = p_.where.level, place = p_.where.place;
    if (!p_.walkTo(chests.front(), rules)) {
      if (p_.where.level != level || p_.where.place != place) return;
      if (p_.panel.hitPoints < keepAbove) continue;  // to the fountain, or out
      return;
    }
    if (p_.takeChest() < 0) return;
  }
}

bool Quest::sacrifice(const std::string& what, int amount) {
  // Never more than is carried: the altars punish a robber.
  if (what == "GOLD") amount = std::min(amount, std::max(0, p_.panel.gold - reserve_)) / 100 * 100;
  if (what == "STRENGTH") amount = std::min(amount, p_.strength);
  if (amount <= 0) return false;
  p_.begin("U");
  bool raised = false;
  if (p_.asking("SACRIFICE:")) {
    p_.answer(what + "<Enter>");
    if (p_.asking(what == "GOLD" ? "GOLD:" : "STRENGTH:")) {
      p_.answer(std::to_string(amount) + "<Enter>");
      raised = true;
    }
  }
  const std::string& said = p_.end();
  if (!raised || !has(said, "Thou art raised +")) return false;
  const int by = std::atoi(said.c_str() + said.find("Thou art raised +") + 17);
  switch (p_.where.level) {
    case 3:
      p_.agility += by;
      break;
    case 5:
      p_.strength += by;
      break;
    case 7:
      p_.stamina += by;
      break;
    case 9:
      p_.wisdom += by;
      p_.strength -= amount;
      break;
    default:
      break;
  }
  p_.note("raised +" + std::to_string(by) + " at the altar of level " +
          std::to_string(p_.where.level));
  return true;
}

void Quest::buyAtAltars() {
  const int level = p_.where.level;
  int* attribute = level == 3 ? &p_.agility : level == 5 ? &p_.strength : nullptr;
  if (!attribute) return;
  // Agility first: it keeps every blow off; strength once agility is high.
  if (level == 5 && p_.agility < 95) return;
  const int spare = p_.panel.gold - reserve_ - gearNeeds();
  const int points = std::min(spare / 100, 99 - *attribute);
  if (points <= 0) return;
  const auto altars = p_.notes().find(p_.where.place, level, 1);
  if (altars.empty()) return;
  WalkRules rules;
  rules.patience = 400;
  if (!p_.walkTo(altars.front(), rules)) return;
  sacrifice("GOLD", points * 100);
}

int Quest::gearNeeds() const {
  // Two good blades and a spare of the armour worn, or the gold for them.
  int best = 0;
  for (int w = 8; w >= 1; --w)
    if (p_.weapons[static_cast<std::size_t>(w)] > 0) {
      best = w;
      break;
    }
  int good = 0;
  for (int w = std::max(1, best - 1); w <= 8; ++w) good += p_.weapons[static_cast<std::size_t>(w)];
  int needs = good >= 2 ? 0 : 450 * (2 - good);
  const int armour = std::max(p_.worn, 3);
  if (p_.armours[static_cast<std::size_t>(armour)] < 2) needs += armour == 4 ? 700 : 300;
  return needs;
}

int Quest::deepestSafeLevel(int dungeon) const {
  const int levels = levelsOf(p_.notes(), dungeon);
  int deepest = 0;
  for (int level = 1; level <= levels; ++level) {
    // The deeper, the longer the way out: a wider margin.
    const int margin = p_.words.count("SEQUITU") && p_.wisdom >= 35 ? 10 : 10 + 2 * level;
    if (p_.safeHitPoints(level) * margin > p_.hitMaximum * 8) break;
    deepest = level;
  }
  return deepest;
}

int Quest::bestDungeon() const {
  // Fire is close to Coel's healer and its levels are short; Mysti is deeper.
  const int fire = deepestSafeLevel(kFire), mysti = deepestSafeLevel(kMysti);
  if (mysti > levelsOf(p_.notes(), kFire)) return kMysti;
  return fire >= 1 ? kFire : kMysti;
}

void Quest::runDungeon(int dungeon, int depth) {
  p_.refreshFigures();
  goTo(dungeon);
  for (int level = 1;; ++level) {
    if (p_.where.place != dungeon) return;  // he had to run
    if (p_.mustRearm) break;
    buyAtAltars();
    emptyChests(p_.safeHitPoints(level));
    if (p_.where.place != dungeon || p_.where.level != level) break;
    if (p_.panel.hitPoints < p_.safeHitPoints(level) && !healBelow(15)) break;
    if (level >= depth) break;
    if (p_.panel.hitPoints < p_.safeHitPoints(level + 1) * 5 / 4 && !healBelow(15)) break;
    if (p_.panel.hitPoints < p_.safeHitPoints(level + 1) * 5 / 4) break;
    climbTo(level + 1);
    if (p_.where.level != level + 1) break;
  }
  goOutside();
}

void Quest::campBelow(int dungeon, int level, int home, int goldWanted, int turnLimit) {
  const int began = p_.turns, goldBefore = p_.panel.gold, killsBefore = p_.kills;
  // A healing fountain on the level is the camp: it mends every wound for
  // nothing. Without one, the camp is the way up, to leave when hurt.
  const std::vector<Square> fountains = p_.notes().find(dungeon, level, 4);
  const bool fountain = !fountains.empty();
  const Square camp = fountain     ? fountains.front()
                      : level == 1 ? p_.notes().find(dungeon, 1, 7).front()
                                   : p_.notes().find(dungeon, level, 8).front();
  // Out of the camp he walks the world to be healed: he goes while he still
  // can walk it.
  auto mustLeave = [&] {
    return !fountain && (needsRest() || p_.panel.hitPoints < p_.safeHitPoints(0) * 5 / 4);
  };
  // The ground within a few steps of the camp, to walk about.
  std::vector<Square> patrol;
  {
    const PlaceNotes& n = p_.notes().place(dungeon);
    std::vector<int> seen(800, -1);
    std::vector<Square> queue{camp};
    seen[static_cast<std::size_t>(camp.y * 40 + camp.x)] = 0;
    for (std::size_t i = 0; i < queue.size(); ++i) {
      const Square s = queue[i];
      const int dist = seen[static_cast<std::size_t>(s.y * 40 + s.x)];
      if (dist >= 3 && dist % 3 == 0) patrol.push_back(s);
      if (dist >= patrolReach_) continue;
      for (int d = 0; d < 4; ++d) {
        const Square q{s.x + kDx[d], s.y + kDy[d]};
        if (q.x < 0 || q.y < 0 || q.x >= 40 || q.y >= 20) continue;
        const int t = n.at(level, q.x, q.y);
        if (seen[static_cast<std::size_t>(q.y * 40 + q.x)] >= 0 || !(t == 3 || t == 2)) continue;
        seen[static_cast<std::size_t>(q.y * 40 + q.x)] = dist + 1;
        queue.push_back(q);
      }
    }
  }
  std::size_t next = 0;
  while (p_.panel.gold < goldWanted && p_.turns - began < turnLimit) {
    if (p_.where.place != dungeon || mustLeave()) {
      if (mustLeave() || p_.panel.food < 60 || p_.mustRearm) {
        // A castle lets in only those in chain or plate.
        const bool armoured = p_.worn >= 3 || p_.armours[3] > 0 || p_.armours[4] > 0;
        goTo(home <= 2 && !armoured ? kBarrenSheol : home);
        tendInTown();
      }
      goTo(dungeon);
    }
    climbTo(level);
    if (p_.where.place != dungeon || p_.where.level != level) continue;
    // The first levels' chests hold a handful of gold: not worth the walk
    // away from the camp for one who camps there.
    // Camp and let what roams the level come; when nothing has come for a
    // while, go out and in again: the dungeon starts afresh.
    int quiet = 0;
    p_.anchored = true;
    p_.anchor = camp;
    struct Unanchor {
      Player& p;
      ~Unanchor() { p.anchored = false; }
    } unanchor{p_};
    while (quiet < quietLimit_ && p_.panel.gold < goldWanted && !mustLeave() &&
           p_.where.place == dungeon && p_.where.level == level && !p_.mustRearm) {
      const bool onCamp = p_.where.at == camp;
      if (fountain && onCamp && needsRest() && !p_.threatened() &&
          p_.panel.hitPoints < p_.hitMaximum) {
        p_.use();
        continue;
      }
      const int kills = p_.kills;
      if (p_.fightTurn()) {
        if (p_.kills > kills) quiet = 0;
        continue;
      }
      // Walk the ground about the camp: what is stuck behind the walls
      // comes on when the one it chases moves. Hurt, he keeps to the camp.
      const bool hurt = p_.panel.hitPoints < p_.safeHitPoints() * 3 / 2 ||
                        p_.panel.hitPoints < p_.hitMaximum * 9 / 10;
      if (!onCamp && (hurt || patrol.empty())) {
        WalkRules rules;
        rules.patience = 100;
        rules.abort = [this] { return p_.threatened(); };
        p_.walkTo(camp, rules);
        continue;
      }
      if (!hurt && !patrol.empty()) {
        const int before = p_.turns;
        next = (next * 5 + 3) % patrol.size();
        WalkRules rules;
        rules.patience = 40;
        rules.abort = [&] {
          return p_.threatened() || p_.panel.hitPoints < p_.safeHitPoints() * 3 / 2 ||
                 p_.panel.hitPoints < p_.hitMaximum * 9 / 10;
        };
        p_.walkTo(patrol[next], rules);
        quiet += p_.turns - before;
        continue;
      }
      p_.pass();
      ++quiet;
    }
    if (!mustLeave() && p_.where.place == dungeon && p_.where.level == level) goOutside();
  }
  p_.note("camped below " + std::to_string(p_.panel.gold - goldBefore) + " gold in " +
          std::to_string(p_.turns - began) + " turns, " + std::to_string(p_.kills - killsBefore) +
          " kills");
}

bool Quest::altarTrip(int dungeon, int level, const std::string& what, int amount) {
  p_.refreshFigures();
  goTo(dungeon);
  for (int l = 2; l <= level && p_.where.place == dungeon; ++l) {
    if (p_.panel.hitPoints < p_.safeHitPoints(l) * 3 / 2 && !healBelow(30)) break;
    climbTo(l);
  }
  bool done = false;
  const auto altars = p_.notes().find(dungeon, level, 1);
  if (p_.where.place == dungeon && p_.where.level == level && !altars.empty()) {
    WalkRules rules;
    rules.patience = 400;
    rules.abort = [this] { return p_.panel.hitPoints < p_.safeHitPoints(); };
    if (p_.walkTo(altars.front(), rules)) done = sacrifice(what, amount);
  }
  goOutside();
  return done;
}

void Quest::rearm() {
  // Barren Sheol's smiths sell every blade and armour the deep levels ask for.
  if (p_.where.place == kBarrenSheol) {
    tendInTown();
    p_.mustRearm = false;
    return;
  }
  p_.mustRearm = false;  // not again on the way there
  goTo(kBarrenSheol);
  tendInTown();
  p_.mustRearm = false;
}

void Quest::earn(int goldWanted) {
  while (p_.panel.gold < goldWanted) {
    if (p_.mustRearm) rearm();
    p_.refreshFigures();
    const int dungeon = bestDungeon();
    const int depth = deepestSafeLevel(dungeon);
    const int gold = p_.panel.gold, turn = p_.turns;
    if (depth >= 3 && p_.agility >= 90) {
      runDungeon(dungeon, depth);
      refuge();
    } else {
      const int home = p_.worn >= 3 ? kVemar : kBarrenSheol;
      campBelow(kMysti, 1, home, goldWanted, 3000);
      goOutside();
    }
    p_.note("earned " + std::to_string(p_.panel.gold - gold) + " in " +
            std::to_string(p_.turns - turn) + " turns (depth " + std::to_string(depth) + ")");
  }
}

}  // namespace vemar::bot
