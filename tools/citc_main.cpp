// citc: compiles a town source (data/towns/place<n>.town) into place<n>.cit.
#include "tools/TownSource.h"

int main(int argc, char** argv) {
  return vemar::runCompiler(argc, argv, "citc place<n>.town place<n>.cit", vemar::compileTownFile);
}
