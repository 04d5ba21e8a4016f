// mapc: compiles a map source (data/maps/place<n>.map) into place<n>.dat.
#include "tools/MapSource.h"

int main(int argc, char** argv) {
  return vemar::runCompiler(argc, argv, "mapc place<n>.map place<n>.dat", vemar::compileMapSource);
}
