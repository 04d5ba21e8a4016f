// The stages of the quest, in the order a careful player takes them, and the
// errands that only the quest asks for: the letters, the dispelling, Emara
// among the dead and the Wizard.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "tools/questbot/Quest.h"

namespace vemar::bot {

namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// ---- The words of power and the clues ----------------------------------------------------

void Quest::learnTheWords() {
  // Vemar: the quest from the king, the death word, the seeing word.
  if (!p_.words.count("THANATOS")) {
    goTo(kVemar);
    ask({50, 11}, {"WIZARD", "QUEST"});
    learn(kVemar, {35, 21}, {"DEATH"}, "THANATOS");
    learn(kVemar, {35, 47}, {"WISDOM", "SEEING"}, "EIDO");
    tendInTown();
    stage("vemar");
  }
  // Lost: the sextant and keys, the words of home, leaping and death.
  if (!p_.words.count("MAVETH")) {
    earn(reserve_ + 350);
    goTo(kLost);
    if (!p_.sextant) buySextant();
    if (p_.keys < 3) buyKeys(3 - p_.keys);
    learn(kLost, {36, 27}, {"HOME", "HOMING"}, "DAG ACRON");
    learn(kLost, {58, 41}, {"YARD", "LEAPING"}, "YASHAB");
    learn(kLost, {58, 41}, {"DEATH"}, "MAVETH");
    tendInTown();
    stage("lost");
  }
  // Emara: the book's word, the book itself, the great mending, rising.
  if (!p_.words.count("ANASTASIS")) {
    learn(kEmaraTown, {26, 86}, {"BOOK", "WORD"}, "TREOWTH");
    goTo(kEmaraTown);
    p_.walkTo({18, 84});
    p_.begin("S");
    if (p_.asking("SEARCH FOR")) p_.answer("TREOWTH<Enter>");
    if (has(lower(p_.end()), "aletheia")) p_.words.insert("ALETHEIA");
    learn(kEmaraTown, {55, 92}, {"NEED", "MENDING"}, "HAELAN");
    learn(kEmaraTown, {28, 68}, {"DEAD", "RISING"}, "ANASTASIS");
    // Where Emara lies among the dead.
    const std::string where = lower(ask({28, 68}, {"EMARA"}));
    if (!has(where, "grave")) throw RunLost("never heard where Emara lies");
    tendInTown();
    stage("emara");
  }
  // Yew: the tracker's word and the light of Coel.
  if (!p_.words.count("HORATOS")) {
    learn(kYew, {30, 30}, {"WAY", "TRACKER"}, "RAAH");
    learn(kYew, {57, 52}, {"COEL", "LIGHT"}, "HORATOS");
    stage("yew");
  }
  // Barren Sheol: the sweeping word, and the prisoner behind the locked door.
  if (!p_.words.count("NASHAB")) {
    learn(kBarrenSheol, {32, 46}, {"SWEEP"}, "NASHAB");
    if (p_.keys == 0) {
      earn(reserve_ + 75);
      goTo(kLost);
      buyKeys(3);
    }
    goTo(kBarrenSheol);
    ask({68, 15}, {"WIZARD", "EMARA", "ARMOUR"});
    tendInTown();
    stage("barren sheol");
  }
  // Doe Shameh: the parting word opens the ford to the dungeon of Water.
  if (!p_.words.count("BADAL")) {
    learn(kDoeShameh, {60, 60}, {"LAKE", "FORD", "PARTING"}, "BADAL");
    tendInTown();
    stage("doe shameh");
  }
}

// ---- The letters ----------------------------------------------------------------------------

void Quest::findTracker() {
  // Coel lies in the dark of its trees; the light word shows the woods. The
  // watcher tells where the tracker walks, and he walks on meanwhile.
  if (p_.words.count("SEQUITU")) return;
  goTo(kCoel);
  tendInTown();
  for (int attempt = 0; attempt < 20 && !p_.words.count("SEQUITU"); ++attempt) {
    if (p_.wisdom >= 30 && p_.panel.magicPoints >= 30 && p_.light() <= 0) p_.cast("HORATOS");
    const std::string told = ask({9, 51}, {});
    int x = -1, y = -1;
    for (std::size_t at = told.find(','); at != std::string::npos; at = told.find(',', at + 1)) {
      std::size_t from = at;
      while (from > 0 && std::isdigit(static_cast<unsigned char>(told[from - 1]))) --from;
      if (from < at && std::isdigit(static_cast<unsigned char>(told[at + 1]))) {
        x = std::atoi(told.c_str() + from);
        y = std::atoi(told.c_str() + at + 1);
      }
    }
    if (x < 0) continue;
    if (talkToSomeoneNear({x, y}, 6, {"FOLLOWING"}, "sequitu", 150)) p_.words.insert("SEQUITU");
  }
  if (!p_.words.count("SEQUITU")) throw RunLost("never found the tracker");
  stage("coel");
}

bool Quest::talkToSomeoneNear(Square hint, int radius, const std::vector<std::string>& words,
                              const std::string& heard, int patience) {
  // Walk the ground about the place, back and forth, and ask whoever stands
  // next to him there: among trees only the neighbours are seen. Those who
  // answered wrongly are followed with the eye as they wander, and not asked
  // again while they are in sight.
  std::vector<Square> tour;
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int i = -radius; i <= radius; ++i) {
      const int dx = (dy + radius) % 2 == 0 ? i : -i;
      const Square s{hint.x + dx, hint.y + dy};
      if (s.x < 0 || s.y < 0 || s.x > 99 || s.y > 99) continue;
      if (p_.passable(p_.tileAt(s)) && !p_.notes().place(p_.where.place).onEdge(s.x, s.y))
        tour.push_back(s);
    }
  }
  if (tour.empty()) return false;
  auto inArea = [&](Square s) {
    return std::abs(s.x - hint.x) <= radius && std::abs(s.y - hint.y) <= radius;
  };
  std::vector<Square> wrong;
  auto follow = [&]() {
    std::vector<Square> still;
    for (const Foe& f : p_.foes) {
      for (const Square& w : wrong) {
        if (std::abs(w.x - f.at.x) <= 1 && std::abs(w.y - f.at.y) <= 1) {
          still.push_back(f.at);
          break;
        }
      }
    }
    wrong = still;
  };
  auto isWrong = [&](Square s) { return std::find(wrong.begin(), wrong.end(), s) != wrong.end(); };
  const int until = p_.turns + patience;
  std::size_t next = 0;
  while (p_.turns < until) {
    follow();
    bool asked = false;
    for (int d = 0; d < 4 && !asked; ++d) {
      const Square n = p_.move(p_.where.at, d);
      bool someone = false;
      for (const Foe& f : p_.foes) someone = someone || f.at == n;
      if (!someone || !inArea(n) || isWrong(n)) continue;
      if (has(lower(p_.talk(d, words)), heard)) return true;
      wrong.push_back(n);
      asked = true;
    }
    if (asked) continue;
    // The nearest one not yet asked, or on along the round.
    Square target = tour[next];
    int best = 1 << 30;
    for (const Foe& f : p_.foes) {
      if (!inArea(f.at) || isWrong(f.at)) continue;
      const int d = std::abs(f.at.x - p_.where.at.x) + std::abs(f.at.y - p_.where.at.y);
      if (d < best) {
        best = d;
        target = f.at;
      }
    }
    WalkRules rules;
    rules.patience = 1;
    const int before = p_.turns;
    if (best < (1 << 30)) {
      rules.beside = true;
      p_.walk([target](Square s) { return s == target; }, rules);
    } else if (p_.where.at == tour[next] || !p_.walkTo(tour[next], rules)) {
      if (p_.where.at == tour[next]) next = (next + 1) % tour.size();
    }
    if (p_.turns == before) {
      next = (next + 1) % tour.size();
      p_.pass();
    }
  }
  return false;
}

void Quest::readLetter(int dungeon) {
  if (letters_.count(dungeon)) return;
  if (dungeon == kWater && !p_.fordDry) {
    goOutside();
    if (p_.panel.magicPoints < 40) restFor(40);
    goOutside();
    if (!p_.cast("BADAL")) throw RunLost("BADAL failed");
  }
  goTo(dungeon);
  climbTo(3);
  // The letter is carved in a wall: stand before it and read it.
  std::vector<Square> carved;
  for (int t = 30; t <= 55; ++t)
    for (const Square& s : p_.notes().find(dungeon, 3, t)) carved.push_back(s);
  for (const Square& s : carved) {
    const int d = p_.walkBeside(s);
    if (d < 0) continue;
    const int seen = p_.lookAt(d);
    if (seen >= 30 && seen <= 55) {
      letters_[dungeon] = static_cast<char>('A' + seen - 30);
      p_.note(std::string("read the letter ") + letters_[dungeon]);
      break;
    }
  }
  if (!letters_.count(dungeon))
    throw RunLost("no letter read in " + std::string(PlaceTable[dungeon].name));
  buyAtAltars();
  emptyChests(p_.safeHitPoints());
  goOutside();
}

// ---- The dispelling ---------------------------------------------------------------------------

void Quest::dispel() {
  // The hermit in the walled garden by Lost's well, then the truth spell,
  // then straight to the blind woman of River Bend before anyone else.
  for (int attempt = 0; attempt < 4 && truthWord_.empty(); ++attempt) {
    goTo(kLost);
    if (!talkToSomeoneNear({36, 34}, 3, {"DISPELLING"}, "aletheia", 600)) continue;
    goOutside();
    if (!p_.cast("ALETHEIA") && !has(p_.said, "Cast")) continue;
    goTo(kRiverBend);
    const std::string answer = ask({22, 78}, {"DISPELLING"});
    const std::size_t at = answer.find("Combine the letters in this way:");
    if (at == std::string::npos) continue;
    // The places in the order she names them; their letters make the word.
    const std::string order = answer.substr(at, 120);
    std::vector<std::pair<std::size_t, int>> named;
    const std::pair<const char*, int> places[] = {{"Kehol", kKehol},
                                                  {"Fire", kFire},
                                                  {"Mysti", kMysti},
                                                  {"Deceit", kDeceit},
                                                  {"Water", kWater}};
    for (const auto& [name, place] : places) {
      const std::size_t found = order.find(name);
      if (found != std::string::npos) named.push_back({found, place});
    }
    std::sort(named.begin(), named.end());
    std::string word;
    for (const auto& [pos, place] : named) {
      if (!letters_.count(place)) throw RunLost("a letter was never read");
      word += letters_[place];
    }
    truthWord_ = word;
    p_.words.insert(word);
    p_.note("the word of truth is " + word);
  }
  if (truthWord_.empty()) throw RunLost("the dispelling clue was never heard");
}

// ---- Emara among the dead ----------------------------------------------------------------------

void Quest::fetchEmara() {
  if (p_.weapons[9] > 0) return;
  goOutside();
  if (p_.panel.magicPoints < 40) restFor(40);
  goOutside();
  walkWorld({19, 42});
  if (!p_.cast("YASHAB")) throw RunLost("YASHAB failed");
  WalkRules rules;
  rules.patience = 100;
  if (!p_.walkTo({18, 38}, rules)) throw RunLost("cannot reach the passage of the dead");
  if (!p_.cast("MAVETH") || p_.where.place != kSpiritWorld) throw RunLost("MAVETH failed");
  stage("among the dead");
  // Three paces south and west along the path to the grave between the fountains.
  rules.patience = 600;
  if (!p_.walkTo({13, 5}, rules)) throw RunLost("cannot reach Emara's grave");
  p_.begin("S");
  if (p_.asking("SEARCH FOR")) p_.answer("EMARA<Enter>");
  if (!has(p_.end(), "-- FOUND EMARA --")) throw RunLost("Emara was not found");
  p_.weapons[9] = 1;
  if (!p_.cast("ANASTASIS")) throw RunLost("ANASTASIS failed");
  p_.readyBest();
  stage("emara found");
}

// ---- The Wizard --------------------------------------------------------------------------------

void Quest::slayTheWizard() {
  restFor(99);
  goTo(kBramoch);
  healHere();
  if (p_.panel.magicPoints < 99) restFor(99);
  WalkRules rules;
  rules.patience = 400;
  if (!p_.walkTo({34, 87}, rules)) throw RunLost("cannot reach the chapel");
  // In the true Bramoch only bare skin turns a blow.
  p_.command("WA");
  p_.worn = 0;
  if (!p_.cast(truthWord_) || p_.where.place != kSiegeCastle)
    throw RunLost("the word of truth failed");
  stage("siege");
  p_.readyBest();
  for (int blow = 0; blow < 400; ++blow) {
    p_.command("A<Down>");
    if (has(p_.said, "-- WIZARD KILLED --")) {
      for (;;) p_.command("");  // the ending plays; its last line wins the run
    }
  }
  throw RunLost("the Wizard would not die");
}

// ---- The attributes -----------------------------------------------------------------------------

void Quest::raiseAgility(int target) {
  for (int trips = 0; p_.agility < target && trips < 60; ++trips) {
    // A few hundred gold at a time: every point makes the next gold safer.
    const int points = std::min(std::min(99, target) - p_.agility, 15);
    earn(reserve_ + gearNeeds() + 100 * points);
    const int spare =
        std::min((p_.panel.gold - reserve_ - gearNeeds()) / 100, std::min(99, target) - p_.agility);
    if (spare > 0) altarTrip(kMysti, 3, "GOLD", 100 * spare);
    refuge();
  }
}

void Quest::raiseWisdom() {
  // Strength is bought at an altar of the fifth level and given to the
  // altar of the ninth, one point of wisdom for each.
  for (int rounds = 0; p_.wisdom < 99 && rounds < 40; ++rounds) {
    p_.refreshFigures();
    const int need = 99 - p_.wisdom;
    if (p_.strength < need) {
      const int buy = std::min(need - p_.strength, 30);
      earn(reserve_ + gearNeeds() + 100 * buy);
      altarTrip(kFire, 5, "GOLD", 100 * buy);
      continue;
    }
    goTo(kMysti);
    climbTo(9);
    const auto altar = p_.notes().find(kMysti, 9, 1);
    if (altar.empty() || !p_.walkTo(altar.front())) {
      goOutside();
      continue;
    }
    sacrifice("STRENGTH", need);
    goOutside();
  }
  if (p_.wisdom < 99) throw RunLost("wisdom never reached 99");
}

// ---- The plan ----------------------------------------------------------------------------------

void Quest::play() {
  p_.callForth("Aldric");
  stage("called forth");
  // Home: the word of life makes him quick, the healer's word mends.
  learn(kLudden, {17, 7}, {"WORD", "ZOE"}, "ZOE");
  if (!p_.cast("ZOE")) throw RunLost("ZOE failed");
  stage("zoe");
  learn(kLudden, {38, 7}, {"MENDING"}, "THERAPENO");
  if (buyWeapon(4) || buyWeapon(3)) equipBest();
  stage("armed");

  // Thieves and clerics of Mysti's first level until chain and a sword.
  reserve_ = 40;
  for (int tries = 0; p_.worn < 3 && tries < 10; ++tries) {
    earn(420);
    goTo(kBarrenSheol);
    tendInTown();
  }
  if (p_.worn < 3) throw RunLost("no chain after the first earnings");
  stage("chain");

  earn(700);
  learnTheWords();

  // Quick and strong enough for the deep levels.
  raiseAgility(80);
  stage("agility");
  raiseAgility(99);
  stage("agility 99");

  // Wisdom from strength: the magic the last words ask for.
  raiseWisdom();
  stage("wisdom");
  findTracker();

  // The letters of the five dungeons; the frigate for Kehol's island.
  for (const int d : {kFire, kMysti, kDeceit, kWater}) readLetter(d);
  reserve_ = 1100;
  earn(1100);
  goTo(kRiverBend);
  if (!buyFrigate()) throw RunLost("could not buy the frigate");
  reserve_ = 40;
  stage("frigate");
  readLetter(kKehol);
  stage("letters");

  learn(kRiverBend, {53, 72}, {"STRONG", "STRONGER"}, "SPHAZO");
  learn(kBramoch, {85, 60}, {"STRONGER"}, "SHALAB THANATOS");
  ask({63, 35}, {"TRUTH"});

  dispel();
  stage("dispelled");
  fetchEmara();
  slayTheWizard();
}

}  // namespace vemar::bot
