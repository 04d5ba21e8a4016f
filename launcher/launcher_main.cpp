// The launcher: banner, title, story, menu, a new adventurer, and then the
// main game in its place.
#include "core/console/Console.h"
#include "launcher/Launcher.h"

int main(int argc, char** argv) {
  auto con = vemar::Console::fromEnvironment("launcher", argc, argv);
  return vemar::launcherMain(*con);
}
