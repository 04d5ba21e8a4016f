// The page's files: the game's folder lives in the page's memory, and the
// saved adventurer and the mark of an intro seen once are copied to the
// browser's storage (IndexedDB, through Emscripten's IDBFS) whenever they
// are written and back before the first program runs, so that a reload
// finds them again.
#include <emscripten.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/console/FileKeeping.h"
#include "core/console/Files.h"
#include "core/console/Settings.h"
#include "core/console/UserFolders.h"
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

// A file the page keeps: where the programs write it, and its name in the
// storage.
struct KeptFile {
  std::string path;
  const char* stored;
};

// The saved adventurer in the game's folder (the current folder, where the
// programs write it), and the launcher's mark of a whole intro seen.
std::vector<KeptFile> keptFiles() {
  std::vector<KeptFile> kept{{inFolder(web::kGameFolder, web::kKeptFile), web::kKeptFile}};
  const std::string introSeen = introSeenPath();
  if (!introSeen.empty()) kept.push_back({introSeen, "intro-seen"});
  return kept;
}

bool writeWhole(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
  return static_cast<bool>(out.flush());
}

}  // namespace

void console::keepWrittenFile(const std::string& path) {
  const std::string whole = path == web::kKeptFile ? inFolder(web::kGameFolder, path) : path;
  for (const KeptFile& k : keptFiles()) {
    if (k.path != whole) continue;
    const auto data = readWholeFile(whole);
    if (!data || !writeWhole(inFolder(web::kStoreFolder, k.stored), *data)) return;
    pageSyncStore();
    return;
  }
}

void web::restoreKeptFiles() {
  pageOpenStore(kStoreFolder);
  for (const KeptFile& k : keptFiles()) {
    const auto kept = readWholeFile(inFolder(kStoreFolder, k.stored));
    if (!kept) continue;
    const std::size_t slash = k.path.find_last_of('/');
    std::string why;
    if (slash != std::string::npos && slash > 0) makeFolders(k.path.substr(0, slash), why);
    writeWhole(k.path, *kept);
  }
}

}  // namespace vemar
