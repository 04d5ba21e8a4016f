// citc: compiles a town source (data/towns/place<n>.town) into place<n>.cit.
#include "tools/TownSource.h"

int main(int argc, char** argv) {
  using namespace vemar;
  return runCompiler(
      argc, argv, "citc place<n>.town place<n>.cit",
      [](const std::string& text, const std::string& path, std::string& out, SourceFault& fault) {
        TownSource town;
        if (!compileTownSource(text, town, out, fault)) return false;
        int named = 0;
        if (placeNumberFromFileName(path, ".town", named) && named != town.place) {
          fault = {town.placeLine, "the file is named for place " + std::to_string(named) +
                                       " but describes place " + std::to_string(town.place)};
          return false;
        }
        return true;
      });
}
