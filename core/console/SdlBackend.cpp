#include "core/console/SdlBackend.h"

#include <iostream>

#include "core/console/HeadlessBackend.h"

namespace vemar {

// The window is not built yet: the rig stands in for it.
std::unique_ptr<Backend> openSdlBackend(const std::string& program, std::string&) {
  std::cerr << program << ": no window yet, running headless" << std::endl;
  return std::make_unique<HeadlessBackend>();
}

}  // namespace vemar
