// mapc: compiles a map source (data/maps/place<n>.map) into place<n>.dat.
#include "tools/MapSource.h"

int main(int argc, char** argv) {
  using namespace vemar;
  return runCompiler(
      argc, argv, "mapc place<n>.map place<n>.dat",
      [](const std::string& text, const std::string& path, std::string& out, SourceFault& fault) {
        PlaceMap map;
        if (!parseMapSource(text, map, fault)) return false;
        int named = 0;
        if (placeNumberFromFileName(path, ".map", named) && named != map.place) {
          fault = {map.placeLine, "the file is named for place " + std::to_string(named) + " but draws place " +
                          std::to_string(map.place)};
          return false;
        }
        out.assign(map.bytes.begin(), map.bytes.end());
        return true;
      });
}
