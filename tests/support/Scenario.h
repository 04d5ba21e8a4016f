#pragma once
// Runs a program of the game headless in a scratch copy of the game folder,
// through the automation interface, and hands back what it showed and left.

#include <map>
#include <string>
#include <vector>

namespace vemar::test {

// The exit code of a program the sanitizers stopped, a leak at its end
// included (the tests' LSAN_OPTIONS, tests/CMakeLists.txt, choose it).
inline constexpr int kSanitizerFinding = 23;

struct Scenario {
  // A fresh folder holding a copy of every file of the game folder.
  Scenario();
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  std::string path(const std::string& name) const;
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  void remove(const std::string& name) const;

  // Runs `program` ("VEMARCNJ", "launcher") with the key script and seed;
  // extra environment variables may be given. Returns the exit code; a
  // sanitizer finding in the program fails the test.
  int run(const std::string& program, const std::string& keys, unsigned seed = 1,
          const std::map<std::string, std::string>& environment = {},
          const std::vector<std::string>& arguments = {});

  // What the last run left behind.
  std::string transcript;
  std::string stdoutText;
  std::string stateText;                     // the VEMAR_STATE dump as written
  std::map<std::string, std::string> state;  // its lines, name -> the rest
  std::string screenshotPath() const { return path("screen.png"); }

  std::string dir;
};

// A persona.dat for a fresh adventurer (the launcher's starting figures),
// with stats changed as given: index -> value.
std::string freshPersona(const std::string& name = "Bob", const std::map<int, int>& changes = {},
                         int turnCount = 0);

}  // namespace vemar::test
