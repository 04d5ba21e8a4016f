// checkcontent: checks the compiled world in a game folder (the maps, the
// town files, the dungeons, the spirit world and the besieged castle) and
// prints one line per fault. Exit status 0 when the world holds together,
// 1 when it does not, 2 when it is called wrongly.
#include <iostream>

#include "core/console/Printable.h"
#include "tools/content_check.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: checkcontent <game folder>\n";
    return 2;
  }
  const vemar::ContentFaults faults = vemar::checkGameFolder(argv[1]);
  for (const std::string& f : faults) std::cerr << vemar::printable(f) << "\n";
  if (!faults.empty()) {
    std::cerr << "checkcontent: " << faults.size() << (faults.size() == 1 ? " fault" : " faults")
              << " in the world\n";
    return 1;
  }
  return 0;
}
