// A host that plays inside the process: keys from a source that answers
// whenever the program wants one, and the launcher's hand-off taken by the
// host instead of a new program. Such a run must be the very run of the two
// programs one after the other with the same seed and keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/console/Console.h"
#include "game/Startup.h"
#include "launcher/Launcher.h"
#include "tests/support/Scenario.h"

namespace vemar {
namespace {

// A source that types the given chunks one per request, then runs dry.
Console::KeySource chunks(std::vector<std::string> parts) {
  auto next = std::make_shared<std::size_t>(0);
  return [parts = std::move(parts), next](Console&) {
    return *next < parts.size() ? parts[(*next)++] : std::string();
  };
}

TEST(ConsoleKeySource, TypesOnWhenTheScriptRunsOut) {
  auto con = Console::headless("ab", 1);
  con->setKeySource(chunks({"c<Enter>", "d"}));
  EXPECT_EQ(con->waitKey(), "a");
  EXPECT_EQ(con->waitKey(), "b");
  EXPECT_EQ(con->waitKey(), "c");
  EXPECT_EQ(con->waitKey(), keycode::kEnter);
  EXPECT_EQ(con->pollKey(), "d");
  try {
    con->waitKey();
    ADD_FAILURE() << "a key after the source ran dry";
  } catch (const QuitRequested& q) {
    EXPECT_EQ(q.why, QuitRequested::Why::KeysRanOut);
  }
  EXPECT_EQ(con->keyScriptText(), "abc<Enter>d");
}

TEST(ConsoleKeySource, IsAskedOnlyWhenAKeyIsWantedAndSeesTheScreen) {
  auto con = Console::headless("", 1);
  std::vector<std::string> seen;
  con->setKeySource([&seen](Console& c) {
    seen.push_back(c.rowText(1).substr(0, 5));
    return seen.size() < 3 ? std::string("x") : std::string();
  });
  con->print("first");
  con->sleepSeconds(5);  // a pause asks nothing
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(con->waitKey(), "x");
  con->locate(1, 1);
  con->print("again");
  EXPECT_EQ(con->waitKey(), "x");
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "again"}));
}

// Pauses and NumLock go on from where the script left them, as if the
// source's keys had stood in the script from the start.
TEST(ConsoleKeySource, PausesAndNumLockGoOnAsOneScript) {
  auto whole = Console::headless("a<Wait 1><NumLock><Wait 2>b<Esc>", 1);
  auto pieces = Console::headless("a<Wait 1><NumLock>", 1);
  pieces->setKeySource(chunks({"<Wait 2>b", "<Esc>"}));
  for (Console* con : {whole.get(), pieces.get()}) {
    con->armQuitKey(true);
    EXPECT_EQ(con->waitKey(), "a");
    const double start = con->secondsSinceMidnight();
    EXPECT_EQ(con->waitKey(), "b");
    EXPECT_NEAR(con->secondsSinceMidnight() - start, 3.0, 0.1);
    EXPECT_EQ(con->waitKey(), keycode::kEsc) << "NumLock is off: an ordinary Esc";
  }
}

TEST(ConsoleKeySource, ABadAnswerIsRefused) {
  auto con = Console::headless("", 1);
  con->setKeySource(chunks({"<Entr>"}));
  EXPECT_THROW(con->waitKey(), std::invalid_argument);
}

// The launcher's keys then the game's, each chunk typed on request.
const std::vector<std::string> kJourney = {
    "<Wait 120>x",            // the title and the story
    "c",                      // call forth
    "b",           "o", "b",  // the name
    "<Enter>",     "x",       // and the send-off
    "<Up><Right>",            // in the game
    "A<Left>",     "Q", "Z", "x", "x", "x", "<Down><Down>",
};

struct Outcome {
  std::string transcript;
  std::string state;
  std::string persona;
};

// The two programs, one after the other, as a player starts them.
Outcome asTwoPrograms(const std::string& keys, unsigned seed) {
  test::Scenario s;
  s.run("launcher", keys, seed);
  return {s.read("transcript.txt"), s.read("state.txt"), s.read("persona.dat")};
}

// The same inside this process: the host takes the hand-off.
Outcome inProcess(const std::vector<std::string>& parts, unsigned seed, std::string& typed) {
  test::Scenario s;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(s.dir);
  Outcome run;
  {
    const Console::KeySource source = chunks(parts);
    auto launcher = Console::headless("", seed);
    launcher->setKeySource(source);
    launcher->takeHandOff(true);
    EXPECT_EQ(launcherMain(*launcher), 0);
    run.transcript = launcher->transcript();
    const auto& handOff = launcher->handOff();
    EXPECT_TRUE(handOff.has_value());
    if (handOff) {
      EXPECT_EQ(std::filesystem::path(handOff->program).filename(), "VEMARCNJ");
      auto game = Console::headless(launcher->keyScriptText(), seed, handOff->keysAt);
      game->setKeySource(source);
      EXPECT_EQ(runMainGame(*game), 0);
      run.transcript += game->transcript();
      run.state = game->finishedState();
      typed = game->keyScriptText();
    }
  }
  std::filesystem::current_path(before);
  run.persona = s.read("persona.dat");
  return run;
}

TEST(ConsoleHandOff, InProcessIsTheRunOfTheTwoPrograms) {
  for (const unsigned seed : {1u, 7u}) {
    std::string typed;
    const Outcome here = inProcess(kJourney, seed, typed);
    std::string whole;
    for (const auto& part : kJourney) whole += part;
    EXPECT_EQ(typed, whole) << "every key the source typed, in order";
    const Outcome there = asTwoPrograms(whole, seed);
    EXPECT_NE(there.transcript.find("THOU ART SENT..."), std::string::npos);
    EXPECT_NE(there.transcript.find("Quit and save"), std::string::npos);
    EXPECT_EQ(here.transcript, there.transcript) << "seed " << seed;
    EXPECT_EQ(here.state, there.state) << "seed " << seed;
    EXPECT_EQ(here.persona, there.persona) << "seed " << seed;
  }
}

// Without the host's word, replaceWith still means a real program.
TEST(ConsoleHandOff, NothingIsKeptUnlessTheHostTakesIt) {
  auto con = Console::headless("", 1);
  EXPECT_FALSE(con->replaceWith("/nonexistent/program", {}));
  EXPECT_FALSE(con->handOff().has_value());
  con->takeHandOff(true);
  try {
    con->replaceWith("VEMARCNJ", {"x"});
    ADD_FAILURE() << "the program went on after its hand-off";
  } catch (const QuitRequested& q) {
    EXPECT_EQ(q.why, QuitRequested::Why::HandedOff);
  }
  ASSERT_TRUE(con->handOff().has_value());
  EXPECT_EQ(con->handOff()->program, "VEMARCNJ");
  EXPECT_EQ(con->handOff()->args, std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace vemar
