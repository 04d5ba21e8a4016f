// The behaviour corpus: long headless runs whose transcript, state and sounds
// must stay byte for byte what they were when the corpus was recorded. Each
// folder of tests/corpus holds one run: `run` (program, seed, arguments,
// environment), `keys.txt`, and where it starts in the main game
// `persona.dat` and `link.dat`; beside them the expected `transcript.txt`,
// `state.txt` and `sounds.txt`. Run with VEMAR_UPDATE_GOLDEN=1 to rewrite the
// expected files on purpose; a run that differs leaves <name>-<file> beside
// the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Golden.h"
#include "tests/support/Scenario.h"
#include "tests/support/Text.h"

namespace fs = std::filesystem;

namespace vemar {
namespace {

using test::expectSameAsFile;
using test::fileText;

const fs::path kCorpus = fs::path(VEMAR_SOURCE_DIR) / "tests" / "corpus";

std::vector<std::string> corpusRuns() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kCorpus, ec)) {
    if (entry.is_directory() && fs::exists(entry.path() / "run")) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct CorpusRun {
  std::string program = "VEMARCNJ";
  unsigned seed = 1;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;
};

CorpusRun readRun(const fs::path& folder) {
  CorpusRun r;
  std::istringstream lines(fileText(folder / "run"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "program") words >> r.program;
    if (what == "seed") words >> r.seed;
    if (what == "arg") {
      std::string a;
      words >> a;
      r.arguments.push_back(a);
    }
    if (what == "env") {
      std::string name, value;
      words >> name >> value;
      r.environment[name] = value;
    }
  }
  return r;
}

class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, RunGivesTheSameOutput) {
  const fs::path folder = kCorpus / GetParam();
  CorpusRun r = readRun(folder);
  test::Scenario s;
  for (const char* name : {"persona.dat", "link.dat"}) {
    if (fs::exists(folder / name)) s.write(name, fileText(folder / name));
  }
  r.environment["VEMAR_SOUNDS"] = "sounds.txt";
  // A music service of its own, in the scratch folder, that soon ends.
  r.environment["XDG_RUNTIME_DIR"] = s.dir;
  r.environment["VEMAR_MUSIC_IDLE"] = "20";
  s.run(r.program, fileText(folder / "keys.txt"), r.seed, r.environment, r.arguments);
  for (const char* name : {"transcript.txt", "state.txt", "sounds.txt"}) {
    expectSameAsFile(s.read(name), folder / name, GetParam() + "-" + name);
  }
}

std::string runName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Runs, Corpus, ::testing::ValuesIn(corpusRuns()), runName);

}  // namespace
}  // namespace vemar
