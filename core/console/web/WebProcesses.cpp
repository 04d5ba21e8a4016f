// Processes in the page: there are none. Both programs run in the page one
// after the other (web/main.cpp), the launcher's hand-off included; the
// game's folder is the page's.
#include "core/console/Console.h"
#include "core/console/ConsoleState.h"
#include "core/console/web/WebPage.h"

namespace vemar {

std::string Console::programDirectory() const { return web::kGameFolder; }

bool Console::runProgram(const std::string&, const std::vector<std::string>&) { return false; }

// The page's host takes every hand-off (web/main.cpp): the launcher's
// request to become the main game ends the launcher's run here.
bool Console::replaceWith(const std::string& program, const std::vector<std::string>& args) {
  impl_->flushRecords();
  impl_->handOverInProcess(program, args);
  return false;
}

}  // namespace vemar
