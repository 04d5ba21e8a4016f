// The game in a web page: the launcher and then the main game, one after
// the other in the page, each on a console of its own as if each were its
// own program, in the game's folder in the page's memory.
#include <emscripten.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Persona.h"
#include "core/console/Console.h"
#include "core/console/web/WebPage.h"
#include "game/Startup.h"
#include "launcher/Launcher.h"

namespace {

// clang-format off
EM_JS(void, pagePhase, (const char* phase), { vemarPage.phase(UTF8ToString(phase)); });
// clang-format on

}  // namespace

extern "C" {

// Whether `bytes` (of `length`) is a saved adventurer the game can read:
// "" when it is, else what is wrong. The page checks a save file this way
// before it keeps it.
EMSCRIPTEN_KEEPALIVE const char* vemar_check_save(const char* bytes, int length) {
  static std::string answer;
  vemar::Persona persona;
  std::string error;
  answer.clear();
  if (length < 0 ||
      !vemar::parsePersona(std::string(bytes, static_cast<std::size_t>(length)), persona, error))
    answer = error.empty() ? "not a saved adventurer" : error;
  return answer.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  vemar::web::restoreKeptFiles();
  if (chdir(vemar::web::kGameFolder) != 0) return 1;
  pagePhase("running");
  int status = 0;
  std::optional<vemar::Console::HandOff> handOff;
  {
    auto launcher = vemar::Console::fromEnvironment("launcher", argc, argv);
    launcher->takeHandOff(true);
    status = vemar::launcherMain(*launcher);
    handOff = launcher->handOff();
  }
  if (handOff) {
    // The main game starts as the launcher asked, the key script going on
    // where the launcher left it, as a real hand-off has it.
    setenv("VEMAR_KEYS_AT", std::to_string(handOff->keysAt).c_str(), 1);
    std::vector<std::string> words = {"VEMARCNJ"};
    words.insert(words.end(), handOff->args.begin(), handOff->args.end());
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    auto game =
        vemar::Console::fromEnvironment("VEMARCNJ", static_cast<int>(args.size()), args.data());
    status = vemar::runMainGame(*game);
  }
  pagePhase("ended");
  return status;
}
