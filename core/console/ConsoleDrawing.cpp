// Drawing: pixels, lines, boxes, the ellipse and the flood fill on the
// picture, the palette, and screenshots written from indices and palette.
#include "core/console/ConsoleDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "core/console/Console.h"
#include "core/console/ConsoleState.h"
#include "core/console/Png.h"

namespace vemar {

// Indexed by EGA colour number 0..15. writeScreenshot maps each palette entry through it.
const Rgb kEgaColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

namespace console {

bool writeScreenshot(const std::string& path, const std::uint8_t* data, int w, int h,
                     const int* pal) {
  Rgb colours[16];
  // `& 15` keeps every palette entry inside the table.
  for (int i = 0; i < 16; ++i) colours[i] = kEgaColours[pal[i] & 15];
  std::string error;
  // A failure writes one line on standard error and returns false.
  if (!writePalettePng(path, data, w, h, colours, error)) {
    std::cerr << "screenshot: " << error << std::endl;
    return false;
  }
  return true;
}

// Identity palette: entry i shows EGA colour i, as restorePalette sets again.
Picture::Picture() {
  for (int i = 0; i < 16; ++i) palette_[i] = i;
}

void Picture::clear() {
  // Every index becomes 0, which shows whatever colour palette entry 0 is mapped to (see
  // setBackground).
  std::fill(pixels_.begin(), pixels_.end(), 0);
  dirty_ = true;
}

void Picture::setPixel(int x, int y, int c) {
  // Off-screen points are dropped silently. The colour keeps only its low four bits, so 17 draws
  // as 1.
  if (x < 0 || y < 0 || x >= width_ || y >= kHeight) return;
  pixels_[y * width_ + x] = static_cast<std::uint8_t>(c & 15);
  dirty_ = true;
}

int Picture::pixel(int x, int y) const {
  // Off-screen reads return 0, which cannot be told apart from a background pixel.
  if (x < 0 || y < 0 || x >= width_ || y >= kHeight) return 0;
  return pixels_[y * width_ + x];
}

void Picture::line(int x1, int y1, int x2, int y2, int colour) {
  // Bresenham; points off the screen are skipped, so the part on it is
  // exactly the part of the whole line.
  long x = x1, y = y1;
  const long dx = std::labs(static_cast<long>(x2) - x1);
  // dy is kept negative so that err = dx + dy weighs both steps. Example (0,0) to (3,1): dx=3,
  // dy=-1, err=2, and the points plotted are (0,0), (1,0), (2,1), (3,1).
  const long dy = -std::labs(static_cast<long>(y2) - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  long err = dx + dy;
  for (;;) {
    setPixel(static_cast<int>(x), static_cast<int>(y), colour);
    if (x == x2 && y == y2) break;
    const long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Picture::fillBox(int x1, int y1, int x2, int y2, int colour) {
  // Corners may come in either order and are clamped to the screen. A box wholly off-screen ends
  // up with left > right or upper > lower and draws nothing; e.g. x1=-10, x2=-5 gives left 0,
  // right -5.
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), width_ - 1);
  const int upper = std::max(std::min(y1, y2), 0);
  const int lower = std::min(std::max(y1, y2), kHeight - 1);
  for (int y = upper; y <= lower; ++y)
    for (int x = left; x <= right; ++x)
      pixels_[y * width_ + x] = static_cast<std::uint8_t>(colour & 15);
  dirty_ = true;
}

// One axis is shrunk by the aspect, and a negative aspect acts as positive while a non-finite one
// acts as 1. Example radius 10: aspect 0.5 gives rx 10, ry 5; aspect 2 gives rx 5, ry 10.
void Picture::ellipse(int cx, int cy, int radius, int colour, double aspect) {
  if (radius < 0) return;
  if (!std::isfinite(aspect)) aspect = 1;
  aspect = std::fabs(aspect);
  long rx = radius, ry = radius;
  if (aspect < 1) {
    ry = std::lround(radius * aspect);
  } else if (aspect > 1) {
    rx = std::lround(radius / aspect);
  }
  auto plot4 = [&](long x, long y) {
    setPixel(static_cast<int>(cx + x), static_cast<int>(cy + y), colour);
    setPixel(static_cast<int>(cx - x), static_cast<int>(cy + y), colour);
    setPixel(static_cast<int>(cx + x), static_cast<int>(cy - y), colour);
    setPixel(static_cast<int>(cx - x), static_cast<int>(cy - y), colour);
  };
  // Radius 0 plots only the centre. If one axis rounds to 0, the shape is drawn as a line along
  // the other axis. Example radius 10, aspect 0.04: ry = lround(0.4) = 0, giving 21 pixels from
  // cx-10 to cx+10.
  if (rx == 0 || ry == 0) {
    // Flattened to a line.
    for (long x = -rx; x <= rx; ++x)
      for (long y = -ry; y <= ry; ++y)
        setPixel(static_cast<int>(cx + x), static_cast<int>(cy + y), colour);
    return;
  }
  // Midpoint ellipse, in integers: first the flat part, then the steep part.
  const long long a2 = rx * rx, b2 = ry * ry;
  long long x = 0, y = ry;
  long long px = 0, py = 2 * a2 * y;
  long long p = b2 - a2 * ry + a2 / 4;
  // The flat region runs while px < py. x steps every time, and y steps down only when the
  // decision p is not negative.
  while (px < py) {
    plot4(x, y);
    ++x;
    px += 2 * b2;
    if (p < 0) {
      p += b2 + px;
    } else {
      --y;
      py -= 2 * a2;
      p += b2 + px - py;
    }
  }
  // The decision is restarted for the steep region at the midpoint (x + 1/2, y - 1); the division
  // by 4 truncates.
  p = static_cast<long long>(b2 * (x * 2 + 1) * (x * 2 + 1) / 4 + a2 * (y - 1) * (y - 1) - a2 * b2);
  // The steep region steps y down to 0 and moves x only when p is not positive.
  while (y >= 0) {
    plot4(x, y);
    --y;
    py -= 2 * a2;
    if (p > 0) {
      p += a2 - py;
    } else {
      ++x;
      px += 2 * b2;
      p += a2 - py + px;
    }
  }
}

// Fills the area connected to (x, y) that is not the border colour, even pixels already in the
// fill colour. `seen`, not the colour, keeps pixels from being visited twice. A start off-screen
// or on the border changes nothing.
void Picture::floodFill(int x, int y, int fillColour, int borderColour) {
  const int w = width_;
  if (x < 0 || y < 0 || x >= w || y >= kHeight) return;
  const std::uint8_t fill = static_cast<std::uint8_t>(fillColour & 15);
  const std::uint8_t border = static_cast<std::uint8_t>(borderColour & 15);
  auto open = [&](int px, int py, const std::vector<bool>& seen) {
    return pixels_[py * w + px] != border && !seen[py * w + px];
  };
  std::vector<bool> seen(static_cast<std::size_t>(w) * kHeight, false);
  if (!open(x, y, seen)) return;
  // Scan-line fill with its own stack of seeds: no recursion, however big
  // the area.
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    // A seed may already lie in a span filled after it was pushed.
    if (!open(sx, sy, seen)) continue;
    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy, seen)) --left;
    while (right < w - 1 && open(right + 1, sy, seen)) ++right;
    for (int px = left; px <= right; ++px) {
      pixels_[sy * w + px] = fill;
      seen[sy * w + px] = true;
    }
    // In the rows above and below, one seed is pushed per run of open pixels between left and
    // right.
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= kHeight) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        const bool o = open(px, ny, seen);
        if (o && !inRun) seeds.emplace_back(px, ny);
        inRun = o;
      }
    }
  }
  // Set only here; the early returns changed nothing.
  dirty_ = true;
}

void Picture::mapPalette(int entry, int colour) {
  // Out-of-range entries or colours are ignored, unlike setPixel, which masks the colour to four
  // bits.
  if (entry < 0 || entry > 15 || colour < 0 || colour > 15) return;
  palette_[entry] = colour;
  dirty_ = true;
}

void Picture::restorePalette() {
  for (int i = 0; i < 16; ++i) palette_[i] = i;
  dirty_ = true;
}

void Picture::setBackground(int colour) {
  if (colour < 0 || colour > 15) return;
  palette_[0] = colour;
  dirty_ = true;
}

Snapshot Picture::snapshot() const {
  Snapshot shot;
  // Copies width_ x kHeight pixels and all 16 palette entries, so the snapshot stays as it was
  // while drawing goes on.
  shot.pixels.assign(pixels_.begin(), pixels_.begin() + width_ * kHeight);
  shot.width = width_;
  shot.height = kHeight;
  std::copy(palette_, palette_ + 16, shot.palette);
  return shot;
}

bool Picture::save(const std::string& path) const {
  return writeScreenshot(path, pixels_.data(), width_, kHeight, palette_);
}

}  // namespace console

// ---- The console's drawing operations ----------------------------------------

void Console::setBackground(int colour) { impl_->picture.setBackground(colour); }
void Console::setPixel(int x, int y, int colour) { impl_->picture.setPixel(x, y, colour); }
int Console::pixel(int x, int y) const { return impl_->picture.pixel(x, y); }

void Console::line(int x1, int y1, int x2, int y2, int colour) {
  impl_->picture.line(x1, y1, x2, y2, colour);
}

void Console::fillBox(int x1, int y1, int x2, int y2, int colour) {
  impl_->picture.fillBox(x1, y1, x2, y2, colour);
}

void Console::ellipse(int cx, int cy, int radius, int colour, double aspect) {
  impl_->picture.ellipse(cx, cy, radius, colour, aspect);
}

void Console::floodFill(int x, int y, int fillColour, int borderColour) {
  impl_->picture.floodFill(x, y, fillColour, borderColour);
}

void Console::mapPalette(int entry, int colour) { impl_->picture.mapPalette(entry, colour); }
void Console::restorePalette() { impl_->picture.restorePalette(); }

// Writes through this pointer do not mark the picture changed; touched() does that.
std::uint8_t* Console::pixels() { return impl_->picture.pixels(); }
int Console::pixelWidth() const { return impl_->picture.width(); }
int Console::pixelHeight() const { return console::kHeight; }
void Console::touched() { impl_->picture.touched(); }

// Keys are pumped first, and then present is passed true in every case. The clock's waits pass
// true only when at least a frame's time is left.
void Console::present() {
  impl_->keys.pump(true);
  impl_->text.present(true);
}

bool Console::saveScreenshot(const std::string& path) const { return impl_->picture.save(path); }

}  // namespace vemar
