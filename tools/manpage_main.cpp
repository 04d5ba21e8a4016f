// manpage: turns the player's manual into the manual page.
//
//   manpage [--name NAME] [--section N] [--date DATE] [--source TEXT]
//           [--manual TEXT] [--summary TEXT] manual.md vemar.6
//
// A construct the page cannot show prints "manual.md:line: what is wrong"
// and leaves any old page as it was.
#include <iostream>
#include <string>
#include <vector>

#include "tools/ManPage.h"

namespace {

constexpr const char* kUsage =
    "manpage [--name NAME] [--section N] [--date DATE] [--source TEXT] [--manual TEXT] "
    "[--summary TEXT] manual.md page.N";

}  // namespace

int main(int argc, char** argv) {
  vemar::ManPageHeader header;
  std::vector<char*> files{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string* field = nullptr;
    if (arg == "--name") field = &header.name;
    if (arg == "--section") field = &header.section;
    if (arg == "--date") field = &header.date;
    if (arg == "--source") field = &header.source;
    if (arg == "--manual") field = &header.manual;
    if (arg == "--summary") field = &header.summary;
    if (field != nullptr) {
      if (i + 1 == argc) {
        std::cerr << arg << " needs a value\nusage: " << kUsage << "\n";
        return 1;
      }
      *field = argv[++i];
    } else if (arg.starts_with("--")) {
      std::cerr << "unknown option " << arg << "\nusage: " << kUsage << "\n";
      return 1;
    } else {
      files.push_back(argv[i]);
    }
  }
  files.push_back(nullptr);
  return vemar::runCompiler(static_cast<int>(files.size()) - 1, files.data(), kUsage,
                            [&header](const std::string& text, const std::string&,
                                      std::string& output, vemar::SourceFault& fault) {
                              return vemar::markdownToRoff(text, header, output, fault);
                            });
}
