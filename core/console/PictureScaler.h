#pragma once
// The picture as the window shows it: the colour indices scaled to the
// window's pixels on the processor, and only where they changed.
//
// Whole pixels of the picture stay sharp: a window pixel that lies inside one
// picture pixel takes its colour, and one that straddles two (the 4:3 shape
// makes 200 rows into 240 times the factor) blends them by how much of each
// it covers. Each present works out which picture pixels changed since the
// last one and redraws only the window pixels they touch, so a screen that
// changes one letter at a time costs next to nothing to show, with or
// without a graphics card.

#include <cstdint>
#include <vector>

#include "core/console/Backend.h"
#include "core/console/WindowLayout.h"

namespace vemar {

// How a 32-bit window pixel holds its colour: each of red, green and blue
// is one byte at this shift; the fourth byte is left opaque.
struct PixelFormat {
  int redShift = 16;
  int greenShift = 8;
  int blueShift = 0;
  std::uint32_t opaque = 0xFF000000u;  // the bits of the fourth byte, set
};

class PictureScaler {
 public:
  // Where the picture goes in a window of `width` x `height` pixels (the
  // part outside the window is cut off); the next render draws everything.
  void place(const Rect& where, int width, int height, const PixelFormat& format);
  // Draws what changed of `screen` since the last render into `out` (the
  // window's pixels, `pitch` pixels from row to row) and returns the window
  // rectangle that changed (w 0 when nothing did). `everything` draws the
  // whole picture.
  Rect render(const ScreenView& screen, std::uint32_t* out, int pitch, bool everything);

  // One window pixel along an axis: the picture pixel it starts in, and the
  // share (0..256) of the next one it covers.
  struct Step {
    int from;
    int next;
  };
  static std::vector<Step> steps(int source, int target);

 private:
  void layout(int width, int height);

  Rect where_;
  int windowWidth_ = 0, windowHeight_ = 0;
  PixelFormat format_;
  int width_ = 0, height_ = 0;  // the picture the steps are made for
  std::vector<Step> columns_, rows_;
  // For each picture column and row, the window pixels it reaches.
  std::vector<int> firstColumn_, lastColumn_, firstRow_, lastRow_;
  std::vector<std::uint8_t> shown_;
  int shownPalette_[16] = {};
  bool stale_ = true;
};

}  // namespace vemar
