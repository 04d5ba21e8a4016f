#pragma once
// The last step of every safe write, each platform's own: the file that was
// just written whole and renamed into place is made to last. Natively the
// folder's record of the rename reaches the disk (FileKeeping.cpp); in a web
// page the saved adventurer is copied to the browser's storage.

#include <string>

namespace vemar::console {

void keepWrittenFile(const std::string& path);

}  // namespace vemar::console
