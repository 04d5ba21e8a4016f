// The game in a web page: the launcher and then the main game, one after
// the other in the page, each on a console of its own as if each were its
// own program, in the game's folder in the page's memory.
#include <emscripten.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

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
  {
    auto launcher = vemar::Console::fromEnvironment("launcher", argc, argv);
    status = vemar::launcherMain(*launcher);
  }
  pagePhase("ended");
  return status;
}
