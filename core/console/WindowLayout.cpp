/*
 * Works out how large the window starts and where the picture sits in it, turns a window's place
 * and mode into text and back, and names screenshots by local time. startFactor and pictureRect
 * use the same whole-factor rule: the largest whole multiple of the picture shape that fits, or
 * the set scale when that is smaller, with 1 as the floor. windowPlaceText writes only what
 * parseWindowPlace accepts, so a place within kLargestSide survives the round trip.
 */
#include "core/console/WindowLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vemar {

namespace {

// Room a window's frame and the desktop's panels may take from the screen.
constexpr int kFrameRoom = 64;
// No window is larger than this on any side, nor placed farther out.
constexpr int kLargestSide = 32768;

// A whole number, possibly negative, of at most six digits.
std::optional<int> integer(std::string_view s) {
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  // Six digits cap v at 999999, so the sum cannot overflow an int; "" and a lone "-" fail here,
  // and "-0" reads as 0.
  if (s.empty() || s.size() > 6) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

}  // namespace

PictureShape pictureShape(bool aspect) {
  return aspect ? PictureShape{320, 240} : PictureShape{320, 200};
}

int startFactor(int scale, bool aspect, int desktopW, int desktopH) {
  const PictureShape shape = pictureShape(aspect);
  const int fits =
      std::max(1, std::min(desktopW / shape.width, (desktopH - kFrameRoom) / shape.height));
  return scale > 0 ? std::min(scale, fits) : fits;
}

Rect pictureRect(int scale, bool aspect, int outW, int outH) {
  const PictureShape shape = pictureShape(aspect);
  const int fits = std::max(1, std::min(outW / shape.width, outH / shape.height));
  const int factor = scale > 0 ? std::min(scale, fits) : fits;
  Rect r;
  r.w = shape.width * factor;
  r.h = shape.height * factor;
  // Example: 1000 x 800 output, aspect on, scale 0: factor min(3, 3) = 3, rect 960 x 720 at (20,
  // 40). If the output is smaller than one picture, the factor stays 1 and x or y goes negative.
  r.x = (outW - r.w) / 2;
  r.y = (outH - r.h) / 2;
  return r;
}

std::string windowPlaceText(const WindowPlace& place) {
  std::string text = std::to_string(place.rect.x) + "," + std::to_string(place.rect.y) + "," +
                     std::to_string(place.rect.w) + "," + std::to_string(place.rect.h);
  if (place.fullscreen) text += ",fullscreen";
  return text;
}

std::optional<WindowPlace> parseWindowPlace(std::string_view text) {
  std::vector<std::string_view> parts;
  // Each comma ends a part and the text after the last comma is always pushed, so an empty text
  // yields one empty part, which later fails to parse.
  while (true) {
    const std::size_t comma = text.find(',');
    parts.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  WindowPlace place;
  if (parts.size() == 5) {
    if (parts[4] != "fullscreen") return std::nullopt;
    place.fullscreen = true;
  } else if (parts.size() != 4) {
    return std::nullopt;
  }
  const auto x = integer(parts[0]), y = integer(parts[1]);
  const auto w = integer(parts[2]), h = integer(parts[3]);
  if (!x || !y || !w || !h) return std::nullopt;
  if (*w < 1 || *h < 1 || *w > kLargestSide || *h > kLargestSide) return std::nullopt;
  if (std::abs(*x) > kLargestSide || std::abs(*y) > kLargestSide) return std::nullopt;
  place.rect = {*x, *y, *w, *h};
  return place;
}

std::string screenshotName(const std::tm& local) {
  char name[64];
  // tm_year counts from 1900 and tm_mon from 0, hence the additions.
  std::snprintf(name, sizeof name, "vemar-%04d-%02d-%02d-%02d%02d%02d.png", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return name;
}

}  // namespace vemar
