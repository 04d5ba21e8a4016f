// The page's music link: the page's sound card (web/opl2/worklet.js) holds
// the FM chip and plays the songs with the game's own song player on the
// audio thread, so the link hands it what the native link hands the
// resident music service: register writes, the songs' sources, and the
// requests to stop.
#include <emscripten.h>

#include <string>

#include "core/console/Files.h"
#include "core/console/MusicLink.h"

namespace vemar {

namespace {

// clang-format off
EM_JS(void, pageFmWrite, (int reg, int value), { vemarPage.sound.fmWrite(reg, value); });
EM_JS(void, pagePlaySong, (const char* source), { vemarPage.sound.play(UTF8ToString(source)); });
EM_JS(void, pageStopSong, (), { vemarPage.sound.stop(); });
// clang-format on

// A song's name is a plain word: no folder, no path.
bool plainName(const std::string& song) {
  if (song.empty()) return false;
  for (const char c : song)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

class PageLink : public MusicLink {
 public:
  explicit PageLink(std::string songFolder) : songFolder_(std::move(songFolder)) {}

  void fmWrite(int reg, int value) override { pageFmWrite(reg & 0xFF, value & 0xFF); }

  // The page's service never ends: closing it stops the song as stopping does.
  bool request(MusicRequest request) override {
    if (request != MusicRequest::StopSong && request != MusicRequest::CloseService) return false;
    pageStopSong();
    return true;
  }

  // The sound card checks the song as the native service does and says on
  // the page's console when it is no song.
  bool play(const std::string& song) override {
    if (!plainName(song)) return false;
    const auto source = readWholeFile(songFolder_ + "/" + song + ".song");
    if (!source) return false;
    pagePlaySong(source->c_str());
    return true;
  }

 private:
  std::string songFolder_;
};

}  // namespace

std::unique_ptr<MusicLink> openMusicLink(bool, const std::string& gameFolder) {
  return std::make_unique<PageLink>(gameFolder);
}

}  // namespace vemar
