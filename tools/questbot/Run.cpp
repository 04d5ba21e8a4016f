/*
 * Runs the bot once against the game and checks that a won run plays back the same. playOne loads
 * the notes and glyphs, copies the data files into a scratch folder and lets a Quest drive a
 * Player over a GameLink until it throws or returns, then keeps the recording, transcript and
 * final state. replaysTheSame runs the launcher on that recording in a second scratch copy, in a
 * child process, and compares what it leaves. playTable repeats both over a range of seeds.
 */
#include "tools/questbot/Run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <vector>

#include "tools/questbot/GameLink.h"
#include "tools/questbot/Notes.h"
#include "tools/questbot/Player.h"
#include "tools/questbot/Quest.h"
#include "tools/questbot/Sight.h"

namespace fs = std::filesystem;

namespace vemar::bot {

namespace {

// A scratch copy of the game's data files, removed again at the end.
class Scratch {
 public:
  // mkdtemp replaces the trailing XXXXXX in place, hence the writable string; a failure throws
  // before anything is copied.
  explicit Scratch(const std::string& gameFolder) {
    std::string templ = (fs::temp_directory_path() / "questbot-XXXXXX").string();
    if (!::mkdtemp(templ.data())) throw std::runtime_error("cannot make a scratch folder");
    dir = templ;
    // Only regular files named vemar.FNT or title.dat, or starting with "place" and ending in .dat
    // or .cit, are copied; everything else in the folder stays behind.
    for (const auto& entry : fs::directory_iterator(gameFolder)) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().filename().string();
      const bool data =
          name == "vemar.FNT" || name == "title.dat" ||
          (name.rfind("place", 0) == 0 && (name.ends_with(".dat") || name.ends_with(".cit")));
      if (data) fs::copy_file(entry.path(), fs::path(dir) / name);
    }
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string dir;
};

// Changes into a folder for as long as it lives.
class Inside {
 public:
  explicit Inside(const std::string& dir) : before_(fs::current_path()) { fs::current_path(dir); }
  ~Inside() {
    std::error_code ec;
    fs::current_path(before_, ec);
  }

 private:
  fs::path before_;
};

// A file that cannot be opened yields an empty string rather than an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string ownFolder() {
  char path[4096];
  // readlink adds no terminating zero, so one byte is kept free for it; on failure the current
  // folder "." is used.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  return fs::path(path).parent_path().string();
}

RunResult playOne(const RunOptions& options, std::ostream& out) {
  const auto began = std::chrono::steady_clock::now();
  const std::string folder = options.gameFolder.empty() ? ownFolder() : options.gameFolder;
  RunResult result;
  Notes notes;
  Eyes eyes;
  std::string error;
  // The glyphs are loaded only if the notes were; either failure is a loss at turn 0, before any
  // scratch folder is made.
  if (!notes.load(folder, error) || !eyes.load(folder + "/vemar.FNT", error)) {
    result.reason = "no notes: " + error;
    out << "lost: " << result.reason << " at turn 0" << std::endl;
    return result;
  }
  // Made outside the block so it outlives everything inside: at the closing brace the quest,
  // player and link go while still inside it, then the working folder is restored, and the folder
  // is removed only when playOne returns.
  Scratch scratch(folder);
  {
    Inside inside(scratch.dir);
    GameLink link(options.seed);
    link.start();
    Player player(link, notes, eyes, std::cerr, options.verbose);
    Quest quest(player, out);
    // A plan that returns without throwing still counts as a loss; other exceptions become a
    // fault, and the recording is still collected.
    try {
      quest.play();
      result.reason = "the plan ended";
    } catch (const RunWon&) {
      result.won = true;
    } catch (const RunLost& lost) {
      result.reason = lost.what();
    } catch (const std::exception& e) {
      result.reason = std::string("fault: ") + e.what();
    }
    result.turns = player.turns;
    while (!link.ended()) link.type("");
    result.recording = link.recording();
    result.transcript = link.transcriptTyped();
    result.state = link.finalState();
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  if (result.won) {
    out << "won in " << result.turns << " turns" << std::endl;
  } else {
    out << "lost: " << result.reason << " at turn " << result.turns << std::endl;
  }
  // A failure to write is kept in recordError and leaves the result as it was.
  if (!options.record.empty()) result.recording.write(options.record, result.recordError);
  return result;
}

bool replaysTheSame(const RunResult& run, const std::string& gameFolder, std::string& why) {
  Scratch scratch(gameFolder);
  // Written as run.txt, the relative name the child is given once it has changed into the scratch
  // folder.
  if (!run.recording.write(scratch.dir + "/run.txt", why)) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    why = "fork failed";
    return false;
  }
  if (child == 0) {
    // Exit codes 126 and 127 mark a failed chdir or execv; the parent reports them as any nonzero
    // exit code.
    if (::chdir(scratch.dir.c_str()) != 0) ::_exit(126);
    // The recording brings the seed and every key, the launcher's and the
    // main game's; nothing else of this process's environment may steer.
    ::setenv("VEMAR_DISPLAY", "headless", 1);
    ::setenv("VEMAR_REPLAY", "run.txt", 1);
    ::setenv("VEMAR_TRANSCRIPT", "transcript.txt", 1);
    ::setenv("VEMAR_STATE", "state.txt", 1);
    for (const char* name : {"VEMAR_KEYS", "VEMAR_KEYS_AT", "VEMAR_SEED", "VEMAR_REPLAY_AT",
                             "VEMAR_RECORD", "VEMAR_RECORD_AT", "VEMAR_SCREENSHOT", "VEMAR_SOUNDS"})
      ::unsetenv(name);
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, 1);
    const std::string program = gameFolder + "/launcher";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execv(program.c_str(), argv);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) {
    why = "the replay was stopped by signal " + std::to_string(WTERMSIG(status));
    return false;
  }
  if (WEXITSTATUS(status) != 0) {
    why = "the replay ended with exit code " + std::to_string(WEXITSTATUS(status));
    return false;
  }
  const std::string transcript = readFile(scratch.dir + "/transcript.txt");
  const std::string state = readFile(scratch.dir + "/state.txt");
  // The state is compared first, so when both differ the state is named.
  if (state != run.state) {
    why = "the state differs";
    return false;
  }
  if (transcript != run.transcript) {
    why = "the transcript differs";
    return false;
  }
  return true;
}

// Each seed's stage lines go to a private stream and are dropped; losses are not replayed and show
// "-". An empty range prints only the table head and returns 0.
int playTable(int first, int last, std::ostream& out) {
  const std::string folder = ownFolder();
  struct Row {
    int seed;
    RunResult r;
    bool same;
  };
  std::vector<Row> rows;
  for (int seed = first; seed <= last; ++seed) {
    RunOptions options;
    options.seed = static_cast<std::uint64_t>(seed);
    std::ostringstream stages;
    RunResult r = playOne(options, stages);
    std::string why;
    const bool same = r.won && replaysTheSame(r, folder, why);
    out << "seed " << seed << ": " << (r.won ? "won" : "lost: " + r.reason) << ", " << r.turns
        << " turns, " << std::fixed << std::setprecision(1) << r.seconds << " s"
        << (r.won ? (same ? ", replays the same" : ", replay differs: " + why) : "") << std::endl;
    rows.push_back({seed, std::move(r), same});
  }
  out << "\n| seed | result | turns | seconds | replay |\n|---|---|---|---|---|\n";
  bool all = true;
  for (const Row& row : rows) {
    out << "| " << row.seed << " | " << (row.r.won ? "won" : "lost: " + row.r.reason) << " | "
        << row.r.turns << " | " << std::fixed << std::setprecision(1) << row.r.seconds << " | "
        << (row.r.won ? (row.same ? "same" : "differs") : "-") << " |\n";
    all = all && row.r.won && row.same;
  }
  return all ? 0 : 1;
}

}  // namespace vemar::bot
