// Recorded runs: the file (VEMAR_RECORD writes it, VEMAR_REPLAY plays it),
// the keys of a window recorded on the key clock so that they come back at
// the same point headless, whole runs of the two programs recorded and
// played back, and the files that are refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/console/Backend.h"
#include "core/console/Console.h"
#include "core/console/KeyScript.h"
#include "core/console/Recording.h"
#include "launcher/Launcher.h"
#include "tests/support/Scenario.h"

namespace fs = std::filesystem;

namespace vemar {
namespace {

// ---- The file ----------------------------------------------------------------

TEST(RecordingFile, ReadsBackAsWritten) {
  Recording r;
  // The largest 64-bit unsigned seed, to show that the seed line keeps all twenty digits.
  r.seed = 18446744073709551615ull;
  // A part is program, arguments and keys. Only the launcher's part is given an intro pace.
  r.parts.push_back({"launcher", {"MUSICSWITCH"}, "<Wait 120>xc<lt>bob<Enter>"});
  r.parts.back().intro = IntroPace::AnyKeySkips;
  // A tab, a byte 0x82, a newline and an Esc after NumLock: keys that the file cannot hold as
  // themselves.
  r.parts.push_back({"VEMARCNJ", {}, "<Up>\tA<Left><NumLock><Esc><Wait 0.25><F10>\x82\n<Del>"});
  const std::string text = r.text();
  // The header line and the seed come first. Each part then has a program line, its args and intro
  // lines only when it has them, a "keys" line, and the keys. AnyKeySkips is written "skippable",
  // and the game's part has neither extra line.
  EXPECT_EQ(text.rfind("vemar-run 1\nseed 18446744073709551615\nprogram launcher\n"
                       "args MUSICSWITCH\nintro skippable\nkeys\n<Wait 120>xc<lt>bob<Enter>\n"
                       "program VEMARCNJ\nkeys\n",
                       0),
            0u)
      << text;
  const Recording back = Recording::read(text, "run.txt");
  EXPECT_EQ(back.seed, r.seed);
  ASSERT_EQ(back.parts.size(), 2u);
  EXPECT_EQ(back.parts[0].args, std::vector<std::string>{"MUSICSWITCH"});
  EXPECT_TRUE(back.parts[1].args.empty());
  EXPECT_EQ(back.parts[0].intro, IntroPace::AnyKeySkips);
  EXPECT_EQ(back.parts[1].intro, std::nullopt);
  for (std::size_t p = 0; p < 2; ++p) {
    EXPECT_EQ(back.parts[p].program, r.parts[p].program);
    // The writer may rename keys (a tab gets a name), so the parts are compared item by item after
    // parsing: kind, key and pause length.
    const auto want = parseKeyScript(r.parts[p].keys, "want");
    const auto got = parseKeyScript(back.parts[p].keys, "got");
    ASSERT_EQ(got.size(), want.size()) << p;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kind, want[i].kind) << p << " item " << i;
      EXPECT_EQ(got[i].key, want[i].key) << p << " item " << i;
      EXPECT_EQ(got[i].seconds, want[i].seconds) << p << " item " << i;
    }
  }
  // Reading and writing again gives the same bytes, so a file stays stable across a round trip.
  EXPECT_EQ(back.text(), text) << "written again, the same file";
  EXPECT_EQ(text.find('\t'), std::string::npos) << "keys that are no printable character";
  EXPECT_EQ(text.find('\x82'), std::string::npos);
}

// Every key a console can deliver has one name that reads back as it.
TEST(RecordingFile, EveryKeyHasANameThatReadsBack) {
  std::vector<std::string> keys;
  // Every single byte from 1 to 255, the ten extended keys and F1 to F10.
  for (int c = 1; c < 256; ++c) keys.emplace_back(1, static_cast<char>(c));
  for (int scan : {71, 72, 73, 75, 77, 79, 80, 81, 82, 83}) keys.push_back(keycode::extended(scan));
  for (int f = 1; f <= 10; ++f) keys.push_back(keycode::function(f));
  for (const std::string& key : keys) {
    const std::string name = keyScriptName(key);
    ASSERT_FALSE(name.empty()) << static_cast<int>(static_cast<unsigned char>(key.back()));
    const auto items = parseKeyScript(name, "name");
    ASSERT_EQ(items.size(), 1u) << name;
    EXPECT_EQ(items[0].key, key) << name;
    // Each name is printable ASCII only, so a recording is plain text whatever was typed.
    for (char c : name) EXPECT_TRUE(c >= 32 && c < 127) << name;
  }
  // A newline has no name of its own and so is written as a code. "<" has its short name.
  EXPECT_EQ(keyScriptName("\n"), "<Code 10>");
  EXPECT_EQ(keyScriptName("<"), "<lt>");
  EXPECT_EQ(keyScriptName(keycode::kPgDn), "<PgDn>");
}

// <Code N> types any character, for the keys a file cannot hold as themselves.
TEST(RecordingFile, ACodeNamesACharacter) {
  const auto items = parseKeyScript("<Code 10><code 65><CODE 255>", "codes");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].key, "\n");
  EXPECT_EQ(items[1].key, "A");
  EXPECT_EQ(items[2].key, "\xff");
  for (const char* bad : {"<Code 0>", "<Code 256>", "<Code x>", "<Code>", "<Code 1000>"}) {
    try {
      parseKeyScript(bad, "k.txt");
      ADD_FAILURE() << bad;
    } catch (const KeyScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("k.txt:1:1: "), std::string::npos) << e.what();
    }
  }
}

TEST(RecordingFile, APauseReadsBackAsTheSameNumber) {
  const struct {
    double seconds;
    // exact: written with at most six decimals, so it reads back as the very same double.
    bool exact;  // false: more digits than a pause holds, kept to the microsecond
  } cases[] = {{0.1, true},   {120.000001, true},   {0.001, true},   {1e-7, true},
               {2.5e9, true}, {12345.678901, true}, {1.0 / 3, false}};
  for (const auto& c : cases) {
    const std::string wait = keyScriptWait(c.seconds);
    const auto items = parseKeyScript(wait, "wait");
    ASSERT_EQ(items.size(), 1u) << wait;
    if (c.exact) {
      EXPECT_EQ(items[0].seconds, c.seconds) << wait;
    } else {
      EXPECT_NEAR(items[0].seconds, c.seconds, 1e-6) << wait;
    }
  }
  EXPECT_EQ(keyScriptWait(0.25), "<Wait 0.25>");
  // A pause below zero is written as no pause at all.
  EXPECT_EQ(keyScriptWait(-1), "<Wait 0>");
}

// A line of keys that began "program " would be taken for the next
// program's part: the writer never begins one with "p".
TEST(RecordingFile, NoLineOfKeysBeginsWithP) {
  // Keys that spell "program" and 300 more "p"s, so that unbroken they would start a line with "p"
  // many times over.
  const std::string typed = "program VEMARCNJ" + std::string(300, 'p') + "<Enter>program launcher";
  const Recording r = Recording::ofProgram(1, "VEMARCNJ", typed);
  const std::string text = r.text();
  // Skips the "\nkeys\n" header so that only lines of keys are checked.
  const std::size_t keysAt = text.find("\nkeys\n") + 6;
  std::size_t lines = 0;
  // Each step jumps past the next newline. The text ends in one, so after the last line the
  // position equals the size and the loop stops.
  for (std::size_t at = keysAt; at < text.size(); at = text.find('\n', at) + 1) {
    ++lines;
    EXPECT_NE(text[at], 'p') << text.substr(at, 20);
  }
  EXPECT_GT(lines, 5u) << "the keys are broken into lines";
  const Recording back = Recording::read(text, "run.txt");
  ASSERT_EQ(back.parts.size(), 1u);
  std::string keys;
  for (const ScriptItem& item : parseKeyScript(back.parts[0].keys, "keys")) keys += item.key;
  // Read back, every key is the same, with Enter as "\r".
  EXPECT_EQ(keys, "program VEMARCNJ" + std::string(300, 'p') + "\rprogram launcher");
}

// An in-process host's run splits where the launcher handed over, NumLock
// going on as the launcher left it.
TEST(RecordingFile, AHandOffSplitsTheScriptBetweenTheTwoPrograms) {
  // The hand-off offset is the byte where "<Up>", the game's first key, begins.
  const std::string script = "<Wait 9>x<NumLock>c<Wait 2><Up>Z";
  const std::size_t handOff = script.find("<Up>");
  const Recording r = Recording::ofHandOff(77, script, handOff);
  ASSERT_EQ(r.parts.size(), 2u);
  EXPECT_EQ(r.parts[0].program, "launcher");
  // The launcher keeps everything before that offset, including the pause just before the
  // hand-off.
  EXPECT_EQ(r.parts[0].keys, "<Wait 9>x<NumLock>c<Wait 2>");
  EXPECT_EQ(r.parts[1].program, "VEMARCNJ");
  // The launcher toggled NumLock once, so the game's part opens with a toggle to reach the same
  // state from its fresh start.
  EXPECT_EQ(r.parts[1].keys, "<NumLock><Up>Z");
  const std::string path = (fs::temp_directory_path() / "vemar-handoff-run.txt").string();
  std::string error;
  ASSERT_TRUE(r.write(path, error)) << error;
  std::string error2;
  // A failed write says so and names the path in its error.
  EXPECT_FALSE(r.write("/nonexistent-folder/run.txt", error2));
  EXPECT_NE(error2.find("/nonexistent-folder/run.txt"), std::string::npos) << error2;
  fs::remove(path);
}

// ---- Keys of a window, on the key clock ----------------------------------------

// A window the test drives: keys arrive at set moments of its real clock, a
// poll costs a microsecond (as a real window's does, not the headless
// millisecond), sleeps wake when a key comes, and the window may close.
class TimedWindow : public Backend {
 public:
  // at is a time on the window's own clock, starting from 0.
  struct Arrival {
    double at;
    KeyPress press;
  };
  // closeAt below zero means the window never closes.
  explicit TimedWindow(std::vector<Arrival> arrivals, double closeAt = -1)
      : arrivals_(arrivals.begin(), arrivals.end()), closeAt_(closeAt) {}

  bool isHeadless() const override { return false; }
  void present(const ScreenView&) override {}
  // Hands over, in order, every key whose moment has come; later ones wait.
  void takeKeys(std::deque<KeyPress>& keys) override {
    while (!arrivals_.empty() && arrivals_.front().at <= time_) {
      keys.push_back(arrivals_.front().press);
      arrivals_.pop_front();
    }
  }
  bool closed() const override { return closeAt_ >= 0 && time_ >= closeAt_; }
  bool numLock() const override { return true; }
  double clockNow() override { return 43200 + time_; }
  double monotonic() override { return time_; }
  // Wakes at the earliest of the deadline, the next arrival (when woken by input) and the close.
  // The max keeps time from going backwards when an arrival is already past.
  void sleep(double seconds, bool wakeOnInput) override {
    double until = time_ + seconds;
    if (wakeOnInput && !arrivals_.empty()) until = std::min(until, arrivals_.front().at);
    if (closeAt_ >= 0 && time_ < closeAt_) until = std::min(until, closeAt_);
    time_ = std::max(time_, until);
  }
  // Each poll moves time on by a microsecond, so a loop of 2100 polls takes 2.1 ms on this window.
  void idlePoll() override { time_ += 1e-6; }
  void startTone(double, double) override {}

 private:
  std::deque<Arrival> arrivals_;
  double closeAt_;
  double time_ = 0;
};

// The process id keeps the names of test processes running side by side apart.
std::string scratchFile(const std::string& name) {
  return (fs::temp_directory_path() / ("vemar-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// The keys of a recording's only part, after `program` ran on a window.
std::string recordedOnWindow(std::unique_ptr<Backend> window,
                             void (*program)(Console&, std::vector<std::string>&),
                             std::vector<std::string>& seen) {
  const std::string path = scratchFile("window-run.txt");
  {
    Console con(std::move(window), 5);
    std::string error;
    EXPECT_TRUE(con.recordKeys(path, "VEMARCNJ", error)) << error;
    program(con, seen);
  }
  bool ok = true;
  const auto text = [&] {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  fs::remove(path);
  EXPECT_TRUE(ok);
  const Recording r = Recording::read(text, path);
  // The seed handed to the Console is the one the recording holds.
  EXPECT_EQ(r.seed, 5u);
  // at(0) throws if the recording has no part at all.
  return r.parts.at(0).keys;
}

// The title picture's race: a key while the points are drawn stops them;
// a key after them waits for the menu, whose first key is only a knock.
void titleAndMenu(Console& con, std::vector<std::string>& seen) {
  try {
    int stoppedAt = -1;
    // 2100 polls: 2.1 ms on a window, 2.1 s headless at a millisecond each. Whichever key comes
    // first ends the loop.
    for (int i = 0; i < 2100 && stoppedAt < 0; ++i)
      if (!con.pollKey().empty()) stoppedAt = i;
    seen.push_back(stoppedAt < 0 ? "drawn" : "stopped");
    con.sleepSeconds(2);  // the credits
    // The first key after the picture is only the knock that leaves the credits; the choice is the
    // key after it.
    seen.push_back("knock " + con.waitKey());
    seen.push_back("choice " + con.waitKey());
  } catch (const QuitRequested&) {
    seen.push_back("end");
  }
}

TEST(RecordingKeyClock, AKeyComesBackHeadlessAtTheSamePointOfThePicture) {
  using A = TimedWindow::Arrival;
  const struct {
    const char* what;
    std::vector<A> keys;
    std::vector<std::string> seen;
  } cases[] = {
      // The picture takes 2 ms of a window but 2.1 s headless: a key half a
      // second in came during the credits, and must not stop it there.
      {"after the picture",
       {{0.5, {"x", true}}, {4.0, {"c", true}}},
       {"drawn", "knock x", "choice c"}},
      {"during the picture",
       {{0.001, {"x", true}}, {4.0, {"y", true}}, {6.0, {"j", true}}},
       {"stopped", "knock y", "choice j"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> onWindow;
    const std::string keys =
        recordedOnWindow(std::make_unique<TimedWindow>(c.keys), titleAndMenu, onWindow);
    EXPECT_EQ(onWindow, c.seen);
    std::vector<std::string> headless;
    auto con = Console::headless(keys, 5);
    titleAndMenu(*con, headless);
    // The recorded keys, played headless, must meet each point of the program just where the
    // window's keys did.
    EXPECT_EQ(headless, onWindow) << keys;
  }
}

void readUntilTheEnd(Console& con, std::vector<std::string>& seen) {
  con.armQuitKey(true);
  try {
    for (;;) seen.push_back(con.waitKey());
  } catch (const QuitRequested& q) {
    // Tells the armed quit key apart from every other way of ending, such as keys running out or a
    // closed window.
    seen.push_back(q.why == QuitRequested::Why::QuitKey ? "quit" : "end");
  }
}

// NumLock travels with each key; the quit key is a key of the recording; a
// closed window leaves the pause before it, so that the keys end there.
TEST(RecordingKeyClock, NumLockTheQuitKeyAndTheClose) {
  using A = TimedWindow::Arrival;
  std::vector<std::string> seen;
  std::string keys = recordedOnWindow(
      std::make_unique<TimedWindow>(std::vector<A>{
          {1.0, {"a", true}}, {2.0, {"\x1b", false}}, {2.5, {"<", false}}, {3.0, {"\x1b", true}}}),
      readUntilTheEnd, seen);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "\x1b", "<", "quit"}));
  // Each pause is the gap since the previous key. A toggle is written only where a key's NumLock
  // differs from the last key's: before each Esc. The quit Esc is kept as a key, and "<" is
  // written as its name.
  EXPECT_EQ(keys, "<Wait 1>a<Wait 1><NumLock><Esc><Wait 0.5><lt><Wait 0.5><NumLock><Esc>\n");
  std::vector<std::string> again;
  readUntilTheEnd(*Console::headless(keys, 5), again);
  EXPECT_EQ(again, seen);

  seen.clear();
  // The window closes at 3.25 s. The 2.25 s from "a" to the close are written as a final pause, so
  // the headless replay runs out at the same moment.
  keys = recordedOnWindow(std::make_unique<TimedWindow>(std::vector<A>{{1.0, {"a", true}}}, 3.25),
                          readUntilTheEnd, seen);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "end"}));
  EXPECT_EQ(keys, "<Wait 1>a<Wait 2.25>\n");
}

// ---- Whole runs ----------------------------------------------------------------

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Ran {
  // Stays -1 when fork fails.
  int status = -1;
  std::string error;  // what it wrote on standard error
};

// Runs a program of the scratch folder headless, with only the automation
// variables given (and a music service of its own that soon ends).
Ran runProgram(const test::Scenario& s, const std::string& program,
               const std::map<std::string, std::string>& environment,
               const std::vector<std::string>& arguments = {},
               const std::vector<std::string>& wrapper = {}) {
  const std::string errPath = s.path("stderr.txt");
  // The child process sets up its folder, environment and output, then becomes the program. The
  // parent waits for it.
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    // 126 for a folder that cannot be entered and 127 for a program that cannot start, so these
    // failures show in the status.
    if (::chdir(s.dir.c_str()) != 0) ::_exit(126);
    // Clears every automation variable the test process might carry, so that only those given here
    // reach the program.
    for (const char* name :
         {"VEMAR_KEYS", "VEMAR_KEYS_AT", "VEMAR_SEED", "VEMAR_REPLAY", "VEMAR_REPLAY_AT",
          "VEMAR_RECORD", "VEMAR_RECORD_AT", "VEMAR_TRANSCRIPT", "VEMAR_STATE", "VEMAR_SOUNDS",
          "VEMAR_SCREENSHOT", "VEMAR_INTRO", "VEMAR_CONFIG"})
      ::unsetenv(name);
    ::setenv("VEMAR_DISPLAY", "headless", 1);
    ::setenv("XDG_RUNTIME_DIR", s.dir.c_str(), 1);
    ::setenv("VEMAR_MUSIC_IDLE", "20", 1);
    ::setenv("VEMAR_MUSIC_OUTPUT", "none", 1);
    for (const auto& [k, v] : environment) {
      // An empty value unsets the variable. This removes one of the defaults set just above.
      if (v.empty()) {
        ::unsetenv(k.c_str());
      } else {
        ::setenv(k.c_str(), v.c_str(), 1);
      }
    }
    // Relative paths, so both files land in the scratch folder entered above. If one cannot be
    // opened, that stream stays as it was.
    const int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) ::dup2(out, 1);
    if (err >= 0) ::dup2(err, 2);
    // Wrapper words go in front of the program (as "xvfb-run -a"). execvp looks the first word up
    // on PATH.
    std::vector<std::string> words = wrapper;
    words.push_back("./" + program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // The strings in words outlive the exec call, so their buffers serve as argv. A null pointer
    // ends the list.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The exit code for a normal end, or 128 plus the signal's number for a killed child.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), fileText(errPath)};
}

struct Outputs {
  std::string transcript, state, sounds;
};

// The tag keeps the outputs of each run in the same folder apart.
Outputs outputsOf(const test::Scenario& s, const std::string& tag) {
  return {s.read("transcript" + tag + ".txt"), s.read("state" + tag + ".txt"),
          s.read("sounds" + tag + ".txt")};
}

std::map<std::string, std::string> outputsTo(const std::string& tag) {
  return {{"VEMAR_TRANSCRIPT", "transcript" + tag + ".txt"},
          {"VEMAR_STATE", "state" + tag + ".txt"},
          {"VEMAR_SOUNDS", "sounds" + tag + ".txt"}};
}

// The launcher's keys through a new adventurer, then the game's: steps,
// pauses (a blinking map among them), a fight and a save; long enough for
// monsters to come, whose squares are the seed's.
std::string journeyKeys() {
  // Creates a new adventurer through the launcher, then hands over to the game.
  std::string keys = "<Wait 120>xcbob<Enter>x";
  const char* steps[] = {"<Up>", "<Right>", "<Up>", "<Left>", "<Down>", "<Right>"};
  // 45 steps in a six-step cycle. A 1.5 s pause follows steps 3, 13, 23, 33 and 43.
  for (int i = 0; i < 45; ++i) {
    keys += steps[i % 6];
    if (i % 10 == 3) keys += "<Wait 1.5>";
  }
  return keys + "A<Left>Q Zxx<Wait 0.7> L<Wait 3>";
}

TEST(RecordedRun, PlaysBackTheSameTranscriptStateAndSounds) {
  test::Scenario s;
  s.write("keys.txt", journeyKeys());
  auto env = outputsTo("1");
  env["VEMAR_KEYS"] = "keys.txt";
  // Recording with no seed variable. The seed found in the run file later is whatever this run
  // used.
  env["VEMAR_RECORD"] = "run.txt";  // no VEMAR_SEED: the clock's seed is written
  ASSERT_EQ(runProgram(s, "launcher", env).status, 0);
  const Outputs recorded = outputsOf(s, "1");
  ASSERT_NE(recorded.transcript.find("Quit and save"), std::string::npos) << "the game ran";
  const std::string run = s.read("run.txt");
  const Recording r = Recording::read(run, "run.txt");
  ASSERT_EQ(r.parts.size(), 2u) << run;
  EXPECT_EQ(r.parts[0].program, "launcher");
  EXPECT_EQ(r.parts[1].program, "VEMARCNJ");

  auto replayed = [&](const std::string& recording, const std::string& tag) {
    // Removing these two files makes the replay start from the same files as the recorded run.
    s.remove("persona.dat");
    s.remove("link.dat");
    auto e = outputsTo(tag);
    e["VEMAR_REPLAY"] = recording;
    e["VEMAR_RECORD"] = "run" + tag + ".txt";
    const Ran ran = runProgram(s, "launcher", e);
    EXPECT_EQ(ran.status, 0) << ran.error;
    return outputsOf(s, tag);
  };
  const Outputs again = replayed("run.txt", "2");
  EXPECT_TRUE(again.transcript == recorded.transcript);
  EXPECT_TRUE(again.state == recorded.state);
  EXPECT_TRUE(again.sounds == recorded.sounds);
  // The replay's own recording matches the played one byte for byte.
  EXPECT_EQ(s.read("run2.txt"), run) << "a recording of the replay is the recording";

  // The seed is the run's: other seeds play out otherwise (the monsters
  // come elsewhere, or not at all).
  const std::string seedLine = "seed " + std::to_string(r.seed) + "\n";
  bool otherwise = false;
  // Replays with seeds 1 to 6 put in place of the recorded one. At least one must end in a
  // different state, or the seed would make no difference.
  for (int seed = 1; seed <= 6 && !otherwise; ++seed) {
    std::string otherSeed = run;
    otherSeed.replace(otherSeed.find(seedLine), seedLine.size(),
                      "seed " + std::to_string(seed) + "\n");
    s.write("other.txt", otherSeed);
    otherwise = replayed("other.txt", "3").state != recorded.state;
  }
  EXPECT_TRUE(otherwise);
}

// A window plays the recording at its pace, and ends as the headless run.
TEST(RecordedRun, PlaysInAWindowAtTheRecordedPace) {
  // Needs xvfb-run to give the window a display.
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  test::Scenario s;
  s.write("run.txt",
          "vemar-run 1\nseed 9\nprogram VEMARCNJ\nkeys\n<Up><Wait 0.4><Right>Z<Wait 0.3>x L\n");
  auto play = [&](const std::string& tag, const std::vector<std::string>& wrapper) {
    // Fresh files before each run, so the headless and the window play start alike.
    s.write("persona.dat", test::freshPersona());
    s.write("link.dat", " 1 \r\n");
    auto e = outputsTo(tag);
    e["VEMAR_REPLAY"] = "run.txt";
    if (!wrapper.empty()) {
      // A window display under xvfb, with SDL's dummy audio driver.
      e["VEMAR_DISPLAY"] = "window";
      e["SDL_AUDIODRIVER"] = "dummy";
    }
    const Ran ran = runProgram(s, "VEMARCNJ", e, {}, wrapper);
    EXPECT_EQ(ran.status, 0) << ran.error;
    return outputsOf(s, tag);
  };
  const Outputs headless = play("1", {});
  ASSERT_NE(headless.transcript.find("Ztatus"), std::string::npos);
  const auto start = std::chrono::steady_clock::now();
  const Outputs window = play("2", {"xvfb-run", "-a"});
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(window.transcript, headless.transcript);
  EXPECT_EQ(window.state, headless.state);
  // The recorded pauses add up to 0.7 s, so a window that honours them takes at least that long.
  EXPECT_GE(took, 0.7) << "the recorded pauses are real in a window";
}

// The launcher's intro goes as the player's settings, the mark of a seen
// intro and VEMAR_INTRO decide; its replay goes as the recording says, with
// none of them, and marks nothing as seen.
TEST(RecordedRun, TheIntroGoesAsItWentWhenRecorded) {
  // recordedWith and replayedWith are the variables that differ between the two runs. seenBefore
  // plants the mark of a seen intro before recording.
  const struct {
    const char* what;
    std::map<std::string, std::string> recordedWith;
    bool seenBefore;
    std::string keys;
    std::string line;  // the recording's intro line
    bool credits;      // the title ran to its end
    std::map<std::string, std::string> replayedWith;
  } cases[] = {
      {"skipped", {{"VEMAR_INTRO", "skip"}}, false, "", "intro none", false, {}},
      {"a key skipped the banner",
       {{"VEMAR_CONFIG", "vemar.conf"}},
       true,
       "<Wait 30>x",
       "intro skippable",
       false,
       {}},
      // The player's "first" now, with no mark: a window would play it whole
      // and mark it seen; a replay plays it as recorded and marks nothing.
      {"whole, played back where it would be skipped",
       {},
       false,
       "<Wait 120>",
       "intro whole",
       true,
       {{"VEMAR_INTRO", "skip"}}},
      {"whole, played back where the player has not seen it",
       {},
       false,
       "<Wait 120>",
       "intro whole",
       true,
       {{"VEMAR_CONFIG", "vemar.conf"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::Scenario s;
    // State, settings and home all point into the scratch folder, so the intro mark and the
    // settings used here are only those the test writes.
    const std::map<std::string, std::string> home = {{"XDG_STATE_HOME", s.path("state")},
                                                     {"XDG_CONFIG_HOME", s.path("config")},
                                                     {"HOME", s.path("home")}};
    if (c.seenBefore) {
      fs::create_directories(s.path("state/vemar"));
      s.write("state/vemar/intro-seen", "seen\n");
    }
    // The case's intro keys, then a new adventurer is made and three steps are taken in the game.
    s.write("keys.txt", c.keys + "xcbob<Enter>x<Up><Right><Up>");
    auto env = outputsTo("1");
    env.insert(home.begin(), home.end());
    env.insert(c.recordedWith.begin(), c.recordedWith.end());
    env["VEMAR_KEYS"] = "keys.txt";
    env["VEMAR_RECORD"] = "run.txt";
    ASSERT_EQ(runProgram(s, "launcher", env).status, 0);
    const Outputs recorded = outputsOf(s, "1");
    EXPECT_NE(recorded.state.find("Bob"), std::string::npos) << "the keys made Bob";
    // The first credit line appears only when the title ran to its end.
    EXPECT_EQ(recorded.transcript.find(CreditLines[0]) != std::string::npos, c.credits);
    const std::string run = s.read("run.txt");
    // The intro line sits between the launcher's program line and its keys line. The game's part
    // never has one.
    EXPECT_NE(run.find("\nprogram launcher\n" + c.line + "\nkeys\n"), std::string::npos) << run;
    EXPECT_EQ(run.find("intro", run.find("program VEMARCNJ")), std::string::npos) << run;
    // Whether the recorded run left a mark, to check that the replay leaves it unchanged.
    const bool seen = fs::exists(s.path("state/vemar/intro-seen"));

    s.remove("persona.dat");
    s.remove("link.dat");
    auto again = outputsTo("2");
    again.insert(home.begin(), home.end());
    again.insert(c.replayedWith.begin(), c.replayedWith.end());
    again["VEMAR_REPLAY"] = "run.txt";
    again["VEMAR_RECORD"] = "run2.txt";
    const Ran ran = runProgram(s, "launcher", again);
    EXPECT_EQ(ran.status, 0) << ran.error;
    const Outputs replayed = outputsOf(s, "2");
    EXPECT_TRUE(replayed.transcript == recorded.transcript);
    EXPECT_TRUE(replayed.state == recorded.state);
    EXPECT_TRUE(replayed.sounds == recorded.sounds);
    EXPECT_EQ(s.read("run2.txt"), run) << "a recording of the replay is the recording";
    EXPECT_EQ(fs::exists(s.path("state/vemar/intro-seen")), seen) << "a replay marks nothing";
  }
}

// ---- Refused files ---------------------------------------------------------------

TEST(RecordedRun, ADamagedOrForeignFileIsRefusedWithOneLine) {
  // A valid header that the later cases build on.
  const std::string head = "vemar-run 1\nseed 4\n";
  const struct {
    const char* what;
    std::string file;
    std::string program;
    std::string refusal;
  } cases[] = {
      {"empty", "", "launcher",
       "bad.txt:1: not a recording of a run (its first line should be \"vemar-run 1\")"},
      {"a key script", "<Up><Up>\n", "launcher",
       "bad.txt:1: not a recording of a run (its first line should be \"vemar-run 1\")"},
      {"a later version", "vemar-run 2\nseed 4\n", "launcher",
       "bad.txt:1: a recording of version 2; this game reads version 1"},
      {"no version", "vemar-run one\n", "launcher", "bad.txt:1: \"one\" is no version number"},
      {"no seed", "vemar-run 1\nsead 4\n", "launcher",
       "bad.txt:2: the second line should be \"seed\" and a number"},
      {"a negative seed", "vemar-run 1\nseed -4\n", "launcher",
       "bad.txt:2: the seed \"-4\" is no whole number"},
      {"a seed too big", "vemar-run 1\nseed 18446744073709551616\n", "launcher",
       "bad.txt:2: the seed \"18446744073709551616\" is no whole number"},
      {"no keys at all", head, "launcher",
       "bad.txt:3: no program's keys (\"program\" and a program's name expected)"},
      {"another program", head + "program roler\nkeys\n", "launcher",
       "bad.txt:3: no program of this game is called \"roler\" (launcher or VEMARCNJ)"},
      {"keys without their line", head + "program launcher\n<Up>\n", "launcher",
       "bad.txt:4: \"keys\" expected"},
      {"a stray line", head + "hello\n", "launcher",
       "bad.txt:3: \"program\" and a program's name expected"},
      {"a wrong key", head + "program launcher\nkeys\nab\nc<Entr>\n", "launcher",
       "bad.txt:6:2: unknown key name <Entr>"},
      {"a wrong key of the game",
       head + "program launcher\nkeys\nx\nprogram VEMARCNJ\nkeys\n<Wait>", "launcher",
       "bad.txt:8:1: unknown key name <Wait>"},
      {"not text",
       head + "program launcher\nkeys\nab\x01"
              "c\n",
       "launcher", "bad.txt:5: not a text file (it holds the byte \\x01)"},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), "launcher",
       "bad.txt:2: not a text file (it holds the byte \\x1a)"},
      {"the game's run for the launcher", head + "program VEMARCNJ\nkeys\n<Up>\n", "launcher",
       "bad.txt:3: the keys of VEMARCNJ, not of launcher"},
      {"the launcher's run for the game", head + "program launcher\nkeys\nx\n", "VEMARCNJ",
       "bad.txt:3: the keys of launcher, not of VEMARCNJ"},
      {"a damaged intro", head + "program launcher\nargs MUSICSWITCH\nintro sideways\nkeys\nx\n",
       "launcher", "bad.txt:5: the intro \"sideways\" is none of whole, skippable and none"},
      {"an intro of the game", head + "program VEMARCNJ\nintro none\nkeys\n<Up>\n", "VEMARCNJ",
       "bad.txt:4: only the launcher has an intro"},
  };
  // One folder for every case. Removing the transcript first lets its absence show that nothing
  // ran.
  test::Scenario s;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s.write("bad.txt", c.file);
    s.remove("transcript1.txt");
    auto env = outputsTo("1");
    env["VEMAR_REPLAY"] = "bad.txt";
    const Ran ran = runProgram(s, c.program, env);
    // Each refusal exits with status 2, puts exactly one line on standard error and nothing on
    // standard output.
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.error, c.refusal + "\n");
    EXPECT_FALSE(s.exists("transcript1.txt")) << "nothing was shown";
    EXPECT_EQ(s.read("stdout.txt"), "");
  }

  // What goes with the file: its arguments, the key script, the file itself.
  s.write("run.txt", head + "program launcher\nargs MUSICSWITCH\nkeys\nx\n");
  // Arguments must match the recorded ones exactly, case included. A recording and a key script
  // together are refused. Recording over the played file is caught even when spelled "./run.txt".
  // An unwritable path reports the system's reason.
  const struct {
    const char* what;
    std::map<std::string, std::string> environment;
    std::vector<std::string> arguments;
    std::string refusal;
  } around[] = {
      {"other arguments",
       {{"VEMAR_REPLAY", "run.txt"}},
       {"musicswitch"},
       "run.txt:3: recorded with the command line \"MUSICSWITCH\", started with \"musicswitch\""},
      {"a key script too",
       {{"VEMAR_REPLAY", "run.txt"}, {"VEMAR_KEYS", "run.txt"}},
       {},
       "VEMAR_REPLAY: a recording cannot be played together with VEMAR_KEYS"},
      {"no such file",
       {{"VEMAR_REPLAY", "none.txt"}},
       {},
       "VEMAR_REPLAY: cannot read the recording none.txt"},
      {"recorded over itself",
       {{"VEMAR_REPLAY", "run.txt"}, {"VEMAR_RECORD", "./run.txt"}},
       {},
       "VEMAR_RECORD: ./run.txt is the recording being played"},
      {"a recording that cannot be written",
       {{"VEMAR_REPLAY", "run.txt"}, {"VEMAR_RECORD", "no/such/folder.txt"}},
       {},
       "VEMAR_RECORD: no/such/folder.txt: cannot be written (No such file or directory)"},
  };
  for (const auto& c : around) {
    SCOPED_TRACE(c.what);
    const Ran ran = runProgram(s, "launcher", c.environment, c.arguments);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.error, c.refusal + "\n");
  }
}

}  // namespace
}  // namespace vemar
