#pragma once
// The picture as the console holds it: one colour index per pixel, row by
// row, and the palette that maps each index to one of the 16 EGA colours.
// Text, lines, boxes and fills all land here; the backend shows it and
// screenshots are written from it, never from the window.

#include <cstdint>
#include <string>
#include <vector>

#include "core/console/Backend.h"
#include "core/console/ConsoleMachine.h"

namespace vemar::console {

// The picture at one moment, kept for the end of a run.
struct Snapshot {
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
  int palette[16] = {};
};

// Writes indices and palette as a PNG; a failure is reported on stderr.
bool writeScreenshot(const std::string& path, const std::uint8_t* data, int w, int h,
                     const int* pal);

class Picture {
 public:
  Picture();

  // 640 pixels wide for 80 text columns, 320 for 40 and for graphics.
  int width() const { return width_; }
  void setWidth(int width) { width_ = width; }
  std::uint8_t* pixels() { return pixels_.data(); }
  const std::uint8_t* pixels() const { return pixels_.data(); }
  const int* palette() const { return palette_; }

  // Whether something changed since the picture was last shown.
  bool changed() const { return dirty_; }
  void touched() { dirty_ = true; }
  void shown() { dirty_ = false; }

  void clear();
  void setPixel(int x, int y, int c);
  int pixel(int x, int y) const;
  void line(int x1, int y1, int x2, int y2, int colour);
  void fillBox(int x1, int y1, int x2, int y2, int colour);
  void ellipse(int cx, int cy, int radius, int colour, double aspect);
  void floodFill(int x, int y, int fillColour, int borderColour);
  void mapPalette(int entry, int colour);
  void restorePalette();
  void setBackground(int colour);

  ScreenView view() const { return {pixels_.data(), width_, kHeight, palette_}; }
  Snapshot snapshot() const;
  bool save(const std::string& path) const;

 private:
  int width_ = kMaxWidth;
  std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(kMaxWidth * kHeight, 0);
  int palette_[16] = {};
  bool dirty_ = true;
};

}  // namespace vemar::console
