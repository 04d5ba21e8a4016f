/*
 * Compares a test run's output with expected files kept under the source tree and reports
 * mismatches through googletest. expectGoldenRun names both files after the running test and
 * passes the transcript and state text to expectSameAsFile. When VEMAR_UPDATE_GOLDEN is set,
 * expectSameAsFile overwrites the expected file; otherwise it compares, and it writes any
 * differing or unmatched text to a path relative to the current folder.
 */
#include "tests/support/Golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/Text.h"

namespace fs = std::filesystem;

namespace vemar::test {

namespace {

// "Kingdom/QuestTown.EnteredAtItsGateAndLeftOverItsEdge/Lost" becomes
// "Kingdom-QuestTown-EnteredAtItsGateAndLeftOverItsEdge-Lost".
std::string runningTestName() {
  // Outside a running test googletest gives null here, hence the "no-test" fallback.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return "no-test";
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(name.begin(), name.end(), '/', '-');
  std::replace(name.begin(), name.end(), '.', '-');
  return name;
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

bool updatingGolden() { return std::getenv("VEMAR_UPDATE_GOLDEN") != nullptr; }

void expectSameAsFile(const std::string& got, const std::string& expected,
                      const std::string& actual) {
  if (updatingGolden()) {
    std::error_code ec;
    // Creating the folder first lets a new test write its first expected file; the error_code
    // overload does not throw.
    fs::create_directories(fs::path(expected).parent_path(), ec);
    writeFile(expected, got);
    return;
  }
  if (!fs::exists(expected)) {
    writeFile(actual, got);
    ADD_FAILURE() << expected << " is missing; run with VEMAR_UPDATE_GOLDEN=1 to write it (this run"
                  << " is in " << actual << ")";
    return;
  }
  // An exact byte comparison: line endings and trailing spaces count.
  const bool same = got == fileText(expected);
  if (!same) writeFile(actual, got);
  EXPECT_TRUE(same) << expected << " differs; see " << actual;
}

void expectGoldenRun(const Scenario& s) {
  const std::string name = runningTestName();
  const std::string golden = std::string(VEMAR_SOURCE_DIR) + "/tests/golden/quest/" + name;
  // EXPECT does not stop the test, so the state is still checked when the transcript differs.
  expectSameAsFile(s.transcript, golden + ".transcript.txt", name + "-Actual.transcript.txt");
  expectSameAsFile(s.stateText, golden + ".state.txt", name + "-Actual.state.txt");
}

}  // namespace vemar::test
