// The soak: random keys and random typed lines at every prompt of the game,
// from adventurers placed in every kind of place, under the sanitizers of
// the build. Each run plays in a child process of its own with a time limit,
// so that a crash, a sanitizer finding or a hang is reported with the place
// and the seed that bring it back; after the keys the state must still make
// sense.
//
//   vemar_soak GAME_FOLDER [--keys N] [--only PREFIX,...] [--run-keys K]
//              [--seed S] [--limit SECONDS] [--verbose]
//
// N keys in all (100000 by default) in runs of K keys (1000), the runs going
// round the places whose names start with one of the prefixes (all places
// without --only). Run i uses seed S + i. --verbose shows how each run ended.
// Exit status 0 when every run ended cleanly and sane.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Places.h"
#include "core/console/Console.h"
#include "tests/soak/PlaceRig.h"

#if defined(__SANITIZE_ADDRESS__)
#define VEMAR_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEMAR_LEAK_CHECKS 1
#endif
#endif
#ifdef VEMAR_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

// Undefined behaviour stops the run like any other finding.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace fs = std::filesystem;
using namespace vemar;

namespace {

struct Options {
  std::string gameFolder;
  long keys = 100000;
  long runKeys = 1000;
  std::uint64_t seed = 1;
  double limitSeconds = 0;  // 0: by the length of a run
  std::vector<std::string> only;
  bool verbose = false;
};

bool wanted(const Options& o, const std::string& name) {
  if (o.only.empty()) return true;
  for (const std::string& prefix : o.only)
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> out;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ','))
    if (!item.empty()) out.push_back(item);
  return out;
}

const char* buildName(rig::Build b) {
  switch (b) {
    case rig::Build::Fresh:
      return "fresh";
    case rig::Build::Strong:
      return "strong";
    case rig::Build::Rich:
      return "rich";
    case rig::Build::Wounded:
      return "wounded";
  }
  return "?";
}

// A folder of one's own with a copy of the game's files: the game saves
// into its folder. Memory-backed when the machine has one, as the saves
// of the soak need not reach a disk.
std::string scratchCopy(const std::string& gameFolder) {
  const fs::path base =
      fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string templ = (base / "vemar-soak-XXXXXX").string();
  if (!::mkdtemp(templ.data())) throw std::runtime_error("cannot make a scratch folder");
  for (const auto& entry : fs::directory_iterator(gameFolder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (name.rfind("place", 0) == 0 || name == "vemar.FNT")
      fs::copy_file(entry.path(), fs::path(templ) / name);
  }
  return templ;
}

struct Run {
  rig::Placement at;
  rig::Build build;
  bool music;
  std::uint64_t seed;
  long keys;
};

std::string describe(const Run& r) {
  return r.at.name + " seed " + std::to_string(r.seed) + " " + buildName(r.build) +
         (r.music ? " music" : "") + " (" + std::to_string(r.keys) + " keys)";
}

// The run itself, in the child: 0 when it ended cleanly and sane.
int playRun(const Run& r) {
  long typed = 0;
  const std::string script = rig::randomKeys(r.seed, static_cast<int>(r.keys), typed);
  auto con = Console::headless(script, r.seed);
  auto game = std::make_unique<Game>(*con);
  Game& g = *game;
  try {
    rig::prepareGame(g, rig::adventurer(r.build, r.music));
    if (!rig::enterPlacement(g, r.at)) {
      std::cerr << "soak: cannot reach " << r.at.name << "\n";
      return 3;
    }
    rig::playTurns(g);
  } catch (const QuitRequested&) {
    // The keys ran out while the place was being entered.
  } catch (const PlaceFileError& e) {
    std::cerr << "soak: " << e.message << "\n";
    return 4;
  }
  std::cout << "end: place " << g.currentPlace << " turn " << g.persona.turnCount << " at ("
            << g.stat(posX) << ", " << g.stat(posY) << ") hit points " << g.stat(hitPoints) << "\n";
  const std::string fault = rig::endStateFault(g);
  if (!fault.empty()) {
    std::cerr << "soak: insane end state: " << fault << "\n";
    return 5;
  }
  return 0;
}

// The turns the run played, from its last line.
long turnsPlayed(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  long turns = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string end, place, turn;
    long p = 0, t = 0;
    if (words >> end >> place >> p >> turn >> t && end == "end:") turns = t;
  }
  return turns;
}

std::string tail(const std::string& path, std::size_t lines) {
  std::ifstream in(path);
  std::vector<std::string> all;
  std::string line;
  while (std::getline(in, line)) all.push_back(line);
  std::string out;
  for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
    out += "    " + all[i] + "\n";
  return out;
}

// Waits for the child up to `seconds`; false when it did not end in time.
bool waitFor(pid_t child, double seconds, int& status) {
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(seconds * 1000));
    ::close(pidfd);
    if (ready <= 0) return false;
    ::waitpid(child, &status, 0);
    return true;
  }
  // Without pidfds: look now and then.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(child, &status, WNOHANG) == child) return true;
    ::usleep(20000);
  }
  return false;
}

int usage() {
  std::cerr << "usage: vemar_soak GAME_FOLDER [--keys N] [--only PREFIX,...] [--run-keys K] "
               "[--seed S] [--limit SECONDS] [--verbose]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--keys" && hasValue) {
      o.keys = std::atol(args[++i].c_str());
    } else if (a == "--run-keys" && hasValue) {
      o.runKeys = std::atol(args[++i].c_str());
    } else if (a == "--seed" && hasValue) {
      o.seed = std::strtoull(args[++i].c_str(), nullptr, 10);
    } else if (a == "--limit" && hasValue) {
      o.limitSeconds = std::atof(args[++i].c_str());
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--only" && hasValue) {
      o.only = split(args[++i]);
    } else if (!a.empty() && a[0] != '-' && o.gameFolder.empty()) {
      o.gameFolder = a;
    } else {
      return usage();
    }
  }
  if (o.gameFolder.empty() || o.keys <= 0 || o.runKeys <= 0) return usage();

  // A game folder that cannot be read or copied is told, not a crash.
  std::string scratch;
  try {
    scratch = scratchCopy(o.gameFolder);
  } catch (const std::exception& e) {
    std::cerr << "soak: " << e.what() << "\n";
    return 2;
  }
  if (::chdir(scratch.c_str()) != 0) return 2;
  std::vector<rig::Placement> places;
  for (const rig::Placement& p : rig::everyPlacement())
    if (wanted(o, p.name)) places.push_back(p);
  if (places.empty()) {
    std::cerr << "soak: no place matches\n";
    return 2;
  }
  // A run of the Debug build types some hundreds of keys a second; a run far
  // slower than that is stuck.
  const double limit = o.limitSeconds > 0 ? o.limitSeconds : 30 + o.runKeys / 20.0;
  const std::string log = scratch + "/run.log";

  const auto started = std::chrono::steady_clock::now();
  constexpr rig::Build builds[] = {rig::Build::Strong, rig::Build::Fresh, rig::Build::Rich,
                                   rig::Build::Wounded};
  long done = 0, runs = 0, findings = 0, hangs = 0, turns = 0;
  for (long i = 0; done < o.keys; ++i) {
    const std::size_t n = places.size();
    Run r{places[static_cast<std::size_t>(i) % n], builds[(static_cast<std::size_t>(i) / n) % 4],
          i % 5 == 3, o.seed + static_cast<std::uint64_t>(i), std::min(o.runKeys, o.keys - done)};
    std::cout.flush();
    const pid_t child = ::fork();
    if (child < 0) {
      std::cerr << "soak: fork failed\n";
      return 2;
    }
    if (child == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
      }
      const int code = playRun(r);
      std::cout.flush();
      // The run's game is gone: whatever it left allocated is a leak, which
      // ends the child as a finding (_exit alone would skip the check).
#ifdef VEMAR_LEAK_CHECKS
      __lsan_do_leak_check();
#endif
      ::_exit(code);
    }
    int status = 0;
    if (!waitFor(child, limit, status)) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ++hangs;
      std::cout << "HANG: " << describe(r) << ": no end after " << limit << " s\n" << tail(log, 20);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ++findings;
      std::cout << "FINDING: " << describe(r) << ": "
                << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                        : "exit " + std::to_string(WEXITSTATUS(status)))
                << "\n"
                << tail(log, 60);
    }
    turns += turnsPlayed(log);
    if (o.verbose) std::cout << describe(r) << "\n" << tail(log, 12);
    done += r.keys;
    ++runs;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "soak: " << done << " keys in " << runs << " runs over " << places.size()
            << " places (" << turns << " turns played), " << findings << " findings, " << hangs
            << " hangs, " << seconds << " s\n";
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return findings == 0 && hangs == 0 ? 0 : 1;
}
