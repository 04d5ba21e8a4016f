// title.dat: whatever the file holds, the reader refuses it with a reason
// and keeps the picture, or takes its 2100 points as they are; the title
// sequence plots every point, on the screen or off it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/console/Console.h"
#include "fuzz/FuzzSupport.h"
#include "launcher/Launcher.h"

using namespace vemar;
using fuzz::check;

namespace {
bool samePicture(const TitlePicture& a, const TitlePicture& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = fuzz::bytesOf(data, size);
  TitlePicture marker;
  marker.fill({1234, -99});
  TitlePicture picture = marker;
  std::string error;
  if (!parseTitlePicture(bytes, picture, error)) {
    check(!error.empty(), "a refused title picture gives no reason");
    check(fuzz::printableText(error), "the reason quotes raw bytes: " + error);
    check(samePicture(picture, marker), "a refused title picture changed the picture");
    return 0;
  }
  check(size == static_cast<std::size_t>(kTitleFileBytes), "a picture of the wrong length");
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const auto word = [&](std::size_t at) {
      return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                       (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
    };
    check(picture[i].x == word(4 * i) && picture[i].y == word(4 * i + 2),
          "point " + std::to_string(i) + " is not the file's");
  }

  // The title sequence, untouched by keys: the whole picture is plotted.
  auto con = Console::headless("<Wait 100000>");
  Launcher l(*con);
  l.titlePicture = picture;
  try {
    titleSequence(l);
  } catch (const QuitRequested&) {
  }
  return 0;
}
