#pragma once
// The player at the keyboard: types one command at a time, reads what the
// game answers, keeps track of where he is and what he carries, walks by his
// notes, and fights or runs as a careful player does.

#include <array>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/questbot/Fight.h"
#include "tools/questbot/GameLink.h"
#include "tools/questbot/Notes.h"
#include "tools/questbot/Sight.h"

namespace vemar::bot {

// The run is lost: the adventurer died, or the player can go no further.
struct RunLost : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The run is won: the king has knighted the adventurer.
struct RunWon {};

struct Where {
  int place = 0;  // 0 the world, 1..10 towns and castles, -1 the siege, 11..16 below
  int level = 1;
  Square at{0, 2};
  int facing = 0;  // below ground
  bool aboard = false;
  bool below() const { return place > 10; }
  bool town() const { return place >= 1 && place <= 10; }
};

struct Foe {
  Square at;
  int glyph;
  int seenAt = 0;  // the turn he was last seen (remembered foes move on unseen)
};

// How a walk may go.
struct WalkRules {
  bool beside = false;          // stop next to the goal, facing it
  bool mayLeave = false;        // a town's edge may be stepped on (it leads out)
  bool fight = true;            // fight what comes near on the way
  bool throughFire = false;     // the fires of Bramoch may be crossed
  int patience = 4000;          // turns before the walk is given up
  std::function<bool()> abort;  // asked before every step: true ends the walk
};

class Player {
 public:
  Player(GameLink& link, const Notes& notes, const Eyes& eyes, std::ostream& log, bool verbose);

  // ---- The launcher ------------------------------------------------------
  // From the title to the first prompt of the main game, as a new adventurer.
  void callForth(const std::string& name);

  // ---- What the player knows ------------------------------------------
  Where where;
  Panel panel;
  int turns = 0;  // the game's turn count, counted at every prompt
  int strength = 20, agility = 20, stamina = 20, wisdom = 0;
  int hitMaximum = 100;
  int keys = 0;
  bool sextant = false;
  std::array<int, 10> weapons{1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  std::array<int, 5> armours{1, 1, 0, 0, 0};
  int readied = 1, worn = 1;
  int frigateTenure = 0;
  Square frigate{-1, -1};
  bool fordDry = false;
  std::set<std::string> words;  // the words of power learnt
  std::vector<Foe> foes;        // monsters (or townsfolk) in sight now
  Square entrance{0, 0};        // the world square of the place last entered
  // Where he means to stay while fighting (a camp), or none.
  bool anchored = false;
  Square anchor{0, 0};
  // Readies the best weapon he owns; wears the best armour.
  void readyBest();
  void wearBest();
  // Set when a blade or armour broke: time to go and buy another.
  bool mustRearm = false;
  std::string said;  // what the game printed for the last command
  int kills = 0;

  Fighter fighter() const;
  const Notes& notes() const { return notes_; }
  std::ostream& log() { return log_; }
  bool verbose() const { return verbose_; }

  // ---- Commands ----------------------------------------------------------
  // Types one whole command and reads what followed; returns what was said.
  const std::string& command(const std::string& keys);
  // A command in parts, for questions whose answer depends on what is asked:
  // begin with its key, answer while `asking` shows the question, end.
  void begin(const std::string& keys);
  bool asking(const std::string& question) const;  // on the cursor's line
  void answer(const std::string& keys);
  const std::string& end();
  bool step(int dir);  // false when blocked (below ground a turn first faces)
  void pass();
  bool attack(int dir);  // dir is ignored below ground (the blow goes ahead)
  // Casts a word (with a direction for the aimed ones); false when it failed.
  bool cast(const std::string& word, int dir = -1);
  // Talks to the one at `dir` and says each word; returns the answers.
  std::string talk(int dir, const std::vector<std::string>& words);
  bool enterHere();       // E on an entrance of the world map
  bool exitDungeon();     // X on the exit
  bool klimb();           // K on a ladder
  void refreshFigures();  // Z: the status pages
  int takeChest();        // G on a chest: the gold found (-1: nothing there)
  int lookAt(int dir);    // the tile the view shows next to him that way
  int light() const { return lightUntil_ - turns; }  // turns of HORATOS left
  bool use();                                        // U on a fountain or altar

  // ---- Walking -------------------------------------------------------------
  using Goal = std::function<bool(Square)>;
  // Walks until `goal` holds for the square stood on (or, beside, for a
  // square next to it; then `faced` is its direction). False when no way.
  bool walk(const Goal& goal, const WalkRules& rules, int* faced = nullptr);
  bool walkTo(Square s, const WalkRules& rules = {});
  // Walks beside `s` and returns the direction it lies in (-1: no way).
  int walkBeside(Square s, WalkRules rules = {});
  // Out of the town or castle over its nearest edge.
  bool leaveTown();

  // The tile of the notes at a square of the current place, with what the
  // player has seen change (opened doors, emptied chests, the dry ford).
  int tileAt(Square s) const;
  Square move(Square s, int dir) const;  // one step, wrapping on the surface
  bool passable(int tile) const;         // on foot or aboard, in this place

  // ---- Fighting ------------------------------------------------------------
  // One fighting turn if a monster is close; false when none is. When the
  // next turn's blows could kill him and a way out lies under his feet (the
  // exit, a ladder, an entrance), he takes it instead.
  bool fightTurn();
  // The most the monsters near him could take in one turn.
  int worstNextTurn() const;
  // The chance that the monsters next to him kill him in their next turn.
  double deathRisk() const;
  // The hit points with which he may walk this level (or the world) and
  // meet its strongest roamer without running for his life.
  int safeHitPoints(int level = -1) const;
  // Takes the way out under his feet, if there is one.
  bool escapeHere();
  // True when a monster stands next to the adventurer (diagonals too).
  bool threatened() const;
  bool canStrike(Square s, int d) const;

  void note(const std::string& line);  // one line of the run's log (verbose)

 private:
  struct Action {
    enum Type { Attack, Step, Pass } kind;
    int dir;
  };
  Action bestAction() const;
  void readScreen();
  const std::string& finishCommand(const std::string& typed);
  std::string dialog_;  // what a command in parts has shown so far
  int lightUntil_ = 0;
  int fledInAt_ = -1000;                 // when he last ran into a place from the world
  int lostWeapon_ = 0, lostArmour_ = 0;  // what just broke
  Eyes::View view_{};  // the view as last read, for the transcript up to viewMark_
  std::size_t viewMark_ = static_cast<std::size_t>(-1);
  int viewScenery_ = -1;
  void seeFoes();
  void afterPlaceChange();
  void learnFromText(const std::string& text);
  std::vector<int> plan(const Goal& goal, const WalkRules& rules, bool& found) const;
  bool openDoorAhead(int dir);
  int squareIndex(Square s) const;
  int squareKey(Square s) const;

  GameLink& link_;
  const Notes& notes_;
  const Eyes& eyes_;
  std::ostream& log_;
  bool verbose_;
  std::size_t mark_ = 0;  // how much of the transcript was read
  const Console* reading_ = nullptr;
  std::map<int, int> changed_;    // square index -> tile, in the current place
  std::map<int, int> blockedAt_;  // square index -> turn until which it is avoided
};

}  // namespace vemar::bot
