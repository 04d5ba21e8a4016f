/*
 * Carries the adventurer about the game and keeps him alive: out of towns and dungeons, over the
 * world on foot or by frigate, into a chosen place, to the side of a speaker, and through the
 * shops, healers and inns of a town. goTo is the usual way in: it leaves the current place with
 * goOutside, sails when the gate and the adventurer lie on different land, walks with walkWorld
 * and enters. walkWorld turns aside to refuge when he is hurt or hungry; refuge in turn calls goTo
 * and tendInTown, and the seekingRefuge_ flag keeps that detour from starting again inside itself.
 * Town dealings read prices and shop squares from the place's notes by fixed data and square
 * indices, and talk with T plus the arrow of the direction besideSquare returned. Whenever no way
 * forward is left, a RunLost is thrown.
 */
#include "tools/questbot/Quest.h"

#include <algorithm>
#include <cctype>
#include <deque>

namespace vemar::bot {

namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The text with its line breaks taken out, as one run of words.
std::string joined(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\n') out += c;
  return out;
}

// Lets learn compare a word with an answer regardless of case.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string squareText(Square s) { return std::to_string(s.x) + "," + std::to_string(s.y); }

}  // namespace

Quest::Quest(Player& player, std::ostream& out) : p_(player), out_(out) {}

// Marks the stage both on the run's output and in the player's own log.
void Quest::stage(const std::string& name) {
  out_ << "stage " << name << " at turn " << p_.turns << std::endl;
  p_.note("---- stage " + name);
}

// ---- Getting about ------------------------------------------------------------------

void Quest::goOutside() {
  if (p_.where.place == 0) return;
  // Towns and the siege castle are left over their edge, not by a dungeon exit.
  if (p_.where.town() || p_.where.place == kSiegeCastle) {
    if (!p_.leaveTown())
      throw RunLost("no way out of " + std::string(PlaceTable[p_.where.place].name));
    return;
  }
  // Each round climbs one level, or tries the exits of level 1; thirty rounds bound a dungeon
  // whose ways up keep failing.
  for (int attempt = 0; attempt < 30 && p_.where.below(); ++attempt) {
    // A successful cast is taken as being out at once, with no further check.
    if (p_.words.count("SEQUITU") && p_.panel.magicPoints >= 35 && p_.cast("SEQUITU")) return;
    // Hurt on the way up: a healing fountain of the level first.
    if (p_.panel.hitPoints < p_.safeHitPoints() * 3 / 2) healBelow(40);
    // Tries each tile-8 square of this level in turn; a climb that works, or anything that leaves
    // him no longer below, ends the try, and the next round starts from the new level.
    if (p_.where.level > 1) {
      for (const Square& up : p_.notes().find(p_.where.place, p_.where.level, 8)) {
        if (p_.walkTo(up) && p_.klimb()) break;
        if (!p_.where.below()) break;
      }
      continue;
    }
    for (const Square& e : p_.notes().find(p_.where.place, 1, 7)) {
      if (p_.walkTo(e) && p_.exitDungeon()) return;
      if (!p_.where.below()) return;
    }
  }
  // After thirty rounds still below ground means he is stuck.
  if (p_.where.below()) throw RunLost("no way out of the dungeon");
}

// Breadth-first flood from (48,44) over world tiles 0 to 3 and 6 to 9, wrapping at the 100-square
// edges, so (99,44) going east reaches (0,44). The result lives in a function static shared by
// every Quest and is rebuilt only when fordDry changes, since the dry ford at (82,61) then counts
// as tile 3 and can join land.
bool Quest::onMainland(Square s) const {
  // Flooded once from the middle of the kingdom over what can be walked.
  static std::vector<char> land;
  static bool dry = false;
  if (land.empty() || dry != p_.fordDry) {
    dry = p_.fordDry;
    land.assign(10000, 0);
    const PlaceNotes& world = p_.notes().place(0);
    std::deque<Square> queue{{48, 44}};
    land[44 * 100 + 48] = 1;
    while (!queue.empty()) {
      const Square q = queue.front();
      queue.pop_front();
      for (int d = 0; d < 4; ++d) {
        const Square n{(q.x + kDx[d] + 100) % 100, (q.y + kDy[d] + 100) % 100};
        int t = world.at(1, n.x, n.y);
        if (dry && n == Square{82, 61}) t = 3;
        if (land[static_cast<std::size_t>(n.y * 100 + n.x)] ||
            !((t >= 0 && t <= 3) || (t >= 6 && t <= 9)))
          continue;
        land[static_cast<std::size_t>(n.y * 100 + n.x)] = 1;
        queue.push_back(n);
      }
    }
  }
  return land[static_cast<std::size_t>(s.y * 100 + s.x)] != 0;
}

void Quest::walkWorld(Square s) {
  goOutside();
  // Twelve attempts, because a walk may end early: aborted, given up, or run into a place.
  for (int attempt = 0; attempt < 12 && !(p_.where.at == s); ++attempt) {
    // Hurt or hungry on foot: heals first. The flag stops refuge's own walk, which comes back
    // here, from starting another refuge.
    if (!p_.where.aboard && needsRest() && !seekingRefuge_) {
      refuge();
      continue;
    }
    WalkRules rules;
    rules.patience = 3000;
    // The same test before every step, so the walk stops the moment he needs rest and the next
    // attempt goes to refuge.
    rules.abort = [this] { return !p_.where.aboard && needsRest() && !seekingRefuge_; };
    p_.walkTo(s, rules);
    if (p_.where.place != 0) {
      // He ran in from the world: mend before going out to what waits there.
      if (p_.where.town()) {
        tendInTown();
      } else if (p_.where.below()) {
        // Below ground he fights or waits, up to 3000 turns, until his hit points reach twice what
        // the world's roamers call for, capped at his maximum.
        const int until = p_.turns + 3000;
        while (p_.turns < until && p_.where.below() &&
               p_.panel.hitPoints < std::min(p_.hitMaximum, p_.safeHitPoints(0) * 2)) {
          if (!p_.fightTurn()) p_.pass();
        }
      }
      goOutside();
    }
  }
  if (!(p_.where.at == s)) throw RunLost("cannot reach " + squareText(s));
}

void Quest::sailTo(Square shore) {
  // Beside the water, onto the frigate, over the sea to the shore's land.
  if (p_.frigateTenure == 0) throw RunLost("no frigate to sail to " + squareText(shore));
  goOutside();
  if (!p_.where.aboard) {
    walkWorld(p_.frigate);
    p_.command("B");
    if (!has(p_.said, "Board Frigate")) throw RunLost("could not board the frigate");
    p_.where.aboard = true;
  }
  // The land of the shore, as far as it can be walked.
  std::vector<char> island(10000, 0);
  {
    std::deque<Square> queue{shore};
    island[static_cast<std::size_t>(shore.y * 100 + shore.x)] = 1;
    while (!queue.empty()) {
      const Square q = queue.front();
      queue.pop_front();
      for (int d = 0; d < 4; ++d) {
        const Square n{(q.x + kDx[d] + 100) % 100, (q.y + kDy[d] + 100) % 100};
        const int t = p_.notes().place(0).at(1, n.x, n.y);
        if (island[static_cast<std::size_t>(n.y * 100 + n.x)] ||
            !((t >= 0 && t <= 3) || (t >= 6 && t <= 9)))
          continue;
        island[static_cast<std::size_t>(n.y * 100 + n.x)] = 1;
        queue.push_back(n);
      }
    }
  }
  // The direction from water square w to a square of that island, or -1 when none is next to it.
  auto landing = [&island](Square w) {
    for (int d = 0; d < 4; ++d) {
      const Square n{(w.x + kDx[d] + 100) % 100, (w.y + kDy[d] + 100) % 100};
      if (island[static_cast<std::size_t>(n.y * 100 + n.x)]) return d;
    }
    return -1;
  };
  WalkRules rules;
  rules.patience = 1000;
  // Aboard, the walk covers water; it ends on the first water square that touches the island.
  if (!p_.walk([&landing](Square w) { return landing(w) >= 0; }, rules))
    throw RunLost("could not sail to " + squareText(shore));
  // Ashore: the frigate is his and waits where he leaves her.
  p_.command("X");
  if (!has(p_.said, "X-it Frigate")) throw RunLost("could not leave the frigate");
  p_.where.aboard = false;
  // The frigate stays on the water square he leaves, and walkWorld finds her there next time.
  p_.frigate = p_.where.at;
  p_.step(landing(p_.where.at));
}

void Quest::goTo(int place) {
  if (p_.where.place == place) return;
  // Below ground only with a blade worth the name.
  if (place > 10 && (p_.mustRearm || p_.readied < 4) && place != p_.where.place) {
    p_.readyBest();
    if (p_.mustRearm || p_.readied < 4) rearm();
  }
  goOutside();
  const Square gate{PlaceTable[place].x, PlaceTable[place].y};
  for (int attempt = 0; attempt < 6; ++attempt) {
    if ((place == kVemar || place == kBramoch) && p_.worn < 3) {
      equipBest();
      if (p_.worn < 3) {
        // The guards turn away commoners: chain first, from Barren Sheol's armourer.
        earn(reserve_ + armourPrice(kBarrenSheol, 3));
        goTo(kBarrenSheol);
        buyArmour(3);
        equipBest();
        if (p_.worn < 3) throw RunLost("no chain to enter the castle");
        goOutside();
      }
    }
    // Crossing between the mainland and other land needs the frigate; (48,44) is the flood seed,
    // so sailing there lands him on the mainland.
    if (!onMainland(gate) && onMainland(p_.where.at)) sailTo(gate);
    if (onMainland(gate) && !onMainland(p_.where.at)) sailTo({48, 44});
    walkWorld(gate);
    if (p_.enterHere()) return;
  }
  throw RunLost(std::string("cannot enter ") + PlaceTable[place].name);
}

// Returns a direction index for kArrow; eight attempts allow for walks cut short by fights.
int Quest::besideSquare(Square s) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int d = p_.walkBeside(s);
    if (d >= 0) return d;
  }
  throw RunLost("cannot reach " + squareText(s) + " in place " + std::to_string(p_.where.place));
}

std::string Quest::ask(Square speaker, const std::vector<std::string>& words) {
  const int d = besideSquare(speaker);
  // Line breaks are taken out so a phrase wrapped over two lines still matches.
  return joined(p_.talk(d, words));
}

void Quest::learn(int place, Square speaker, const std::vector<std::string>& words,
                  const std::string& word) {
  if (p_.words.count(word)) return;
  goTo(place);
  const std::string answer = ask(speaker, words);
  // The word must appear in the answer, in any case, or the run is lost.
  if (!has(lower(answer), lower(word))) throw RunLost("never heard the word " + word);
  p_.words.insert(word);
  p_.note("learnt " + word);
}

// ---- Towns -------------------------------------------------------------------------

int Quest::weaponPrice(int place, int weapon) const {
  if (place < 1 || place > 10) return 0;
  // Weapon prices sit at every second data slot from 8, so weapon 3 reads data(14); armour prices
  // start at 26, so armour 3 reads data(32). Places outside the towns give 0, which the buying
  // methods treat as not sold.
  return p_.notes().place(place).data(8 + 2 * weapon);
}

int Quest::armourPrice(int place, int armour) const {
  if (place < 1 || place > 10) return 0;
  return p_.notes().place(place).data(26 + 2 * armour);
}

bool Quest::canHeal(int place) const {
  if (place == kCoel) return true;
  // The kings heal only those the guards let in, which needs armour 3 or better.
  if (place == kVemar || place == kBramoch) return p_.worn >= 3;
  if (place < 1 || place > 10) return false;
  return p_.notes().place(place).data(45) > 0 || p_.notes().place(place).data(39) > 0;
}

bool Quest::healHere() {
  const int place = p_.where.place;
  if (p_.panel.hitPoints >= p_.hitMaximum) return true;
  if (place == kCoel) {
    // At 450 hit points or more Coel's healer is not asked and false is returned.
    if (p_.panel.hitPoints >= 450) return false;
    const int d = besideSquare({62, 77});
    p_.command("T" + std::string(kArrow[d]));
    return has(p_.said, "healed");
  }
  if (place == kVemar || place == kBramoch) {
    // The king heals whoever answers him NO.
    const std::string said = ask(place == kVemar ? Square{50, 11} : Square{63, 35}, {"NO"});
    if (has(said, "heal thy wounds")) {
      p_.refreshFigures();
      return true;
    }
  }
  const PlaceNotes& n = p_.notes().place(place);
  // The healer sells restore points per purse of gold; offer is the purses needed, rounded up,
  // capped by the purses he can pay. With 70 missing, restore 25, purse 10 and 45 gold:
  // ceil(70/25)=3 against 45/10=4, so 3.
  const int purse = std::max<int>(1, n.data(44)), restore = n.data(45);
  if (restore > 0) {
    const int missing = p_.hitMaximum - p_.panel.hitPoints;
    const int offer = std::min((missing + restore - 1) / restore, p_.panel.gold / purse);
    if (offer <= 0) return false;
    const int d = besideSquare(n.square(42));
    p_.command("T" + std::string(kArrow[d]) + std::to_string(offer) + "<Enter>");
    return true;
  }
  if (n.data(38) > 0 && p_.panel.gold >= n.data(38)) {
    const int d = besideSquare(n.square(36));
    p_.command("T" + std::string(kArrow[d]) + "Y");
    // After the inn's answer the position is set by hand; the reply itself is not checked.
    p_.where.at = n.square(40);  // he wakes in the inn's bed
    return true;
  }
  return false;
}

bool Quest::buyFood(int units) {
  const PlaceNotes& n = p_.notes().place(p_.where.place);
  const int price = n.data(6);
  if (price <= 0 || units <= 0) return false;
  // The order shrinks to what the gold pays for: price 3 and 20 gold make at most 6 units.
  units = std::min(units, p_.panel.gold / price);
  if (units <= 0) return false;
  const int d = besideSquare(n.square(4));
  p_.command("T" + std::string(kArrow[d]) + std::to_string(units) + "<Enter>");
  return true;
}

bool Quest::buyWeapon(int weapon) {
  const PlaceNotes& n = p_.notes().place(p_.where.place);
  const int price = weaponPrice(p_.where.place, weapon);
  if (price <= 0 || p_.panel.gold < price) return false;
  const int d = besideSquare(n.square(8));
  // Letter A plus the index picks the item on the shop's list, so weapon 3 is D; it counts only
  // when the answer says Sold!.
  p_.command("T" + std::string(kArrow[d]) + "NB" + std::string(1, static_cast<char>('A' + weapon)));
  if (!has(p_.said, "Sold!")) return false;
  ++p_.weapons[static_cast<std::size_t>(weapon)];
  return true;
}

bool Quest::buyArmour(int armour) {
  const PlaceNotes& n = p_.notes().place(p_.where.place);
  const int price = armourPrice(p_.where.place, armour);
  if (price <= 0 || p_.panel.gold < price) return false;
  const int d = besideSquare(n.square(26));
  p_.command("T" + std::string(kArrow[d]) + "NB" + std::string(1, static_cast<char>('A' + armour)));
  if (!has(p_.said, "Sold!")) return false;
  ++p_.armours[static_cast<std::size_t>(armour)];
  return true;
}

bool Quest::buyKeys(int count) {
  const PlaceNotes& n = p_.notes().place(p_.where.place);
  // The price at data(54) is for each key, so count keys must all be paid for.
  if (n.data(54) <= 0 || p_.panel.gold < count * n.data(54)) return false;
  const int d = besideSquare(n.square(52));
  p_.command("T" + std::string(kArrow[d]) + "K" + std::to_string(count) + "<Enter>");
  if (!has(p_.said, "Keys")) return false;
  p_.keys += count;
  return true;
}

bool Quest::buySextant() {
  const PlaceNotes& n = p_.notes().place(p_.where.place);
  if (n.data(55) <= 0 || p_.panel.gold < n.data(55)) return false;
  const int d = besideSquare(n.square(52));
  p_.command("T" + std::string(kArrow[d]) + "S");
  if (!has(p_.said, "Sextant")) return false;
  p_.sextant = true;
  return true;
}

bool Quest::buyFrigate() {
  const PlaceNotes& n = p_.notes().place(p_.where.place);
  if (n.data(49) <= 0 || p_.panel.gold < n.data(49)) return false;
  const int d = besideSquare(n.square(46));
  p_.command("T" + std::string(kArrow[d]) + "B");
  // Only the rent/buy question is checked after B; tenure 2 is recorded at once.
  if (!has(p_.said, "Rent/Buy/Neither")) return false;
  p_.frigateTenure = 2;
  p_.frigate = n.square(50);
  return true;
}

void Quest::equipBest() {
  p_.readyBest();
  // Wears the best armour owned from 4 down to 1; only an answer containing " ready" changes worn.
  for (int a = 4; a >= 1; --a) {
    if (p_.armours[static_cast<std::size_t>(a)] <= 0) continue;
    if (p_.worn != a) {
      p_.command("W" + std::string(1, static_cast<char>('A' + a)));
      if (has(p_.said, " ready")) p_.worn = a;
    }
    break;
  }
}

void Quest::shopUpgrades(int reserve) {
  const int place = p_.where.place;
  // Armour first, and a spare of it: a broken one costs the most.
  for (int a = 4; a >= 3; --a) {
    const int price = armourPrice(place, a);
    const int owned = p_.armours[static_cast<std::size_t>(a)];
    if (price > 0 && a >= p_.worn && owned < (a >= 3 ? 2 : 1) && p_.panel.gold >= price + reserve) {
      if (buyArmour(a)) break;
    }
  }
  if (p_.worn < 3) {
    for (int a = 2; a > p_.worn; --a) {
      const int price = armourPrice(place, a);
      if (price > 0 && p_.panel.gold >= price + reserve) {
        if (buyArmour(a)) break;
      }
    }
  }
  int best = 0;
  for (int w = 8; w >= 1; --w)
    if (p_.weapons[static_cast<std::size_t>(w)] > 0) {
      best = w;
      break;
    }
  // Buys one weapon better than the best owned, trying the best first, and only with the reserve
  // left over.
  for (int w = 8; w > best; --w) {
    const int price = weaponPrice(place, w);
    if (price > 0 && p_.panel.gold >= price + reserve) {
      if (buyWeapon(w)) break;
    }
  }
  // A spare nearly as good: blades break.
  best = 0;
  for (int w = 8; w >= 1; --w)
    if (p_.weapons[static_cast<std::size_t>(w)] > 0) {
      best = w;
      break;
    }
  int spares = 0;
  for (int w = std::max(1, best - 2); w <= 8; ++w)
    spares += p_.weapons[static_cast<std::size_t>(w)];
  // Counts weapons within two of the best; with best 6 and a single 6, spares is 1, so it tries 6,
  // then 5, then 4.
  if (spares < 2 && best > 0) {
    for (int w = best; w >= std::max(1, best - 2); --w) {
      const int price = weaponPrice(place, w);
      if (price > 0 && p_.panel.gold >= price + reserve && buyWeapon(w)) break;
    }
  }
  // Cleared even when nothing was bought.
  p_.mustRearm = false;
  equipBest();
}

void Quest::tendInTown(int reserve) {
  p_.refreshFigures();
  if (p_.panel.hitPoints < p_.hitMaximum) healHere();
  shopUpgrades(std::max(reserve, reserve_));
  // Food for a few thousand turns, not a purse's worth.
  if (p_.panel.food < 100) {
    const int price = std::max<int>(1, p_.notes().place(p_.where.place).data(6));
    buyFood(std::min(150 - p_.panel.food, (p_.panel.gold - reserve) / price));
  }
}

int Quest::nearestRefuge() const {
  // Walking distance over the world map from where he stands.
  std::vector<int> dist(10000, -1);
  std::deque<Square> queue{p_.where.at};
  dist[static_cast<std::size_t>(p_.where.at.y * 100 + p_.where.at.x)] = 0;
  const PlaceNotes& world = p_.notes().place(0);
  while (!queue.empty()) {
    const Square q = queue.front();
    queue.pop_front();
    for (int d = 0; d < 4; ++d) {
      const Square n{(q.x + kDx[d] + 100) % 100, (q.y + kDy[d] + 100) % 100};
      int t = world.at(1, n.x, n.y);
      if (p_.fordDry && n == Square{82, 61}) t = 3;
      if (dist[static_cast<std::size_t>(n.y * 100 + n.x)] >= 0 ||
          !((t >= 0 && t <= 3) || (t >= 6 && t <= 9)))
        continue;
      dist[static_cast<std::size_t>(n.y * 100 + n.x)] =
          dist[static_cast<std::size_t>(q.y * 100 + q.x)] + 1;
      queue.push_back(n);
    }
  }
  // Picks the nearest reachable healer by walking distance; places 1 and 2 count 40 steps more, so
  // a castle 10 away (50) loses to a town 45 away. Returns 0 when none can be reached.
  int best = 0, bestDistance = 1 << 30;
  for (int p = 1; p <= 10; ++p) {
    if (!canHeal(p)) continue;
    const int d = dist[static_cast<std::size_t>(PlaceTable[p].y * 100 + PlaceTable[p].x)];
    // The castles' kings heal for nothing but live far inside.
    const int cost = d + (p <= 2 ? 40 : 0);
    if (d >= 0 && cost < bestDistance) {
      bestDistance = cost;
      best = p;
    }
  }
  return best;
}

void Quest::refuge() {
  const int town = nearestRefuge();
  if (town == 0) throw RunLost("no town to heal in");
  seekingRefuge_ = true;
  // The destructor clears the flag however refuge ends, a thrown RunLost included.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{seekingRefuge_};
  goTo(town);
  tendInTown();
  goOutside();
}

// ---- Keeping alive ---------------------------------------------------------------------

bool Quest::needsRest() const {
  // A threshold of the smaller of safe hit points and 90% of the maximum: maximum 200 and safe 250
  // mean resting below 180.
  return p_.panel.hitPoints < std::min(p_.safeHitPoints(), p_.hitMaximum * 9 / 10) ||
         p_.panel.food < 25;
}

void Quest::restFor(int magicPoints) {
  // The figures are refreshed once before wisdom below the asked amount is taken as final.
  if (p_.wisdom < magicPoints) {
    p_.refreshFigures();
    if (p_.wisdom < magicPoints)
      throw RunLost("wisdom " + std::to_string(p_.wisdom) + " holds no " +
                    std::to_string(magicPoints) + " magic points");
  }
  // In a town no monster comes: the turns pass in peace.
  if (!p_.where.town()) {
    const int town = nearestRefuge();
    // Coel is used when no healer can be reached on foot.
    goTo(town ? town : kCoel);
  }
  while (p_.panel.magicPoints < magicPoints) {
    // Waits thirty turns at a time, restocking food when it runs low during the wait.
    for (int i = 0; i < 30; ++i) p_.pass();
    if (p_.panel.food < 30) tendInTown();
  }
}

}  // namespace vemar::bot
