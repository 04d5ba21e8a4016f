// The page's files: the game's folder lives in the page's memory, and the
// saved adventurer is copied to the browser's storage (IndexedDB, through
// Emscripten's IDBFS) after every save and back before the first program
// runs, so that a reload finds it again.
#include <emscripten.h>

#include <fstream>
#include <string>

#include "core/console/FileKeeping.h"
#include "core/console/Files.h"
#include "core/console/web/WebPage.h"

namespace vemar {

namespace {

// clang-format off
EM_ASYNC_JS(void, pageOpenStore, (const char* folder), {
  const path = UTF8ToString(folder);
  FS.mkdirTree(path);
  FS.mount(IDBFS, {}, path);
  await new Promise((done) => FS.syncfs(true, (e) => {
    if (e) console.error('the saved game could not be read from the browser', e);
    done();
  }));
});
// Waits until the storage holds what the folder holds: the save is kept
// before the game goes on.
EM_ASYNC_JS(void, pageSyncStore, (), {
  await new Promise((done) => FS.syncfs(false, (e) => {
    if (e) console.error('the game could not be kept in the browser', e);
    done();
  }));
  vemarPage.saved();
});
// clang-format on

std::string inFolder(const char* folder, const std::string& file) {
  return std::string(folder) + "/" + file;
}

// The saved adventurer in the game's folder (the current folder, where the
// programs write it).
bool isKeptFile(const std::string& path) {
  return path == web::kKeptFile || path == inFolder(web::kGameFolder, web::kKeptFile);
}

bool writeWhole(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
  return static_cast<bool>(out.flush());
}

}  // namespace

void console::keepWrittenFile(const std::string& path) {
  if (!isKeptFile(path)) return;
  const auto data = readWholeFile(path);
  if (!data || !writeWhole(inFolder(web::kStoreFolder, web::kKeptFile), *data)) return;
  pageSyncStore();
}

void web::restoreKeptFiles() {
  pageOpenStore(kStoreFolder);
  if (const auto kept = readWholeFile(inFolder(kStoreFolder, kKeptFile)))
    writeWhole(inFolder(kGameFolder, kKeptFile), *kept);
}

}  // namespace vemar
