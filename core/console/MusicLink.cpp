#include "core/console/MusicLink.h"

namespace vemar {

namespace {
// Reaches nothing: the FM writes and requests fall silent.
class SilentLink : public MusicLink {
 public:
  void fmWrite(int, int) override {}
  bool request(int) override { return false; }
};
}  // namespace

std::unique_ptr<MusicLink> openMusicLink(bool) { return std::make_unique<SilentLink>(); }

}  // namespace vemar
