// Recorded runs kept as regression tests. Each folder of tests/recordings
// holds `run.txt` (a recording, as VEMAR_RECORD wrote it), the files the run
// began with (`persona.dat`, `link.dat`) when it began in the main game, and
// what playing it back headless showed and left: `transcript.txt`,
// `state.txt` and `sounds.txt`. Run with VEMAR_UPDATE_GOLDEN=1 to rewrite
// the expected files on purpose; a run that differs leaves
// <name>-<file> beside the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/console/Recording.h"
#include "tests/support/Golden.h"
#include "tests/support/Scenario.h"

namespace fs = std::filesystem;

namespace vemar {
namespace {

const fs::path kRecordings = fs::path(VEMAR_SOURCE_DIR) / "tests" / "recordings";

std::vector<std::string> recordedRuns() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kRecordings, ec))
    if (entry.is_directory() && fs::exists(entry.path() / "run.txt"))
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Recorded : public ::testing::TestWithParam<std::string> {};

TEST_P(Recorded, PlaysBackAsItDid) {
  const fs::path folder = kRecordings / GetParam();
  const std::string run = fileText(folder / "run.txt");
  const Recording recording = Recording::read(run, GetParam() + "/run.txt");
  test::Scenario s;
  s.write("run.txt", run);
  for (const char* name : {"persona.dat", "link.dat"})
    if (fs::exists(folder / name)) s.write(name, fileText(folder / name));
  const int status = s.run(recording.parts.front().program, "", 1,
                           {{"VEMAR_KEYS", ""},
                            {"VEMAR_REPLAY", "run.txt"},
                            {"VEMAR_SOUNDS", "sounds.txt"},
                            {"XDG_RUNTIME_DIR", s.dir},
                            {"VEMAR_MUSIC_IDLE", "20"},
                            {"VEMAR_MUSIC_OUTPUT", "none"}});
  EXPECT_EQ(status, 0);
  for (const char* name : {"transcript.txt", "state.txt", "sounds.txt"})
    test::expectSameAsFile(s.read(name), (folder / name).string(), GetParam() + "-" + name);
}

std::string runName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Runs, Recorded, ::testing::ValuesIn(recordedRuns()), runName);

}  // namespace
}  // namespace vemar
