/*
 * Plays the game through a GameLink: it types keys, reads only the transcript text added since the
 * last read, and keeps a model of the adventurer's place, square, facing, gear, figures and nearby
 * foes. Each command goes through begin, answer and end into finishCommand, which answers any
 * waiting prompt, logs the exchange, throws RunLost on death or too many turns and RunWon on the
 * closing text, then refreshes the foes. Movement and spell methods update `where` from the answer
 * text, and every change of place clears the per-place state in changed_ and blockedAt_. walk
 * repeatedly plans a cheapest path over the map notes plus changed_ squares and replans when it
 * drifts. fightTurn handles danger first and otherwise picks an action from a short lookahead
 * search in bestAction.
 */
#include "tools/questbot/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace vemar::bot {

namespace {

// Each occurrence in newly read transcript text counts as one game turn in readScreen.
const std::string kPromptMark = "\u25ba";  // the command prompt, as the transcript has it
// finishCommand compares the turn count against this after every command.
constexpr int kTurnsGivenUp = 300000;

// Counts non-overlapping matches, because each search resumes past the previous match; for
// example, "aaaa" holds "aa" twice.
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size()))
    ++n;
  return n;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The text of the whole screen, row after row.
std::string screenText(const Console& con) {
  std::string all;
  // Every row ends in a newline, so a phrase searched with has cannot match across two rows.
  for (int row = 1; row <= 25; ++row) all += con.rowText(row) + "\n";
  return all;
}

// What stands before the cursor: the command prompt, a dialogue's ">", ...
int beforeCursor(const Console& con) {
  const int column = con.cursorColumn();
  // When the cursor is in the first column nothing stands before it, and 0 matches neither the
  // prompt code nor '>'.
  if (column <= 1) return 0;
  return con.cellCharacter(con.cursorRow(), column - 1);
}

// Maps any value onto 0..99 even when it is negative, because C++ % keeps the dividend's sign: -1
// gives (-1 + 100) % 100 = 99, and 100 gives 0.
int wrap100(int v) { return (v % 100 + 100) % 100; }

// How many times the text says a town or castle was left: a line of its own,
// "Leaving" and the place's name.
int leavings(const std::string& text) {
  int n = 0;
  for (std::size_t at = text.find("Leaving "); at != std::string::npos;
       at = text.find("Leaving ", at + 8)) {
    // A match that does not start a line is skipped; the rest of the line is taken as the name.
    if (at > 0 && text[at - 1] != '\n') continue;
    const std::size_t end = text.find('\n', at);
    const std::string name = text.substr(at + 8, end == std::string::npos ? end : end - at - 8);
    // Only the names of places 1 to 10 count, so a line naming any other text adds nothing.
    for (int p = 1; p <= 10; ++p) n += name == PlaceTable[p].name;
  }
  return n;
}

// One step of a monster towards (px, py), as the monsters step.
int chase(int c, int p, bool seam) {
  // Moves c one unit toward p. On the wrapping surface (seam) a gap over 50 means the short way
  // crosses the edge, so the step turns around. For example, c=2 and p=98 first gives 3, then
  // |3-98| = 95 > 50, so c becomes 1. The result can leave 0..99, and callers wrap it.
  if (c < p) {
    ++c;
    if (seam && std::abs(c - p) > 50) c -= 2;
  } else if (p < c) {
    --c;
    if (seam && std::abs(c - p) > 50) c += 2;
  }
  return c;
}

// Who struck the last blow, by the last attack the text tells of.
std::string killer(const std::string& text) {
  // Defaults to "hunger" when starvation text appears anywhere, else "harm". Otherwise the kind
  // whose attack or magic text appears latest wins, and the >= hands a tie to the name checked
  // later.
  std::string who = text.find("-- Starving --") != std::string::npos ? "hunger" : "harm";
  std::size_t last = 0;
  for (const char* n : {"Thief", "Cleric", "Orc", "Skeleton", "Devil", "Wizard", "Dragon",
                        "Seamonster", "Balron"}) {
    for (const std::string& how : {std::string(n) + " attack", std::string(n) + " magical"}) {
      const std::size_t at = text.rfind(how);
      if (at != std::string::npos && at >= last) {
        last = at;
        who = n;
      }
    }
  }
  return who;
}

}  // namespace

// Keeps references, so the link, notes, eyes and log stream must outlive the Player.
Player::Player(GameLink& link, const Notes& notes, const Eyes& eyes, std::ostream& log,
               bool verbose)
    : link_(link), notes_(notes), eyes_(eyes), log_(log), verbose_(verbose) {}

void Player::note(const std::string& line) {
  // Only in verbose mode; each line is prefixed with the current turn count.
  if (verbose_) log_ << "[" << turns << "] " << line << "\n";
}

// Snapshot of the combat figures used by the fight estimates, taken from the current gear and
// position.
Fighter Player::fighter() const {
  Fighter f;
  f.agility = agility;
  f.strength = strength;
  f.weapon = readied;
  f.armour = worn;
  f.siege = where.place == kSiegeCastle;
  f.below = where.below();
  return f;
}

// ---- The launcher -------------------------------------------------------------

void Player::callForth(const std::string& name) {
  // Works through at most 50 launcher screens, choosing the keys from the text on each one; a
  // space is the default. It throws if the link stops taking keys or if the main game has still
  // not started.
  for (int guard = 0; guard < 50 && !link_.inMainGame(); ++guard) {
    const std::string screen = screenText(link_.screen());
    std::string keys = " ";
    if (has(screen, "PRESS ANY KEY")) {
      // The send-off shows the figures he starts with.
      auto figure = [&screen](const std::string& label, int fallback) {
        const std::size_t at = screen.find(label);
        // atoi reads the number after the label; a missing label keeps the previous figure.
        return at == std::string::npos ? fallback : std::atoi(screen.c_str() + at + label.size());
      };
      strength = figure("STRENGTH:", strength);
      agility = figure("AGILITY:", agility);
      stamina = figure("STAMINA:", stamina);
      hitMaximum = figure("HIT MAXIMUM:", hitMaximum);
      keys = " ";
    } else if (has(screen, "By what name")) {
      keys = name + "<Enter>";
    } else if (has(screen, "Call forth thy character")) {
      keys = "C";
    }
    if (!link_.type(keys)) throw RunLost("the launcher ended");
  }
  if (!link_.inMainGame()) throw RunLost("the launcher never handed over");
  // Consumes the transcript up to the handover, then resets the position model to its default.
  readScreen();
  where = Where{};
  seeFoes();
}

// ---- Reading the screen ---------------------------------------------------------

void Player::readScreen() {
  const Console& con = link_.screen();
  // A different Console object restarts the mark at 0, so its whole transcript counts as new.
  if (&con != reading_) {
    reading_ = &con;
    mark_ = 0;
  }
  const std::string& all = con.transcript();
  // said holds only the text added since the last read; min guards against a transcript shorter
  // than the mark.
  said = all.substr(std::min(mark_, all.size()));
  mark_ = all.size();
  if (link_.inMainGame()) {
    // Each prompt and each leaving line counts as one turn, but only in the main game. The panel
    // is only parsed in graphics mode.
    turns += count(said, kPromptMark) + leavings(said);
    if (con.mode() == ScreenMode::Graphics) panel = readPanel(con);
  }
  learnFromText(said);
}

// What every command may bring besides its own answer.
void Player::learnFromText(const std::string& text) {
  // A destroyed weapon lowers the count of the readied kind (never below 0) and records it for
  // readyBest. With nothing readied, the next fightTurn readies a spare first. Armour is handled
  // the same way below.
  if (has(text, "-- WEAPON DESTROYED --")) {
    weapons[static_cast<std::size_t>(readied)] =
        std::max(0, weapons[static_cast<std::size_t>(readied)] - 1);
    note("weapon destroyed");
    lostWeapon_ = readied;
    readied = 0;
  }
  if (has(text, "-- ARMOUR DESTROYED --")) {
    armours[static_cast<std::size_t>(worn)] =
        std::max(0, armours[static_cast<std::size_t>(worn)] - 1);
    note("armour destroyed");
    lostArmour_ = worn;
    worn = 0;
  }
  // Every kill line in the new text is counted.
  kills += count(text, "-- KILLED --");
}

// The previous list is moved aside so that remembered foes can be carried forward. Outside the
// main game or graphics mode, foes stays empty.
void Player::seeFoes() {
  const std::vector<Foe> before = std::move(foes);
  foes.clear();
  if (!link_.inMainGame()) return;
  Console& con = link_.screen();
  if (con.mode() != ScreenMode::Graphics) return;
  const Scenery scenery = where.below()                                       ? Scenery::Below
                          : (where.place == 2 || where.place == kSiegeCastle) ? Scenery::Fire
                                                                              : Scenery::Surface;
  // Below ground only the corridor ahead is drawn this turn; the rest is old.
  Eyes::Cells drawn{};
  // Builds the 7x9 mask of cells drawn around him. Below ground only a band three cells wide
  // counts, from one cell behind to three ahead along y or four along x. Facings 0 and 3 look
  // toward negative coordinates: with facing 0, the band runs from dy=-3 to dy=1.
  for (int dy = -3; dy <= 3; ++dy) {
    for (int dx = -4; dx <= 4; ++dx) {
      bool in = true;
      if (where.below()) {
        const bool alongY = where.facing <= 1;
        const int along = alongY ? dy : dx;
        const int across = alongY ? dx : dy;
        const int ahead = where.facing == 0 || where.facing == 3 ? -along : along;
        in = across >= -1 && across <= 1 && ahead >= -1 && ahead <= (alongY ? 3 : 4);
      }
      drawn[static_cast<std::size_t>(dy + 3)][static_cast<std::size_t>(dx + 4)] = in;
    }
  }
  // The screen is read once for each thing the game did.
  const int how = static_cast<int>(scenery) * 10 + (where.below() ? where.facing : 9);
  if (viewMark_ != mark_ || viewScenery_ != how) {
    view_ = eyes_.read(con, scenery, &drawn);
    viewMark_ = mark_;
    viewScenery_ = how;
  }
  const Eyes::View& view = view_;
  std::vector<Square> visible;
  for (int dy = -3; dy <= 3; ++dy) {
    for (int dx = -4; dx <= 4; ++dx) {
      // His own square, undrawn cells and unseen cells are skipped; surface squares are wrapped
      // onto 0..99.
      if (dx == 0 && dy == 0) continue;
      if (!drawn[static_cast<std::size_t>(dy + 3)][static_cast<std::size_t>(dx + 4)]) continue;
      const int t = view[static_cast<std::size_t>(dy + 3)][static_cast<std::size_t>(dx + 4)];
      if (t == kUnseen) continue;
      Square s{where.at.x + dx, where.at.y + dy};
      if (!where.below()) s = {wrap100(s.x), wrap100(s.y)};
      visible.push_back(s);
      // In a town, people count as foes; elsewhere only monsters do.
      const bool someone = where.town() ? isPerson(t) : isMonster(t);
      if (someone) foes.push_back({s, t, turns});
    }
  }
  if (where.town()) return;  // townsfolk wander at random: only the seen count
  // Those seen a moment ago and out of sight now have gone on chasing him.
  auto inSight = [&visible](Square s) {
    return std::find(visible.begin(), visible.end(), s) != visible.end();
  };
  // A remembered foe is dropped if it was last seen more than 6 turns ago, or if its square is in
  // view now, since the fresh read decides there. Otherwise, once time has passed, it takes one
  // chase step when the tile allows and the square is free. `f` is a copy, so before is never
  // changed.
  for (Foe f : before) {
    if (turns - f.seenAt > 6 || inSight(f.at)) continue;
    if (turns > f.seenAt) {
      auto held = [&](Square c) {
        for (const Foe& g : foes)
          if (g.at == c) return true;
        for (const Foe& g : before)
          if (g.at == c && !(g.at == f.at)) return true;
        return false;
      };
      Square c{chase(f.at.x, where.at.x, !where.below()),
               chase(f.at.y, where.at.y, !where.below())};
      if (!where.below()) c = {wrap100(c.x), wrap100(c.y)};
      const int t = tileAt(c);
      // These tile rules match monstersMove in bestAction; keep the two in step.
      const bool may = f.glyph == 22   ? (t < 10 || t > 22)
                       : where.below() ? (t < 10 && t != 5)
                                       : (f.glyph == 21 ? t == 5 : (t < 4 || t == 9));
      if (may && !(c == where.at) && !held(c)) f.at = c;
    }
    // It is not kept if it would sit in view or on him, nor added when a freshly seen foe already
    // holds that square.
    if (inSight(f.at) || f.at == where.at) continue;
    bool taken = false;
    for (const Foe& g : foes) taken = taken || g.at == f.at;
    if (!taken) foes.push_back(f);
  }
}

void Player::begin(const std::string& keys) {
  // Clears the accumulated exchange; answer appends to it and end hands all of it to
  // finishCommand.
  dialog_.clear();
  answer(keys);
}

void Player::answer(const std::string& keys) {
  // When the link refuses keys, the last screen decides between a death and any other end of the
  // game.
  if (!link_.type(keys)) {
    readScreen();
    if (panel.dead || has(said, " IS DEAD")) throw RunLost("killed");
    throw RunLost("the game ended");
  }
  readScreen();
  dialog_ += said;
  // The closing text wins the run at any point in an exchange.
  if (has(said, "UNTIL...")) throw RunWon{};
}

bool Player::asking(const std::string& question) const {
  const Console& con = link_.screen();
  // Only the cursor's own row is searched.
  return has(con.rowText(con.cursorRow()), question);
}

const std::string& Player::end() {
  said = dialog_;
  return finishCommand(said);
}

const std::string& Player::command(const std::string& keys) {
  begin(keys);
  return end();
}

const std::string& Player::finishCommand(const std::string& typed) {
  std::string all = typed;
  // A command ends at the next prompt; answer anything else that waits.
  for (int guard = 0; guard < 6 && beforeCursor(link_.screen()) != 16; ++guard) {
    if (panel.dead) break;
    note("not at the prompt: answering Enter");
    if (!link_.type("<Enter>")) break;
    readScreen();
    all += said;
    if (has(said, "UNTIL...")) throw RunWon{};
  }
  said = all;
  if (verbose_) {
    std::string shown;
    for (char c : said) shown += c == '\n' ? '|' : c;
    log_ << "[" << turns << "] " << where.place << ":" << where.level << " (" << where.at.x << ","
         << where.at.y << ") f" << where.facing << " hp " << panel.hitPoints << " mp "
         << panel.magicPoints << " g " << panel.gold << " " << shown << "\n";
  }
  // Death is thrown only after the log line, and the killer is chosen from the whole command's
  // text.
  if (panel.dead) throw RunLost("killed by " + killer(said));
  // A quest takes tens of thousands of turns; hundreds of thousands mean
  // the player goes round in circles.
  if (turns > kTurnsGivenUp) throw RunLost("stuck, going round in circles");
  // The foes are refreshed after every command, before callers update where; step refreshes them
  // again.
  seeFoes();
  return said;
}

// ---- Commands -------------------------------------------------------------------

Square Player::move(Square s, int dir) const {
  // Surface squares wrap; squares below ground may leave the map, and tileAt answers those with
  // 23, which no rule passes.
  s.x += kDx[dir];
  s.y += kDy[dir];
  if (!where.below()) s = {wrap100(s.x), wrap100(s.y)};
  return s;
}

int Player::tileAt(Square s) const {
  const PlaceNotes& n = notes_.place(where.place);
  if (where.below() && (s.x < 0 || s.y < 0 || s.x >= n.width || s.y >= n.rows)) return 23;
  if (!where.below()) s = {wrap100(s.x), wrap100(s.y)};
  // Squares changed this visit (opened, emptied) override the special cases and the notes.
  const auto it = changed_.find(squareKey(s));
  if (it != changed_.end()) return it->second;
  if (where.place == 0) {
    // On place 0, a dry ford reads as tile 3 and an owned frigate's square reads as 28 when he is
    // not aboard.
    if (fordDry && s == Square{82, 61}) return 3;
    if (frigateTenure != 0 && !where.aboard && s == frigate) return 28;
  }
  return n.at(where.level, s.x, s.y);
}

bool Player::passable(int t) const {
  // Aboard, only 5 passes. Below ground 4 is passable but on the surface it is not, and 5 and 28
  // pass only in the places named.
  if (where.aboard) return t == 5;
  if (where.below()) return (t >= 0 && t <= 4) || (t >= 6 && t <= 9);
  if ((t >= 0 && t <= 3) || (t >= 6 && t <= 9)) return true;
  if (t == 5) return where.place == 2 || where.place == kSiegeCastle;
  return t == 28 && where.place == 0;
}

bool Player::step(int dir) {
  // Below ground a new direction costs a whole command that only turns. It returns false without
  // moving, so callers step again.
  if (where.below() && where.facing != dir) {
    command(kArrow[dir]);
    where.facing = dir;
    seeFoes();
    return false;
  }
  const int before = where.place;
  command(kArrow[dir]);
  // The square moves only when the answer is not "- BLOCKED -". A leaving line puts him on the
  // surface at the left place's table square, with the siege castle's exit at (4,78).
  const bool blocked = has(said, "- BLOCKED -");
  if (!blocked) where.at = move(where.at, dir);
  if (leavings(said) > 0) {
    where.place = 0;
    where.at = {PlaceTable[before].x, PlaceTable[before].y};
    if (before == kSiegeCastle) where.at = {4, 78};
    afterPlaceChange();
  }
  seeFoes();  // the view was read before the step was counted
  return !blocked;
}

void Player::pass() { command(" "); }

bool Player::attack(int dir) {
  // Below ground the blow goes forward without a direction key; success means a hit or a kill
  // text.
  if (where.below()) {
    command("A");
  } else {
    command(std::string("A") + kArrow[dir]);
  }
  return has(said, " hit -") || has(said, "-- KILLED --");
}

bool Player::cast(const std::string& word, int dir) {
  std::string keys = "C" + word + "<Enter>";
  // A direction key is added only on the surface (place <= 0).
  if (dir >= 0 && where.place <= 0) keys += kArrow[dir];
  const int before = where.place;
  command(keys);
  // A failure text leaves the model unchanged.
  if (has(said, "- FAILED -") || has(said, "- NO EFFECT -") || has(said, "- NOTHING HAPPENS -"))
    return false;
  if (word == "ZOE") agility = std::max(agility, 60);
  if (word == "DAG ACRON") where.at = {0, 2};
  if (word == "YASHAB") where.at.y = 40;
  if (word == "BADAL") fordDry = true;
  // Light lasts 250 turns; afterPlaceChange resets it.
  if (word == "HORATOS") lightUntil_ = turns + 250;
  // MAVETH moves him to the spirit world only when the text says IS DEAD while the panel shows him
  // alive.
  if (word == "MAVETH" && has(said, "IS DEAD") && !panel.dead) {
    where = Where{kSpiritWorld, 1, {36, 2}, 3, false};
    afterPlaceChange();
  }
  if (word == "ANASTASIS") {
    where = Where{0, 1, {19, 42}, 0, false};
    afterPlaceChange();
  }
  // SEQUITU returns him to the remembered entrance only when cast from a place above 10.
  if (word == "SEQUITU" && before > 10) {
    where.place = 0;
    where.level = 1;
    where.at = entrance;
    afterPlaceChange();
  }
  if (word == "EMETH") {
    where.place = kSiegeCastle;
    afterPlaceChange();
  }
  seeFoes();
  return true;
}

std::string Player::talk(int dir, const std::vector<std::string>& words) {
  // The words are fed one per line while '>' stands before the cursor. If the dialogue is still
  // waiting at the end, one Enter closes it.
  begin(where.below() ? std::string("T") : std::string("T") + kArrow[dir]);
  if (beforeCursor(link_.screen()) == '>') {
    for (const std::string& w : words) {
      answer(w + "<Enter>");
      if (beforeCursor(link_.screen()) != '>') break;
    }
    if (beforeCursor(link_.screen()) == '>') answer("<Enter>");
  }
  return end();
}

bool Player::enterHere() {
  // The refusal texts return false. The target place is the one whose table square matches where
  // he stood, and that square is kept as entrance for exitDungeon and SEQUITU.
  const Square outside = where.at;
  command("E");
  if (!has(said, "Enter ") || has(said, "- ENTER WHAT -") || has(said, "COMMONERS")) return false;
  int target = 0;
  for (int p = 1; p <= 15; ++p) {
    if (PlaceTable[p].x == outside.x && PlaceTable[p].y == outside.y) {
      target = p;
      break;
    }
  }
  if (target == 0) return false;
  entrance = outside;
  where.place = target;
  where.level = 1;
  where.aboard = false;
  // Places above 10 start at their dungeon start with its facing; the others start at the arrival
  // square from the notes.
  if (target > 10) {
    const DungeonStart& s = dungeonStart(target);
    where.at = {s.x, s.y};
    where.facing = s.facing;
  } else {
    const PlaceNotes& n = notes_.place(target);
    where.at = {n.file.arrivalX, n.file.arrivalY};
  }
  afterPlaceChange();
  return true;
}

bool Player::exitDungeon() {
  command("X");
  // Success puts him back at the entrance square he came in from.
  if (!has(said, "X-it dungeon") || has(said, "- NO EXIT HERE -")) return false;
  where.place = 0;
  where.level = 1;
  where.at = entrance;
  afterPlaceChange();
  return true;
}

bool Player::klimb() {
  command("K");
  const std::size_t at = said.find("Klimb ladder ");
  if (at == std::string::npos || has(said, "- NO LADDER -") || has(said, "- BLOCKED -"))
    return false;
  // blockedAt_ is cleared because squareIndex has no level part, so old blocks would fall on the
  // new level's squares.
  if (has(said, "down to level")) ++where.level;
  if (has(said, "up to level")) --where.level;
  blockedAt_.clear();
  seeFoes();
  return true;
}

int Player::takeChest() {
  command("G");
  const std::size_t at = said.find("You find");
  // Returns the number after "You find", or -1 when there is none. The square is recorded as tile
  // 3, so tileAt sees the change.
  if (at == std::string::npos) return -1;
  changed_[squareKey(where.at)] = 3;
  return std::atoi(said.c_str() + at + 8);
}

int Player::lookAt(int dir) {
  const Scenery scenery = where.below()                                       ? Scenery::Below
                          : (where.place == 2 || where.place == kSiegeCastle) ? Scenery::Fire
                                                                              : Scenery::Surface;
  // Reads the screen fresh, without the drawn mask or the cache; the cell is index 3+dy, 4+dx.
  const Eyes::View view = eyes_.read(link_.screen(), scenery);
  return view[static_cast<std::size_t>(3 + kDy[dir])][static_cast<std::size_t>(4 + kDx[dir])];
}

bool Player::use() {
  command("U");
  // The refreshing text sets the hit maximum to the current hit points.
  if (has(said, "HOW REFRESHING")) hitMaximum = panel.hitPoints;
  return !has(said, "- NOTHING HERE -");
}

int Player::squareKey(Square s) const {
  // Level*10000 plus row*width plus x, with a width of 40 below ground and 100 on the surface. For
  // example, surface (5,7) on level 1 gives 10000+700+5 = 10705; surface keys on one level stay
  // below the next level's 10000.
  return where.level * 10000 + s.y * (where.below() ? 40 : 100) + s.x;
}

void Player::refreshFigures() {
  command("Zxxx");
  auto after = [this](const std::string& label) {
    const std::size_t at = said.find(label);
    if (at == std::string::npos) return -1;
    return std::atoi(said.c_str() + at + label.size());
  };
  // Each figure changes only when its label is found in the answer.
  if (int v = after("STRENGTH:"); v >= 0) strength = v;
  if (int v = after("AGILITY:"); v >= 0) agility = v;
  if (int v = after("STAMINA"); v >= 0) stamina = v;
  if (int v = after("WISDOM:"); v >= 0) wisdom = v;
  if (int v = after("HIT MAXIMUM:"); v >= 0) hitMaximum = v;
}

void Player::afterPlaceChange() {
  // The keys in changed_ and blockedAt_ carry no place part, so both are cleared on every change
  // of place.
  lightUntil_ = 0;
  changed_.clear();
  blockedAt_.clear();
  seeFoes();
}

// ---- Walking ------------------------------------------------------------------------

int Player::squareIndex(Square s) const { return s.y * (where.below() ? 40 : 100) + s.x; }

// Runs Dijkstra over the whole map: 100x100 on the surface, the notes' size below ground. `found`
// reports whether a goal square was reached.
std::vector<int> Player::plan(const Goal& goal, const WalkRules& rules, bool& found) const {
  const PlaceNotes& n = notes_.place(where.place);
  const int width = where.below() ? n.width : 100;
  const int rows = where.below() ? n.rows : 100;
  const int size = width * rows;
  auto index = [width](Square s) { return s.y * width + s.x; };
  std::vector<int> cost(static_cast<std::size_t>(size), std::numeric_limits<int>::max());
  std::vector<int> came(static_cast<std::size_t>(size), -1);
  // Townsfolk stand in the way and step aside in time; a monster in the way
  // is fought through, so it only makes the way dearer.
  std::vector<char> avoid(static_cast<std::size_t>(size), 0);
  std::vector<char> foeAt(static_cast<std::size_t>(size), 0);
  // Foes within 4 squares (Manhattan) are walls in towns. Elsewhere they only raise the step cost
  // to 25.
  for (const Foe& f : foes) {
    const int near = std::abs(f.at.x - where.at.x) + std::abs(f.at.y - where.at.y);
    if (near <= 4 && f.at.x >= 0 && f.at.y >= 0 && f.at.x < width && f.at.y < rows)
      (where.town() ? avoid : foeAt)[static_cast<std::size_t>(index(f.at))] = 1;
  }
  // Only blocks whose expiry turn has not yet passed are avoided.
  for (const auto& [i, until] : blockedAt_)
    if (until >= turns && i >= 0 && i < size) avoid[static_cast<std::size_t>(i)] = 1;

  using Item = std::pair<int, int>;  // cost, index
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  cost[static_cast<std::size_t>(index(where.at))] = 0;
  open.push({0, index(where.at)});
  int end = -1;
  while (!open.empty()) {
    const auto [c, i] = open.top();
    open.pop();
    // A stale queue entry, whose cost has since been lowered, is skipped.
    if (c > cost[static_cast<std::size_t>(i)]) continue;
    const Square here{i % width, i / width};
    bool done = false;
    // With beside, a square is done when any neighbour satisfies the goal.
    if (rules.beside) {
      for (int d = 0; d < 4 && !done; ++d) done = goal(move(here, d));
    } else {
      done = goal(here);
    }
    if (done) {
      end = i;
      break;
    }
    for (int d = 0; d < 4; ++d) {
      const Square next = move(here, d);
      if (next.x < 0 || next.y < 0 || next.x >= width || next.y >= rows) continue;
      const int j = index(next);
      if (avoid[static_cast<std::size_t>(j)]) continue;
      const int t = tileAt(next);
      int stepCost = foeAt[static_cast<std::size_t>(j)] ? 25 : 1;
      // Tile 15 costs 3. Tile 16 costs 6 and is only usable while keys remain. The fire tile costs
      // 20 or 400, and a foe's square costs 25.
      if (t == 15 && !where.aboard) {
        stepCost = 3;
      } else if (t == 16 && !where.aboard) {
        if (keys <= 0) continue;
        stepCost = 6;
      } else if (!passable(t)) {
        continue;
      }
      if (t == 5 && !where.aboard && (where.place == 2 || where.place == kSiegeCastle))
        stepCost = rules.throughFire ? 20 : 400;
      if (where.town() || where.place == kSiegeCastle) {
        // Edge squares of a town or the siege castle are closed, except an edge square that is the
        // goal when leaving is allowed.
        if (n.onEdge(next.x, next.y) && !(rules.mayLeave && goal(next))) continue;
      }
      // A turn costs one more: below ground with facing 0, a first step in direction 1 costs 2.
      if (where.below() &&
          d != (i == index(where.at) ? where.facing : came[static_cast<std::size_t>(i)]))
        ++stepCost;  // a turn first
      const int total = c + stepCost;
      if (total < cost[static_cast<std::size_t>(j)]) {
        cost[static_cast<std::size_t>(j)] = total;
        came[static_cast<std::size_t>(j)] = d;
        open.push({total, j});
      }
    }
  }
  found = end >= 0;
  std::vector<int> dirs;
  if (!found) return dirs;
  // Walks back from the end by undoing each stored direction, wrapping on the surface, then
  // reverses the list.
  for (int i = end; i != index(where.at);) {
    const int d = came[static_cast<std::size_t>(i)];
    dirs.push_back(d);
    Square back{i % width - kDx[d], i / width - kDy[d]};
    if (!where.below()) back = {wrap100(back.x), wrap100(back.y)};
    i = index(back);
  }
  std::reverse(dirs.begin(), dirs.end());
  return dirs;
}

bool Player::openDoorAhead(int dir) {
  const Square door = move(where.at, dir);
  const int t = tileAt(door);
  const int index = squareKey(door);
  // Tile 15 is opened with O, and with J only when locked and keys remain. Tile 16 needs J and a
  // key. "- NO KEYS -" empties the key count only for 16.
  if (t == 15) {
    command(std::string("O") + kArrow[dir]);
    if (has(said, "- LOCKED -")) {
      if (keys <= 0) return false;
      command(std::string("J") + kArrow[dir]);
      if (has(said, "- NO KEYS -")) return false;
      --keys;
    }
  } else if (t == 16) {
    if (keys <= 0) return false;
    command(std::string("J") + kArrow[dir]);
    if (has(said, "- NO KEYS -")) {
      keys = 0;
      return false;
    }
    --keys;
  }
  // Success records the square as tile 9, which passable accepts.
  changed_[index] = 9;
  return true;
}

bool Player::walk(const Goal& goal, const WalkRules& rules, int* faced) {
  const int startPlace = where.place;
  const int startTurn = turns;
  int fruitless = 0;
  // The way is planned anew when something got in it, and now and then.
  std::vector<int> path;
  std::size_t next = 0;
  Square expected = where.at;
  bool planned = false;
  // The order of checks in each pass: left the place, goal reached, abort, a fight turn, facing a
  // beside goal, replanning, and then one action.
  while (turns - startTurn < rules.patience) {
    if (where.place != startPlace) return rules.mayLeave;  // it led out
    if (!rules.beside && goal(where.at)) return true;      // what is done there comes first
    if (rules.abort && rules.abort()) return false;
    // Aboard, what stands on the shore cannot follow: sail on.
    if (rules.fight && !where.aboard && fightTurn()) {
      planned = false;
      continue;
    }
    if (rules.beside) {
      int facing = -1;
      for (int d = 0; d < 4 && facing < 0; ++d)
        if (goal(move(where.at, d))) facing = d;
      if (facing >= 0) {
        if (where.below() && where.facing != facing) {
          step(facing);  // face it
          continue;
        }
        if (faced) *faced = facing;
        return true;
      }
    } else if (goal(where.at)) {
      return true;
    }
    // Replans when there is no plan, when he is not where the plan expected, when the path is used
    // up, or after 12 steps.
    if (!planned || !(where.at == expected) || next >= path.size() || next >= 12) {
      bool found = false;
      path = plan(goal, rules, found);
      next = 0;
      planned = found && !path.empty();
      if (!planned) {
        if (verbose_)
          note("no way: " + std::to_string(foes.size()) + " foes, " +
               std::to_string(blockedAt_.size()) + " blocked, here tile " +
               std::to_string(tileAt(where.at)) + " aboard " + std::to_string(where.aboard));
        // Someone stands in the way: let a turn pass and look again.
        if (++fruitless > 40) return false;
        blockedAt_.clear();
        pass();
        continue;
      }
    }
    const int d = path[next];
    const Square ahead = move(where.at, d);
    const int t = tileAt(ahead);
    if (where.below() && where.facing != d) {
      step(d);  // a turn first; the step follows
      expected = where.at;
      continue;
    }
    if ((t == 15 || t == 16) && !where.aboard) {
      // A square that would not open is avoided for 1000 turns; a blocked step only for 3.
      if (!openDoorAhead(d)) blockedAt_[squareIndex(ahead)] = turns + 1000;
      planned = false;
      continue;
    }
    if (!step(d)) {
      blockedAt_[squareIndex(ahead)] = turns + 3;
      planned = false;
      ++fruitless;
      if (fruitless > 200) return false;
      continue;
    }
    ++next;
    expected = where.at;
  }
  note("walk gave up");
  return false;
}

bool Player::walkTo(Square s, const WalkRules& rules) {
  return walk([s](Square q) { return q == s; }, rules);
}

// Returns the direction he faces toward s, or -1 when the walk fails.
int Player::walkBeside(Square s, WalkRules rules) {
  rules.beside = true;
  int faced = -1;
  if (!walk([s](Square q) { return q == s; }, rules, &faced)) return -1;
  return faced;
}

bool Player::leaveTown() {
  if (!where.town() && where.place != kSiegeCastle) return true;
  const PlaceNotes& n = notes_.place(where.place);
  WalkRules rules;
  rules.mayLeave = true;
  rules.throughFire = true;
  // Any edge square is a goal. Leaving ends the walk because where.place changes and mayLeave is
  // set.
  walk([&n](Square q) { return n.onEdge(q.x, q.y); }, rules);
  return where.place == 0;
}

// ---- Fighting -------------------------------------------------------------------------

bool Player::threatened() const {
  // Chebyshev distance 1 counts as a threat; on the surface the distance is measured both ways
  // around the wrap.
  for (const Foe& f : foes) {
    int dx = std::abs(f.at.x - where.at.x), dy = std::abs(f.at.y - where.at.y);
    if (!where.below()) dx = std::min(dx, 100 - dx), dy = std::min(dy, 100 - dy);
    if (dx <= 1 && dy <= 1) return true;
  }
  return false;
}

// A blow aimed from `s` lands only on the map's own side of its edge: the
// direction prompt does not wrap.
bool Player::canStrike(Square s, int d) const {
  if (where.below()) return true;
  const int x = s.x + kDx[d], y = s.y + kDy[d];
  // For example, s.x = 99 with kDx[d] = 1 gives 100, so no blow can be struck that way.
  return x >= 0 && x <= 99 && y >= 0 && y <= 99;
}

int Player::worstNextTurn() const {
  int worst = 0;
  for (const Foe& f : foes) {
    int dx = std::abs(f.at.x - where.at.x), dy = std::abs(f.at.y - where.at.y);
    if (!where.below()) dx = std::min(dx, 100 - dx), dy = std::min(dy, 100 - dy);
    // Sums power-1 of each known kind within 2 squares, as the harm the next turn may bring.
    if (dx <= 2 && dy <= 2)
      if (const Kind* k = kindOf(f.glyph)) worst += k->power - 1;
  }
  return worst;
}

double Player::deathRisk() const {
  std::vector<const Kind*> attackers;
  for (const Foe& f : foes) {
    int dx = std::abs(f.at.x - where.at.x), dy = std::abs(f.at.y - where.at.y);
    if (!where.below()) dx = std::min(dx, 100 - dx), dy = std::min(dy, 100 - dy);
    if (dx <= 1 && dy <= 1) attackers.push_back(kindOf(f.glyph));
  }
  if (attackers.empty()) return 0;
  // Two turns of their blows: the time it takes to get away or be mended.
  const std::size_t once = attackers.size();
  // Each adjacent attacker is listed twice, so deathChance sees both turns of blows.
  for (std::size_t i = 0; i < once; ++i) attackers.push_back(attackers[i]);
  return deathChance(fighter(), attackers, panel.hitPoints);
}

int Player::safeHitPoints(int level) const {
  Fighter me = fighter();
  // The default level is the current level below ground, 4 in the spirit world, and 0 on the
  // surface.
  if (level < 0) level = where.below() ? (where.place == kSpiritWorld ? 4 : where.level) : 0;
  me.below = level > 0;
  double worst = 0;
  double hardest = 0;
  for (const Kind* k : kindsOfLevel(level, turns)) {
    // Wizards and Balrons in sight may strike by magic as well.
    const double magic = k->glyph == 19 || k->glyph == 22 ? (level > 0 ? 1.25 : 1.33) : 1.0;
    // Turns to kill a foe at half its hits, plus one. For example, maxHits 20 and a blow of 4 give
    // (10+1)/4 = 2.75 turns; with a harm of 3 that makes 8.25, doubled to 16.5, plus the hardest
    // blow.
    const double turnsToKill = (k->maxHits / 2.0 + 1) / std::max(expectedBlow(me), 0.5);
    worst = std::max(worst, turnsToKill * expectedHarm(me, *k) * magic);
    hardest = std::max(hardest, (k->power - 1) * (magic > 1 ? 1.5 : 1.0));
  }
  // Two of the worst together, and the worst blow they can strike.
  return static_cast<int>(2.0 * worst + hardest);
}

bool Player::escapeHere() {
  if (where.below()) {
    const int t = tileAt(where.at);
    // Out of the exit is where he came from running: not back into that.
    if (t == 7 && where.place != kSpiritWorld && turns - fledInAt_ > 300) return exitDungeon();
    if (t == 8) return klimb();  // up, away; down would be deeper trouble
    return false;
  }
  if (where.place == 0 && !where.aboard) {
    for (int p = 1; p <= 15; ++p)
      if (PlaceTable[p].x == where.at.x && PlaceTable[p].y == where.at.y && (p > 2 || worn >= 3)) {
        fledInAt_ = turns;
        return enterHere();
      }
  }
  return false;
}

void Player::readyBest() {
  // Readies the highest weapon index held; the key letter is 'A'+w. For example, losing 5 and
  // readying 4 is enough, but readying 3 sets mustRearm.
  for (int w = 9; w >= 1; --w) {
    if (weapons[static_cast<std::size_t>(w)] <= 0) continue;
    if (readied != w) {
      command("R" + std::string(1, static_cast<char>('A' + w)));
      if (has(said, " ready")) readied = w;
    }
    break;
  }
  // A spare nearly as good as the broken blade serves; a poor one does not.
  if (lostWeapon_ > 0 && readied < lostWeapon_ - 1) mustRearm = true;
  lostWeapon_ = 0;
}

void Player::wearBest() {
  if (where.place == kSiegeCastle) return;  // there only bare skin helps
  for (int a = 4; a >= 1; --a) {
    if (armours[static_cast<std::size_t>(a)] <= 0) continue;
    if (worn != a) {
      command("W" + std::string(1, static_cast<char>('A' + a)));
      if (has(said, " ready")) worn = a;
    }
    break;
  }
  // A replacement armour must be at least as good as the lost one, or mustRearm is set.
  if (lostArmour_ > 0 && worn < lostArmour_) mustRearm = true;
  lostArmour_ = 0;
}

bool Player::fightTurn() {
  // Returns true whenever it spent a turn. Readying and wearing come before any threat check.
  if (where.town()) return false;
  if (readied == 0 && (weapons[1] || weapons[2] || weapons[3] || weapons[4] || weapons[5] ||
                       weapons[6] || weapons[7] || weapons[8] || weapons[9])) {
    readyBest();
    return true;
  }
  if (worn == 0 && where.place != kSiegeCastle &&
      (armours[1] || armours[2] || armours[3] || armours[4])) {
    wearBest();
    return true;
  }
  if (!threatened()) return false;
  // On a healing fountain, a low purse of hit points is mended first.
  if (where.below() && tileAt(where.at) == 4 &&
      panel.hitPoints < std::max(worstNextTurn() * 6 / 5, hitMaximum / 2)) {
    use();
    return true;
  }
  // Above a 2% death risk it tries the fountain, then escape, then healing spells with their magic
  // costs.
  if (deathRisk() > 0.02) {
    // Death is near: mend at the fountain underfoot, or go.
    if (where.below() && tileAt(where.at) == 4 && panel.hitPoints < hitMaximum) {
      use();
      return true;
    }
    if (escapeHere()) return true;
    if (words.count("HAELAN") && panel.magicPoints >= 30 && cast("HAELAN")) return true;
    if (words.count("THERAPENO") && panel.magicPoints >= 20 && cast("THERAPENO")) return true;
  }
  const Action a = bestAction();
  if (verbose_) {
    std::string seen;
    for (const Foe& f : foes)
      seen += " " + std::to_string(f.glyph) + "@" + std::to_string(f.at.x) + "," +
              std::to_string(f.at.y);
    note("fight: " + std::to_string(a.kind) + "/" + std::to_string(a.dir) + " foes" + seen);
  }
  switch (a.kind) {
    case Action::Attack:
      attack(a.dir);
      break;
    case Action::Step:
      step(a.dir);
      break;
    default:
      pass();
      break;
  }
  return true;
}

namespace {

// One foe in the lookahead; hits starts at half its maximum.
struct SimFoe {
  Square at;
  const Kind* kind;
  double hits;  // expected hit points left
};

struct SimState {
  Square me;
  int facing;
  std::vector<SimFoe> foes;
};

}  // namespace

// A few turns ahead, with the monsters stepping as monsters step: the action
// that deals the most and takes the least.
Player::Action Player::bestAction() const {
  const Fighter me = fighter();
  const bool below = where.below();
  const double blow = expectedBlow(me);
  const double gamma = 1.0;

  // Chebyshev distance, wrapped on the surface.
  auto distance = [below](Square a, Square b) {
    int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
    if (!below) dx = std::min(dx, 100 - dx), dy = std::min(dy, 100 - dy);
    return std::max(dx, dy);
  };
  // The monsters' turn after the adventurer's; returns the harm taken.
  auto monstersMove = [&](SimState& st) {
    double taken = 0;
    // Foes move in list order, each checking the squares already updated for earlier ones. A foe
    // whose step would land on him attacks instead and stays put.
    for (std::size_t i = 0; i < st.foes.size(); ++i) {
      SimFoe& f = st.foes[i];
      Square c{chase(f.at.x, st.me.x, !below), chase(f.at.y, st.me.y, !below)};
      if (!below) c = {wrap100(c.x), wrap100(c.y)};
      if (c == st.me) {
        taken += expectedHarm(me, *f.kind);
        continue;
      }
      const int t = tileAt(c);
      bool may;
      if (f.kind->glyph == 22) {
        may = t < 10 || t > 22;
      } else if (below) {
        may = t < 10 && t != 5;
      } else if (f.kind->glyph == 21) {
        may = t == 5;
      } else {
        may = t < 4 || t == 9;
      }
      for (std::size_t j = 0; j < st.foes.size() && may; ++j)
        if (j != i && st.foes[j].at == c) may = false;
      if (may) f.at = c;
    }
    return taken;
  };
  auto foeIndex = [](const SimState& st, Square s) {
    for (std::size_t i = 0; i < st.foes.size(); ++i)
      if (st.foes[i].at == s) return static_cast<int>(i);
    return -1;
  };
  // The actions open in a state: attack (dir), step or turn (dir), pass.
  auto actions = [&](const SimState& st) {
    std::vector<Action> list;
    for (int d = 0; d < 4; ++d) {
      Square next{st.me.x + kDx[d], st.me.y + kDy[d]};
      if (!below) next = {wrap100(next.x), wrap100(next.y)};
      const int target = foeIndex(st, next);
      if (target >= 0) {
        if (below ? d == st.facing : canStrike(st.me, d)) list.push_back({Action::Attack, d});
        if (below && d != st.facing) list.push_back({Action::Step, d});  // a turn
        continue;
      }
      if (below && d != st.facing) {
        list.push_back({Action::Step, d});
        continue;
      }
      const int t = tileAt(next);
      if (!passable(t)) continue;
      if (t == 5 && (where.place == 2 || where.place == kSiegeCastle)) continue;
      list.push_back({Action::Step, d});
    }
    list.push_back({Action::Pass, -1});
    return list;
  };
  // On a way out with wounds to fear, he keeps to it: he turns and strikes
  // from there, and leaves by it when the odds turn.
  const int here = tileAt(where.at);
  const bool wayOut = below ? (here == 7 || here == 8) : false;
  // On tile 7 or 8 below ground with hit points under twice safeHitPoints, stepping forward is
  // left out, but only for the first action.
  const bool keep = wayOut && panel.hitPoints < 2 * safeHitPoints();
  auto apply = [&](SimState st, const Action& a, double& value) {
    double dealt = 0;
    if (a.kind == Action::Attack) {
      Square target{st.me.x + kDx[a.dir], st.me.y + kDy[a.dir]};
      if (!below) target = {wrap100(target.x), wrap100(target.y)};
      const int i = foeIndex(st, target);
      if (i >= 0) {
        SimFoe& f = st.foes[static_cast<std::size_t>(i)];
        // Damage dealt is capped at the remaining hits plus 1. For example, a blow of 5 against 3
        // hits deals 4; hits fall to -2, and the kill adds four turns of its harm and removes the
        // foe.
        dealt = std::min(blow, std::max(f.hits, 0.0) + 1);
        f.hits -= blow;
        // A kill ends the foe's harm: count what it would have done.
        if (f.hits < 0) {
          dealt += 4 * expectedHarm(me, *f.kind);
          st.foes.erase(st.foes.begin() + i);
        }
      }
    } else if (a.kind == Action::Step) {
      if (below && a.dir != st.facing) {
        st.facing = a.dir;
      } else {
        Square next{st.me.x + kDx[a.dir], st.me.y + kDy[a.dir]};
        if (!below) next = {wrap100(next.x), wrap100(next.y)};
        st.me = next;
      }
    }
    const double taken = monstersMove(st);
    value = dealt - taken;
    return st;
  };
  std::function<double(const SimState&, int)> search = [&](const SimState& st, int depth) {
    // The leaf cost is what finishing each remaining foe would take: hits/blow+1 turns, plus 2 for
    // a diagonal foe and plus 1 below ground for one not ahead. When anchored, each square away
    // from the anchor adds 2.
    if (depth == 0) {
      // Every foe near will have to be fought down in the end: what that
      // costs, from where each one stands (one not ahead costs a turn more
      // below ground, one at a corner two).
      double harm = 0;
      for (const SimFoe& f : st.foes) {
        double turnsToKill = std::max(f.hits, 0.0) / std::max(blow, 0.5) + 1;
        const int dx = f.at.x - st.me.x, dy = f.at.y - st.me.y;
        if (dx != 0 && dy != 0) turnsToKill += 2;
        if (below && !(dx == kDx[st.facing] && dy == kDy[st.facing])) turnsToKill += 1;
        harm += turnsToKill * expectedHarm(me, *f.kind);
      }
      if (anchored) harm += 2.0 * distance(st.me, anchor);
      return -harm;
    }
    double best = -1e18;
    for (const Action& a : actions(st)) {
      double value = 0;
      const SimState next = apply(st, a, value);
      best = std::max(best, value + gamma * search(next, depth - 1));
    }
    return best;
  };

  SimState start{where.at, where.facing, {}};
  for (const Foe& f : foes) {
    const Kind* k = kindOf(f.glyph);
    // Only foes of a known kind within 8 squares are simulated.
    if (k && distance(f.at, where.at) <= 8) start.foes.push_back({f.at, k, k->maxHits / 2.0});
  }
  Action best{Action::Pass, -1};
  double bestValue = -1e18;
  for (const Action& a : actions(start)) {
    if (keep && a.kind == Action::Step && a.dir == where.facing) continue;
    double value = 0;
    const SimState next = apply(start, a, value);
    const double total = value + gamma * search(next, 2);
    if (verbose_)
      log_ << "    " << a.kind << "/" << a.dir << " = " << value << " + " << total - value << "\n";
    // A later action must be better by more than 1e-9, so ties keep the earlier one and Pass wins
    // only when strictly best.
    if (total > bestValue + 1e-9) {
      bestValue = total;
      best = a;
    }
  }
  return best;
}
}  // namespace vemar::bot
