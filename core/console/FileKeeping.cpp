#include "core/console/FileKeeping.h"

#include <fcntl.h>
#include <unistd.h>

namespace vemar::console {

// The folder's own record of the rename reaches the disk too: without it a
// power cut right after the save could bring the old file back.
void keepWrittenFile(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the file itself is whole and in place
  ::fsync(fd);         // some file systems cannot sync a folder; nothing is lost by trying
  ::close(fd);
}

}  // namespace vemar::console
