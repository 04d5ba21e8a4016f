// The vemar command, and the intro the launcher plays or lets a key skip.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/Command.h"
#include "launcher/Launcher.h"
#include "tests/support/Scenario.h"

namespace fs = std::filesystem;

namespace vemar {
namespace {

// ---- The command line ---------------------------------------------------------

TEST(VemarCommand, OptionsAreRead) {
  // Each row gives the words after the command and what parseCommand must set. fullscreen stays
  // nullopt unless --fullscreen or --window appears, and the later of the two wins: --fullscreen
  // then --window gives false. The bare word MusicSwitch counts like --music. --save-dir takes its
  // value either as the next word or after '='. --help after --music still records the music while
  // choosing the Help action.
  const struct {
    std::vector<std::string> args;
    bool music;
    std::optional<bool> fullscreen;
    bool skipIntro;
    std::string saveDir;
    CommandRequest::Action action;
  } cases[] = {
      {{}, false, std::nullopt, false, "", CommandRequest::Action::Play},
      {{"--music"}, true, std::nullopt, false, "", CommandRequest::Action::Play},
      {{"MusicSwitch"}, true, std::nullopt, false, "", CommandRequest::Action::Play},
      {{"--fullscreen"}, false, true, false, "", CommandRequest::Action::Play},
      {{"--fullscreen", "--window"}, false, false, false, "", CommandRequest::Action::Play},
      {{"--skip-intro", "--save-dir", "/tmp/s"},
       false,
       std::nullopt,
       true,
       "/tmp/s",
       CommandRequest::Action::Play},
      {{"--save-dir=saves"}, false, std::nullopt, false, "saves", CommandRequest::Action::Play},
      {{"--music", "--help"}, true, std::nullopt, false, "", CommandRequest::Action::Help},
      {{"--version"}, false, std::nullopt, false, "", CommandRequest::Action::Version},
  };
  // Every row must parse. ASSERT_TRUE ends the whole test at the first refused row and prints
  // parseCommand's error.
  for (const auto& c : cases) {
    CommandRequest r;
    std::string error;
    ASSERT_TRUE(parseCommand(c.args, r, error)) << error;
    EXPECT_EQ(r.music, c.music);
    EXPECT_EQ(r.fullscreen, c.fullscreen);
    EXPECT_EQ(r.skipIntro, c.skipIntro);
    EXPECT_EQ(r.saveDir, c.saveDir);
    EXPECT_EQ(r.action, c.action);
  }
}

// Each of these must be refused with a message. They are --save-dir with no next word or an empty
// value after '=', --record or --replay with no file, words that only resemble options such as
// --records or --fast, a single-dash option, the music word with a trailing blank, and a word
// holding an escape character.
TEST(VemarCommand, UnknownOrIncompleteOptionsAreRefused) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--save-dir"},
                                             {"--save-dir="},
                                             {"--record"},
                                             {"--replay="},
                                             {"--music", "--replay"},
                                             {"--records", "run.txt"},
                                             {"--fast"},
                                             {"MUSICSWITCH "},
                                             {"-x"},
                                             {"\x1b]0;x"}}) {
    CommandRequest r;
    std::string error;
    // The first word of the row labels a failure.
    EXPECT_FALSE(parseCommand(args, r, error)) << args[0];
    EXPECT_FALSE(error.empty());
    // The message must not carry the escape character back out, so a refused word cannot put a
    // terminal control sequence into the error shown.
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
  }
}

// Owns a fresh folder from mkdtemp for one test and removes it, with everything in it, when it
// goes out of scope. If mkdtemp fails, dir stays empty.
struct Tree {
  Tree() {
    // mkdtemp rewrites the six X characters in place, so the template must be a writable buffer,
    // which std::string::data() gives.
    std::string templ = (fs::temp_directory_path() / "vemar-command-XXXXXX").string();
    if (::mkdtemp(templ.data()) != nullptr) dir = templ;
  }
  ~Tree() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(dir, ec);
  }
  // Creates name below the folder, with its parent folders, as an executable stub (mode 0755)
  // holding only a shebang line.
  void program(const std::string& name) const {
    fs::create_directories(fs::path(dir + "/" + name).parent_path());
    std::ofstream(dir + "/" + name) << "#!/bin/sh\n";
    ::chmod((dir + "/" + name).c_str(), 0755);
  }
  std::string dir;
};

// Two layouts are accepted. One is a folder holding vemar and launcher side by side, whose saves
// stay in that folder. The other is an installed bin folder, whose launcher is looked for in
// ../libexec/vemar and whose saves go under the home.
TEST(VemarCommand, FindsTheGameFolderOrTheInstalledTree) {
  Tree t;
  t.program("game/vemar");
  t.program("game/launcher");
  t.program("usr/bin/vemar");
  t.program("usr/libexec/vemar/launcher");
  t.program("lost/bin/vemar");
  // Only the first field is set. With /home/bob there, the installed saves folder comes out as
  // /home/bob/.local/share/vemar.
  const UserPlaces places{"/home/bob", "", "", ""};
  std::string error;

  const auto folder = findGameLayout(t.dir + "/game", places, error);
  ASSERT_TRUE(folder.has_value()) << error;
  EXPECT_EQ(folder->programs, t.dir + "/game");
  EXPECT_EQ(folder->saves, t.dir + "/game") << "a game folder keeps its saves";
  EXPECT_FALSE(folder->installed);

  const auto installed = findGameLayout(t.dir + "/usr/bin", places, error);
  ASSERT_TRUE(installed.has_value()) << error;
  // The path keeps the bin/.. step as written rather than resolving it.
  EXPECT_EQ(installed->programs, t.dir + "/usr/bin/../libexec/vemar");
  EXPECT_EQ(installed->saves, "/home/bob/.local/share/vemar");
  EXPECT_TRUE(installed->installed);

  // lost/bin has vemar but no launcher beside it or in ../libexec/vemar, so the lookup fails and
  // the error names the launcher.
  EXPECT_FALSE(findGameLayout(t.dir + "/lost/bin", places, error).has_value());
  EXPECT_NE(error.find("launcher"), std::string::npos) << error;
  // With every place empty, the installed layout has no saves folder and is refused, even though
  // its programs exist.
  EXPECT_FALSE(findGameLayout(t.dir + "/usr/bin", UserPlaces{}, error).has_value())
      << "installed, without a home, there is nowhere to save";
}

// planLaunch turns a parsed request into the launcher's path, arguments, environment and saves
// folder. Music comes from the settings only when they were read: default Settings give
// MUSICSWITCH, music off gives none, and unread settings give none either. --music adds it
// regardless. --fullscreen and --window become VEMAR_FULLSCREEN 1 or 0, --skip-intro becomes
// VEMAR_INTRO=skip, and --save-dir replaces the layout's saves folder.
TEST(VemarCommand, ThePlanCarriesMusicWindowAndIntro) {
  // The fields are the programs folder, the saves folder, and true for an installed layout.
  const GameLayout layout{"/opt/libexec/vemar", "/home/bob/.local/share/vemar", true};
  Settings musicOff;
  musicOff.music = false;
  const struct {
    std::vector<std::string> args;
    Settings settings;
    bool settingsRead;
    std::vector<std::string> launcherArgs;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string saveDir;
  } cases[] = {
      {{}, Settings{}, true, {"MUSICSWITCH"}, {}, "/home/bob/.local/share/vemar"},
      {{}, musicOff, true, {}, {}, "/home/bob/.local/share/vemar"},
      {{}, Settings{}, false, {}, {}, "/home/bob/.local/share/vemar"},  // headless: as the original
      {{"--music"}, musicOff, true, {"MUSICSWITCH"}, {}, "/home/bob/.local/share/vemar"},
      {{"--fullscreen", "--skip-intro", "--save-dir", "/s"},
       musicOff,
       true,
       {},
       {{"VEMAR_FULLSCREEN", "1"}, {"VEMAR_INTRO", "skip"}},
       "/s"},
      {{"--window"},
       musicOff,
       true,
       {},
       {{"VEMAR_FULLSCREEN", "0"}},
       "/home/bob/.local/share/vemar"},
  };
  for (const auto& c : cases) {
    CommandRequest r;
    std::string error;
    ASSERT_TRUE(parseCommand(c.args, r, error));
    const LaunchPlan plan = planLaunch(r, layout, c.settings, c.settingsRead, "/home/bob");
    // In every case the launcher path is the programs folder plus /launcher.
    EXPECT_EQ(plan.program, "/opt/libexec/vemar/launcher");
    EXPECT_EQ(plan.args, c.launcherArgs);
    // The pairs are compared as an ordered vector, so they must come in the order the rows give.
    EXPECT_EQ(plan.environment, c.environment);
    EXPECT_EQ(plan.saveDir, c.saveDir);
  }
}

// The launcher starts in the saves' folder, so a recording is named for it
// from the folder vemar was started in; a replay brings its own command
// line, which the settings' music must not contradict.
TEST(VemarCommand, RecordAndReplayNameTheirFileFromWhereVemarStarted) {
  // A game-folder layout whose programs and saves are both /g. The saves folder must stay /g
  // whatever is recorded or replayed.
  const GameLayout layout{"/g", "/g", false};
  const struct {
    std::vector<std::string> args;
    std::string startFolder;
    std::vector<std::string> launcherArgs;
    std::vector<std::pair<std::string, std::string>> environment;
  } cases[] = {
      {{"--record", "run.txt"},
       "/home/bob/runs",
       {"MUSICSWITCH"},
       {{"VEMAR_RECORD", "/home/bob/runs/run.txt"}}},
      {{"--record=/tmp/run.txt"}, "/home/bob", {"MUSICSWITCH"}, {{"VEMAR_RECORD", "/tmp/run.txt"}}},
      {{"--replay", "old/run.txt"}, "/home/bob/", {}, {{"VEMAR_REPLAY", "/home/bob/old/run.txt"}}},
      {{"--music", "--replay", "run.txt"}, "/", {"MUSICSWITCH"}, {{"VEMAR_REPLAY", "/run.txt"}}},
      {{"--replay=../run.txt", "--skip-intro", "--record", "again.txt"},
       "/w",
       {},
       {{"VEMAR_INTRO", "skip"},
        {"VEMAR_RECORD", "/w/again.txt"},
        {"VEMAR_REPLAY", "/w/../run.txt"}}},
      {{"--record", "--music"},  // a file of that name: the option takes the next word
       "/w",
       {"MUSICSWITCH"},
       {{"VEMAR_RECORD", "/w/--music"}}},
  };
  for (const auto& c : cases) {
    // Names the row in any failure message by its first argument.
    SCOPED_TRACE(c.args.front());
    CommandRequest r;
    std::string error;
    ASSERT_TRUE(parseCommand(c.args, r, error)) << error;
    const LaunchPlan plan = planLaunch(r, layout, Settings{}, true, c.startFolder);
    EXPECT_EQ(plan.args, c.launcherArgs);
    EXPECT_EQ(plan.environment, c.environment);
    EXPECT_EQ(plan.saveDir, "/g");
  }
}

// helpText gets the saves folder and the settings file. Every option, every key named and both
// paths must appear somewhere in the text.
TEST(VemarCommand, HelpTellsTheKeysAndWhereThingsLie) {
  const std::string help =
      helpText("/home/bob/.local/share/vemar", "/home/bob/.config/vemar/vemar.conf");
  for (const char* part : {"--music", "--fullscreen", "--window", "--skip-intro", "--save-dir",
                           "--record", "--replay", "Esc", "NumLock", "Q", "Alt+Enter", "F12",
                           "/home/bob/.local/share/vemar", "/home/bob/.config/vemar/vemar.conf"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}

// ---- The intro --------------------------------------------------------------------

TEST(LauncherIntro, FirstRunsWholeUntilSeenThenAKeySkips) {
  // A second argument of true means the intro has been seen. Always plays it whole either way,
  // First plays it whole until seen and then lets any key skip it, and Skip plays nothing.
  EXPECT_EQ(introPace(Intro::Always, false), IntroPace::Whole);
  EXPECT_EQ(introPace(Intro::Always, true), IntroPace::Whole);
  EXPECT_EQ(introPace(Intro::First, false), IntroPace::Whole);
  EXPECT_EQ(introPace(Intro::First, true), IntroPace::AnyKeySkips);
  EXPECT_EQ(introPace(Intro::Skip, false), IntroPace::None);
}

// Keys that call forth Bob straight away: they make an adventurer only when
// the intro is out of the way before the first of them.
const std::string kBobAtOnce = "xcBOB<Enter>x";

// Holds what one launcher run left behind: its exit status, whether persona.dat now names Bob, and
// whether the first credit line reached the transcript.
struct IntroRun {
  int status;
  bool bob;
  bool credits;  // the title's credits were shown: the intro ran to its end
};

IntroRun runIntro(test::Scenario& s, const std::map<std::string, std::string>& env,
                  const std::string& keys = kBobAtOnce,
                  const std::vector<std::string>& arguments = {}) {
  // A Bob from an earlier run in the same scenario must not count for this one.
  s.remove("persona.dat");
  // State, settings and home all point inside the scenario, so marks and settings files land where
  // the test can look for them.
  std::map<std::string, std::string> all = {{"XDG_STATE_HOME", s.path("state")},
                                            {"XDG_CONFIG_HOME", s.path("config")},
                                            {"HOME", s.path("home")}};
  // Entries from env override these defaults.
  for (const auto& [k, v] : env) all[k] = v;
  // The launcher's own environment must not decide for the test.
  ::unsetenv("VEMAR_INTRO");
  ::unsetenv("VEMAR_CONFIG");
  const int status = s.run("launcher", keys, 1, all, arguments);
  // bob is true only when the keys got through to character creation, which needs the intro to be
  // gone before they arrive.
  return {status, s.read("persona.dat").find("Bob") != std::string::npos,
          s.transcript.find(CreditLines[0]) != std::string::npos};
}

// One scenario serves every run here, so the intro-seen mark and the settings file written by one
// run are there for the next.
TEST(LauncherIntro, SkipAndASeenFirstLetTheKeysThroughAlwaysDoesNot) {
  test::Scenario s;
  const IntroRun original = runIntro(s, {});
  EXPECT_FALSE(original.bob) << "headless without settings: the original intro";
  EXPECT_TRUE(original.credits);
  EXPECT_FALSE(runIntro(s, {{"VEMAR_INTRO", "always"}}).bob);
  EXPECT_TRUE(runIntro(s, {{"VEMAR_INTRO", "skip"}}).bob);

  // "first": whole at first, and remembered only where settings are in use.
  EXPECT_FALSE(runIntro(s, {{"VEMAR_INTRO", "first"}}).bob);
  // Without VEMAR_CONFIG the run has no settings and leaves no mark under the state folder.
  EXPECT_FALSE(fs::exists(s.path("state/vemar/intro-seen"))) << "headless keeps no mark";
  const std::map<std::string, std::string> withSettings = {{"VEMAR_CONFIG", s.path("vemar.conf")}};
  // With VEMAR_CONFIG set but no intro choice in the file, the first start behaves as first: the
  // wait lets the intro play out, and the mark is written afterwards.
  EXPECT_FALSE(runIntro(s, withSettings, "<Wait 120>").bob) << "the first start plays it whole";
  EXPECT_TRUE(fs::exists(s.path("state/vemar/intro-seen")));
  // The leading x is spent skipping the intro, which leaves kBobAtOnce whole for the menu.
  const IntroRun second = runIntro(s, withSettings, "x" + kBobAtOnce);
  EXPECT_FALSE(second.credits) << "the second start lets a key skip it";
  EXPECT_TRUE(second.bob);

  // The settings file decides when VEMAR_INTRO does not.
  s.write("vemar.conf", "intro = always\n");
  // VEMAR_INTRO is unset, so the file's always keeps the intro whole and the keys are lost in it.
  EXPECT_FALSE(runIntro(s, withSettings).bob);
  s.write("vemar.conf", "intro = skip\n");
  EXPECT_TRUE(runIntro(s, withSettings).bob);
  EXPECT_FALSE(fs::exists(s.path("config/vemar/vemar.conf"))) << "headless writes no settings";
}

// The seen mark is already written and settings are in use, so a key may skip the intro. The title
// song must still start exactly once, and the send-off song must follow.
TEST(LauncherIntro, ASkippedIntroStillStartsTheTitleSongOnce) {
  // A key in the banner (before the title's song) and one in the red sweep (after it).
  for (const char* wait : {"<Wait 30>", "<Wait 52>"}) {
    test::Scenario s;
    fs::create_directories(s.path("state/vemar"));
    // Writing the mark beforehand makes this run count as a later start.
    s.write("state/vemar/intro-seen", "seen\n");
    const IntroRun run =
        runIntro(s, {{"VEMAR_CONFIG", s.path("vemar.conf")}, {"VEMAR_SOUNDS", "sounds.txt"}},
                 wait + std::string("x") + kBobAtOnce, {"MUSICSWITCH"});
    EXPECT_EQ(run.status, 0) << wait;
    EXPECT_FALSE(run.credits) << wait << ": the key skipped the rest";
    EXPECT_TRUE(run.bob) << wait;
    const std::string sounds = s.read("sounds.txt");
    const std::size_t first = sounds.find("song darkmoon");
    EXPECT_NE(first, std::string::npos) << wait << "\n" << sounds;
    // Searching again from just past the first match proves there is no second darkmoon.
    EXPECT_EQ(sounds.find("song darkmoon", first + 1), std::string::npos) << wait;
    EXPECT_NE(sounds.find("song send"), std::string::npos) << wait;
  }
}

// An unknown VEMAR_INTRO value ends the launcher with status 2 before anything is shown or
// created.
TEST(LauncherIntro, ABadVemarIntroStopsAtOnce) {
  test::Scenario s;
  const IntroRun run = runIntro(s, {{"VEMAR_INTRO", "sometimes"}});
  EXPECT_EQ(run.status, 2);
  EXPECT_FALSE(run.bob);
  EXPECT_EQ(s.read("transcript.txt"), "") << "nothing was shown";
}

}  // namespace
}  // namespace vemar
