#pragma once
// One run of the bot from a fresh adventurer, in a scratch copy of the game
// folder, and the table of many runs.

#include <cstdint>
#include <ostream>
#include <string>

#include "core/console/Recording.h"

namespace vemar::bot {

struct RunOptions {
  std::uint64_t seed = 1;
  std::string record;      // where to write the recorded run ("" for nowhere)
  bool verbose = false;    // the run's log on standard error
  std::string gameFolder;  // "" for the folder of this program
};

struct RunResult {
  bool won = false;
  std::string reason;  // why it was lost
  int turns = 0;
  double seconds = 0;       // real time
  Recording recording;      // every key typed, launcher and game, with the seed
  std::string transcript;   // launcher and game
  std::string state;        // the main game's last state lines
  std::string recordError;  // why RunOptions::record could not be written
};

// Plays one seed; the stage lines and the closing line go to `out`.
RunResult playOne(const RunOptions& options, std::ostream& out);

// Plays a run's recording back (VEMAR_REPLAY) through the launcher and the
// main game, as separate programs headless, in a copy of the game folder
// with no adventurer; true when they end exactly as the run did.
bool replaysTheSame(const RunResult& run, const std::string& gameFolder, std::string& why);

// Plays the seeds first..last and prints the table; the exit status is 0
// when every seed was won and replayed to the same end.
int playTable(int first, int last, std::ostream& out);

// The folder of this program, where the game's programs and data lie.
std::string ownFolder();

}  // namespace vemar::bot
