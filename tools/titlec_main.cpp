// titlec: compiles the title picture (data/title.txt) into title.dat.
#include "tools/TitleSource.h"

int main(int argc, char** argv) {
  using namespace vemar;
  return runCompiler(argc, argv, "titlec title.txt title.dat",
                     [](const std::string& text, const std::string&, std::string& out, SourceFault& fault) {
                       std::vector<TitlePoint> points;
                       if (!parseTitleSource(text, points, fault)) return false;
                       out = titleFileImage(points);
                       return true;
                     });
}
