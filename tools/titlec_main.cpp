// titlec: compiles the title picture (data/title.txt) into title.dat.
#include "tools/TitleSource.h"

int main(int argc, char** argv) {
  return vemar::runCompiler(argc, argv, "titlec title.txt title.dat", vemar::compileTitleSource);
}
