// link.dat, the launcher's mark: a file that begins with a number starts the
// game and is used up; anything else is an improper start and stays.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/Persona.h"
#include "core/console/Console.h"
#include "core/console/Files.h"
#include "fuzz/FuzzSupport.h"
#include "game/Startup.h"
#include "tests/soak/PlaceRig.h"

using namespace vemar;
using fuzz::check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterGameCopy();
  std::freopen("/dev/null", "w", stdout);
  std::string error;
  // Written once, so that the game has an adventurer to start on whenever the mark is accepted.
  if (!writePersonaFile("persona.dat", rig::adventurer(rig::Build::Fresh, false), error))
    fuzz::fail(error);
  check(isHandOffMark(" 1 \r\n"), "the launcher's own mark is refused");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::bytesOf(data, size);
  // The classifier's verdict is taken before the game runs and then compared with what the game
  // did. A mark must show no "Improper file sequence", must be used up, and must exit 0. Anything
  // else must show that message, must stay on disk, and must exit 1.
  const bool mark = isHandOffMark(text);
  fuzz::writeFile("link.dat", text);
  // The key script given to the game is the single key Esc.
  auto con = Console::headless("<Esc>", 1);
  const int status = runMainGame(*con);
  const bool improper = con->transcript().find("Improper file sequence") != std::string::npos;
  check(mark != improper, mark ? "a mark was refused" : "a file without a number was taken");
  check(fileExists("link.dat") == !mark, mark ? "the mark was not used up" : "the file went");
  check(status == (mark ? 0 : 1), "exit status " + std::to_string(status));
  // Removes a file the game left behind, so the next input starts without one.
  std::remove("link.dat");
  return 0;
}
