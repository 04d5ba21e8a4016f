// The launcher as a program: run headless in a copy of the game folder,
// through to the main game it hands over to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Persona.h"
#include "launcher/Launcher.h"
#include "tests/support/Scenario.h"

namespace fs = std::filesystem;

namespace vemar {
namespace {

// Enough of the clock for the banner, the title and the credits to pass
// before the first key of a script arrives.
const std::string kPastTheTitle = "<Wait 120>";

// Holds what runLauncher gathers from one run. status stays -1 when fork or waitpid fails, and
// state holds state.txt split into keys and values.
struct LauncherRun {
  int status = -1;
  std::string transcript;
  std::string errors;
  std::map<std::string, std::string> state;
  std::string sounds;  // the VEMAR_SOUNDS log
};

// Runs the launcher of the scratch folder with `args` as its command line.
LauncherRun runLauncher(test::Scenario& s, const std::string& keys,
                        const std::vector<std::string>& args = {}) {
  // The child reads this script through VEMAR_KEYS.
  s.write("keys.txt", keys);
  // Earlier outputs are deleted so that every file read back after the run comes from this run
  // alone.
  for (const char* old : {"transcript.txt", "state.txt", "screen.png", "errors.txt", "sounds.txt"})
    s.remove(old);
  // The child moves into the scenario folder, so ./launcher and every relative file name in the
  // environment resolve there. Exit code 126 reports a failed chdir and 127 a failed execv.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(s.dir.c_str()) != 0) ::_exit(126);
    ::setenv("VEMAR_DISPLAY", "headless", 1);
    ::setenv("VEMAR_KEYS", "keys.txt", 1);
    ::setenv("VEMAR_TRANSCRIPT", "transcript.txt", 1);
    ::setenv("VEMAR_STATE", "state.txt", 1);
    ::setenv("VEMAR_SCREENSHOT", "screen.png", 1);
    ::setenv("VEMAR_SEED", "1", 1);
    ::setenv("VEMAR_SOUNDS", "sounds.txt", 1);
    ::unsetenv("VEMAR_KEYS_AT");
    // Standard error goes to errors.txt. If that file cannot be opened, the child keeps the
    // inherited stream.
    const int err = ::open("errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) ::dup2(err, 2);
    // argv points into words, which lives until execv replaces the process. It ends with the null
    // pointer execv needs, and argv[0] is ./launcher.
    std::vector<std::string> words{"./launcher"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv("./launcher", argv.data());
    ::_exit(127);
  }
  LauncherRun run;
  int status = 0;
  // A normal exit gives its code, and death by a signal gives 128 plus the signal number, so
  // SIGKILL reads as 137.
  if (child > 0 && ::waitpid(child, &status, 0) == child) {
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  run.transcript = s.read("transcript.txt");
  run.errors = s.read("errors.txt");
  run.sounds = s.read("sounds.txt");
  // Each line of state.txt is a key, a space, and its value, so "gold 100" sets state["gold"] to
  // "100". A line with no space is skipped, and a repeated key keeps its last value.
  std::size_t at = 0;
  const std::string state = s.read("state.txt");
  while (at < state.size()) {
    std::size_t end = state.find('\n', at);
    if (end == std::string::npos) end = state.size();
    const std::string line = state.substr(at, end - at);
    const std::size_t space = line.find(' ');
    if (space != std::string::npos) run.state[line.substr(0, space)] = line.substr(space + 1);
    at = end + 1;
  }
  return run;
}

// Looks for the launcher and the main game among the built game files.
bool hasLauncher() { return fs::exists(std::string(VEMAR_GAME_DIR) + "/launcher"); }
bool hasMainGame() { return fs::exists(std::string(VEMAR_GAME_DIR) + "/VEMARCNJ"); }

// Checks the launcher's own rule for its arguments. Music is on only for a single argument that is
// the music word in any case, with blanks allowed before it but nothing after it or beside it, not
// even an empty second argument. An empty key script still lets the launcher exit 0 after its
// loading lines.
TEST(LauncherRun, CommandLineDecidesTheMusic) {
  ASSERT_TRUE(hasLauncher());
  const struct {
    std::vector<std::string> args;
    bool music;
  } cases[] = {
      {{"MUSICSWITCH"}, true},
      {{"musicswitch"}, true},
      {{"   MusicSwitch"}, true},
      {{"MUSICSWITCH", ""}, false},
      {{"MUSICSWITCH "}, false},
      {{"MUSICSWITCH", "now"}, false},
      {{}, false},
      {{"MUSIC", "SWITCH"}, false},
  };
  for (const auto& c : cases) {
    test::Scenario s;
    const LauncherRun run = runLauncher(s, "", c.args);
    std::string line;
    for (const auto& a : c.args) line += "[" + a + "]";
    EXPECT_EQ(run.status, 0) << line << run.errors;
    EXPECT_NE(run.transcript.find("Loading THE KINGDOM OF VEMAR version 1.0.2..."),
              std::string::npos)
        << line;
    EXPECT_NE(run.transcript.find(c.music ? "Music on" : "Music off"), std::string::npos) << line;
    // The initialising line appears exactly when music is on.
    EXPECT_EQ(run.transcript.find("Initalizing...") != std::string::npos, c.music) << line;
  }
}

// Both a missing title.dat and one of 8399 bytes, a byte short of 8400, stop the launcher with
// status 1. The error names the file both in the errors and on screen, the banner never shows, and
// neither persona.dat nor link.dat is written.
TEST(LauncherRun, ADamagedTitlePictureStopsBeforeTheBanner) {
  ASSERT_TRUE(hasLauncher());
  for (const bool missing : {true, false}) {
    test::Scenario s;
    if (missing) {
      s.remove("title.dat");
    } else {
      s.write("title.dat", std::string(8399, '\0'));
    }
    const LauncherRun run = runLauncher(s, kPastTheTitle + "cbob<Enter>x");
    EXPECT_EQ(run.status, 1) << missing;
    EXPECT_NE(run.errors.find("title.dat"), std::string::npos) << run.errors;
    EXPECT_NE(run.transcript.find("title.dat"), std::string::npos) << run.transcript;
    EXPECT_EQ(run.transcript.find("MORVANDELIS"), std::string::npos) << "no banner";
    EXPECT_FALSE(s.exists("persona.dat"));
    EXPECT_FALSE(s.exists("link.dat"));
  }
}

TEST(LauncherRun, JourneyWithoutAnAdventurerStaysInTheMenu) {
  ASSERT_TRUE(hasLauncher());
  test::Scenario s;
  // x ends the story's wait and j asks for the journey. With no persona.dat, the menu shows its
  // message and the launcher still exits 0.
  const LauncherRun run = runLauncher(s, kPastTheTitle + "xj");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.transcript.find("- THY JOURNEY HAS NOT YET BEGUN -"), std::string::npos);
  EXPECT_FALSE(s.exists("link.dat"));
  EXPECT_FALSE(s.exists("persona.dat"));
}

// Runs once without music and once with it. The old 999-gold persona is replaced by Bob with 100
// gold. link.dat is gone because the main game took it, and the main game's music flags match the
// launcher's choice.
TEST(LauncherRun, ANewAdventurerArrivesInTheMainGame) {
  ASSERT_TRUE(hasLauncher());
  if (!hasMainGame()) GTEST_SKIP() << "VEMARCNJ is not built";
  for (const int music : {0, 1}) {
    test::Scenario s;
    s.write("persona.dat", test::freshPersona("Old", {{gold, 999}}));
    LauncherRun run =
        runLauncher(s, kPastTheTitle + "xcbob<Enter>x",
                    music ? std::vector<std::string>{"MUSICSWITCH"} : std::vector<std::string>{});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.transcript.find("Greetings, Bob!  Thou art..."), std::string::npos);
    EXPECT_NE(run.transcript.find("THOU ART SENT..."), std::string::npos);
    // The main game took the hand-off and shows the new adventurer.
    EXPECT_FALSE(s.exists("link.dat"));
    EXPECT_EQ(run.state["adventurerName"], "Bob");
    EXPECT_EQ(run.state["currentPlace"], "0");
    EXPECT_EQ(run.state["posX"], "0");
    EXPECT_EQ(run.state["posY"], "2");
    EXPECT_EQ(run.state["gold"], "100");
    EXPECT_EQ(run.state["musicOption"], std::to_string(music));
    EXPECT_EQ(run.state["musicOn"], std::to_string(music));
    EXPECT_NE(run.transcript.find("BOB"), std::string::npos) << "the name on the panel";
    Persona p;
    std::string error;
    ASSERT_TRUE(parsePersona(s.read("persona.dat"), p, error)) << error;
    EXPECT_EQ(p.adventurerName, "Bob");
    // The launcher's songs: the title's, the send-off's, both stopped and
    // the music service closed before the hand-off; none without music.
    std::size_t at = 0;
    // With music, each line must be found at or after the previous match, so the four must appear
    // in this order. Without music, none may appear at all.
    for (const char* line : {"song darkmoon\n", "song send\n", "request 5\n", "request 0\n"}) {
      const std::size_t found = run.sounds.find(line, at);
      if (music == 1) {
        EXPECT_NE(found, std::string::npos) << line << "in order in\n" << run.sounds;
        if (found != std::string::npos) at = found;
      } else {
        EXPECT_EQ(run.sounds.find(line), std::string::npos) << line;
      }
    }
  }
}

// J on a saved persona hands Ann to the main game with her own 555 gold.
TEST(LauncherRun, JourneyOnwardResumesTheSavedAdventurer) {
  ASSERT_TRUE(hasLauncher());
  if (!hasMainGame()) GTEST_SKIP() << "VEMARCNJ is not built";
  test::Scenario s;
  s.write("persona.dat", test::freshPersona("Ann", {{gold, 555}}, 1234));
  LauncherRun run = runLauncher(s, kPastTheTitle + "xJ");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_FALSE(s.exists("link.dat"));
  EXPECT_EQ(run.state["adventurerName"], "Ann");
  EXPECT_EQ(run.state["gold"], "555");
}

}  // namespace
}  // namespace vemar
