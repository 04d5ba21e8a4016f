// Saves under kills: the game is killed (SIGKILL, no chance to clean up) at
// random moments while it saves the adventurer again and again. Whatever
// moment the kill takes, persona.dat is afterwards whole: the adventurer of
// the last save that was finished, or the one it started with; never a mix,
// never a cut file. What a kill in the middle of a save leaves beside it is
// cleared by the next start.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "core/Game.h"
#include "core/Persona.h"
#include "tests/support/Scenario.h"

namespace vemar {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSaves = 20;       // "Q" pressed this often in a row on the world map
constexpr int kRounds = 100;     // games started and killed
constexpr int kStartTurn = 100;  // the turn count of the first adventurer

// Starts the game in the scenario's folder with the keys of keys.txt; its
// output goes to run.log.
pid_t startGame(const test::Scenario& s, unsigned seed) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (::chdir(s.dir.c_str()) != 0) ::_exit(126);
  ::setenv("VEMAR_DISPLAY", "headless", 1);
  ::setenv("VEMAR_KEYS", "keys.txt", 1);
  ::setenv("VEMAR_SEED", std::to_string(seed).c_str(), 1);
  ::setenv("UBSAN_OPTIONS", "halt_on_error=1", 1);
  for (const char* name :
       {"VEMAR_KEYS_AT", "VEMAR_TRANSCRIPT", "VEMAR_STATE", "VEMAR_SCREENSHOT", "VEMAR_SOUNDS"})
    ::unsetenv(name);
  if (!std::freopen("run.log", "w", stdout) || ::dup2(1, 2) < 0) ::_exit(126);
  ::execl("./VEMARCNJ", "VEMARCNJ", static_cast<char*>(nullptr));
  ::_exit(127);
}

// Sees the game begin its saves: each save makes its temporary file anew.
class SaveWatch {
 public:
  explicit SaveWatch(const std::string& folder) : fd_(::inotify_init1(IN_CLOEXEC)) {
    if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~SaveWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  SaveWatch(const SaveWatch&) = delete;
  SaveWatch& operator=(const SaveWatch&) = delete;

  // Waits until the game has begun its `n`th save; false when it ended first.
  bool await(pid_t game, int n) {
    int seen = 0;
    alignas(inotify_event) char buffer[4096];
    while (fd_ >= 0 && seen < n) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 200) == 0) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(game), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == game)
          return false;  // it has ended
        continue;
      }
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < got;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if (e->len > 0 && std::string(e->name) == "persona.dat.new") ++seen;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return seen >= n;
  }

 private:
  int fd_;
};

TEST(SavesUnderKills, EveryKillLeavesTheOldOrTheNewAdventurerWhole) {
  constexpr unsigned kSeed = 7;
  const std::string start =
      test::freshPersona("Bob", {{posX, 68}, {posY, 38}, {hitPoints, 60}}, kStartTurn);
  const std::string keys(kSaves, 'Q');

  // The save after k presses: what a game that is never killed leaves after
  // k presses with the same seed (the game is the same on every run).
  test::Scenario reference;
  std::map<int, std::string> saveAfter{{0, start}};
  auto expected = [&](int k) -> const std::string& {
    if (!saveAfter.count(k)) {
      reference.write("persona.dat", start);
      reference.write("link.dat", " 1 \r\n");
      EXPECT_EQ(reference.run("VEMARCNJ", std::string(static_cast<std::size_t>(k), 'Q'), kSeed), 0);
      saveAfter[k] = reference.read("persona.dat");
    }
    return saveAfter[k];
  };

  test::Scenario s;
  s.write("keys.txt", keys);
  auto runOnce = [&]() {
    s.write("persona.dat", start);
    s.write("link.dat", " 1 \r\n");
    s.remove("persona.dat.new");
    return startGame(s, kSeed);
  };
  // How long a whole run of saves takes here: the moments fall inside it.
  double span = 1e9;
  for (int i = 0; i < 2; ++i) {
    const auto began = Clock::now();
    const pid_t whole = runOnce();
    int status = 0;
    ::waitpid(whole, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << s.read("run.log");
    ASSERT_EQ(s.read("persona.dat"), expected(kSaves)) << "an unkilled run saves as the reference";
    span = std::min(span, std::chrono::duration<double>(Clock::now() - began).count());
  }

  // Half the kills fall at any moment of a run, half a moment after the
  // game has begun one of its saves. The moments are the same on every run
  // of the test.
  std::mt19937 chance(1995);
  std::uniform_real_distribution<double> anyMoment(0.0, 0.95 * span);
  std::uniform_real_distribution<double> intoSave(0.0, 0.004);
  std::uniform_int_distribution<int> whichSave(1, kSaves);
  int kills = 0, damaged = 0, old = 0, midSave = 0;
  for (int round = 0; round < kRounds; ++round) {
    const bool duringSave = round % 2 == 1;
    const double at = duringSave ? intoSave(chance) : anyMoment(chance);
    const int save = whichSave(chance);
    const std::string when = duringSave
                                 ? std::to_string(at) + " s into save " + std::to_string(save)
                                 : std::to_string(at) + " s after the start";
    SaveWatch watch(s.dir);
    const pid_t game = runOnce();
    if (!duringSave || watch.await(game, save))
      std::this_thread::sleep_for(std::chrono::duration<double>(at));
    ::kill(game, SIGKILL);
    int status = 0;
    ::waitpid(game, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      ++kills;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "round " << round << " ended on its own badly\n"
          << s.read("run.log");
    }

    const std::string saved = s.read("persona.dat");
    Persona p;
    std::string error;
    if (!parsePersona(saved, p, error)) {
      ++damaged;
      ADD_FAILURE() << "round " << round << ", killed " << when << ": " << error;
      continue;
    }
    const int k = p.turnCount - kStartTurn;  // each press is a turn
    if (k < 0 || k > kSaves || saved != expected(k)) {
      ++damaged;
      ADD_FAILURE() << "round " << round << ", killed " << when
                    << ": persona.dat is neither the old nor a new adventurer\n"
                    << saved;
      continue;
    }
    if (k == 0) ++old;

    if (s.exists("persona.dat.new") && ++midSave <= 12) {
      // Killed in the middle of a save: the next start clears the temporary
      // and keeps the save (tried on the first few).
      s.write("link.dat", " 1 \r\n");
      EXPECT_EQ(s.run("VEMARCNJ", "<Esc>", kSeed), 0);
      EXPECT_FALSE(s.exists("persona.dat.new")) << "round " << round;
      EXPECT_EQ(s.read("persona.dat"), saved) << "round " << round;
      s.write("keys.txt", keys);
    }
  }
  std::cout << kills << " kills in " << kRounds << " runs of " << kSaves << " saves (" << span
            << " s a run): " << midSave << " in the middle of a save, " << old
            << " before the first, " << damaged << " damaged saves\n";
  EXPECT_EQ(damaged, 0);
  EXPECT_GT(midSave, 0) << "no kill fell inside a save";
}

}  // namespace
}  // namespace vemar
