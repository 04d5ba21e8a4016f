// VEMARCNJ: the main game, started by the launcher.
#include "core/console/Console.h"
#include "game/Startup.h"

int main(int argc, char** argv) {
  auto con = vemar::Console::fromEnvironment("VEMARCNJ", argc, argv);
  return vemar::runMainGame(*con);
}
