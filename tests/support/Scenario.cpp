/*
 * Sets up a scratch copy of the game folder, runs one game program in it as a child process, and
 * reads back what the run left there. The constructor copies the folder and the destructor deletes
 * it. Between them, write, read, exists and remove work on files by bare name inside that folder.
 * run writes the key script and clears the previous run's outputs. It then starts the program with
 * environment variables that point it at those files, waits for it, and fills transcript,
 * stdoutText, stateText and the parsed state map. freshPersona builds the text of a persona file
 * for a test to write() before a run.
 */
#include "tests/support/Scenario.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/Game.h"
#include "core/Persona.h"

namespace fs = std::filesystem;

namespace vemar::test {

Scenario::Scenario() {
  // mkdtemp overwrites the trailing XXXXXX in place, so after the call templ holds the name of the
  // folder it created.
  std::string templ = (fs::temp_directory_path() / "vemar-XXXXXX").string();
  if (!::mkdtemp(templ.data())) throw std::runtime_error("cannot make a scratch folder");
  dir = templ;
  // Only regular files at the top level are copied; subfolders are skipped.
  for (const auto& entry : fs::directory_iterator(VEMAR_GAME_DIR)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    // These two files are left out, so a scenario has neither unless the test writes one.
    if (name == "persona.dat" || name == "link.dat") continue;
    fs::copy_file(entry.path(), fs::path(dir) / name);
  }
}

Scenario::~Scenario() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor; setting
  // VEMAR_KEEP_SCENARIO leaves the folder for inspection.
  if (!std::getenv("VEMAR_KEEP_SCENARIO")) fs::remove_all(dir, ec);
}

std::string Scenario::path(const std::string& name) const {
  return (fs::path(dir) / name).string();
}

void Scenario::write(const std::string& name, const std::string& content) const {
  std::ofstream out(path(name), std::ios::binary);
  out << content;
}

// A missing or unreadable file reads as an empty string, because the stream buffer yields no
// characters.
std::string Scenario::read(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Scenario::exists(const std::string& name) const { return fs::exists(path(name)); }

void Scenario::remove(const std::string& name) const {
  std::error_code ec;
  // With the error_code overload, removing a file that does not exist is not an error.
  fs::remove(path(name), ec);
}

int Scenario::run(const std::string& program, const std::string& keys, unsigned seed,
                  const std::map<std::string, std::string>& environment,
                  const std::vector<std::string>& arguments) {
  write("keys.txt", keys);
  // Outputs of the previous run are deleted first, so a run that writes none of them reads back
  // empty text rather than stale text.
  remove("transcript.txt");
  remove("state.txt");
  remove("screen.png");
  remove("stdout.txt");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // The child works inside the scratch folder, so every relative name set below resolves there;
    // 126 reports a failed chdir.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::setenv("VEMAR_DISPLAY", "headless", 1);
    ::setenv("VEMAR_KEYS", "keys.txt", 1);
    ::setenv("VEMAR_TRANSCRIPT", "transcript.txt", 1);
    ::setenv("VEMAR_STATE", "state.txt", 1);
    ::setenv("VEMAR_SCREENSHOT", "screen.png", 1);
    ::setenv("VEMAR_SEED", std::to_string(seed).c_str(), 1);
    ::unsetenv("VEMAR_KEYS_AT");
    // Caller-given variables are set after the defaults, so they can override any of them,
    // VEMAR_SEED included.
    for (const auto& [k, v] : environment) ::setenv(k.c_str(), v.c_str(), 1);
    // If stdout.txt cannot be opened, the child keeps writing to the test's own standard output.
    const int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) ::dup2(out, 1);
    // This is the fallback path in the game folder, tried only if the scratch copy fails to start;
    // the child exits with 127 when neither starts.
    const std::string exe = std::string(VEMAR_GAME_DIR) + "/" + program;
    // Runs the copy in the scratch folder so that programs it starts are found beside it.
    const std::string local = "./" + program;
    // argv[0] is "./program" for both execv attempts, followed by the caller's arguments.
    std::vector<char*> argv{const_cast<char*>(local.c_str())};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    // execv needs the argument list ended by a null pointer.
    argv.push_back(nullptr);
    ::execv(local.c_str(), argv.data());
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  // The parent blocks until the child ends, so every output file is complete before it is read.
  int status = 0;
  ::waitpid(child, &status, 0);
  transcript = read("transcript.txt");
  stdoutText = read("stdout.txt");
  stateText = read("state.txt");
  state.clear();
  std::istringstream lines(stateText);
  std::string line;
  // Each state line is split at its first blank into a name and the rest; lines with no blank are
  // dropped, and a repeated name keeps its last value.
  while (std::getline(lines, line)) {
    const auto space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string name = line.substr(0, space);
    // Monster lines are keyed by their first two words, so several of them stay apart: for
    // example, "monster 3 5 7" is stored under "monster 3" with the value "5 7".
    if (name == "monster") {
      const std::string rest = line.substr(space + 1);
      state["monster " + rest.substr(0, rest.find(' '))] = rest.substr(rest.find(' ') + 1);
    } else {
      state[name] = line.substr(space + 1);
    }
  }
  // A run killed by a signal reports 128 plus the signal number, as a shell would; for example,
  // signal 11 gives 139.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Many runs are judged by what they left, not by how they ended: a leak
  // or a memory fault (the report is in the test's output) fails them all.
  if (code == kSanitizerFinding)
    ADD_FAILURE() << program << " ended with a sanitizer finding (exit " << code
                  << ", see its report above)";
  return code;
}

std::string freshPersona(const std::string& name, const std::map<int, int>& changes,
                         int turnCount) {
  Persona p;
  // One starting value per stat index, kStatCount in all; the entries in changes are applied
  // afterwards and override them.
  const int start[kStatCount] = {0, 2, 100, 0, 100, 100, 100, 20, 20, 20, 0, 1, 1, 1,
                                 1, 0, 0,   0, 0,   0,   0,   0,  0,  1,  1, 0, 0, 0,
                                 0, 0, 0,   0, 0,   0,   0,   0,  0,  0,  0, 0, 0, 1};
  for (int i = 0; i < kStatCount; ++i)
    p.stats[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(start[i]);
  for (const auto& [index, value] : changes)
    p.stats[static_cast<std::size_t>(index)] = static_cast<std::int16_t>(value);
  p.adventurerName = name;
  // Every roaming monster slot is reset to an empty MonsterSlot.
  for (int s = 0; s < kRoamingSlots; ++s) p.monsters[static_cast<std::size_t>(s)] = MonsterSlot{};
  p.turnCount = turnCount;
  return personaFileText(p);
}

}  // namespace vemar::test
