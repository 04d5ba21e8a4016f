// Processes in the page: there are none. Both programs run in the page one
// after the other (web/main.cpp), the launcher's hand-off included; the
// game's folder is the page's.
#include "core/console/Console.h"
#include "core/console/ConsoleState.h"
#include "core/console/web/WebPage.h"

namespace vemar {

std::string Console::programDirectory() const { return web::kGameFolder; }

bool Console::runProgram(const std::string&, const std::vector<std::string>&) { return false; }

bool Console::replaceWith(const std::string&, const std::vector<std::string>&) {
  impl_->flushRecords();
  return false;
}

}  // namespace vemar
