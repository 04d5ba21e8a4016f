/*
 * Scales a 16-colour picture into a rectangle of the window, blending neighbouring pixels, and
 * redraws only what changed. layout uses steps to map each window column and row to a source pixel
 * and a weight, and also builds the reverse: for each source pixel, the first and last window
 * pixel it feeds. render compares the picture with its copy of what was last shown, maps the
 * changed box through the reverse tables, and draws and returns just that window rectangle.
 */
#include "core/console/PictureScaler.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace vemar {

namespace {

// Two packed pixels mixed, `w` (0..256) parts of the second: each byte on
// its own, whatever byte holds which colour.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  // Red and blue (bytes 0 and 2) are weighted in one multiply, and each lane stays below 256 x 256
  // so it cannot spill into the next. A w of 0 gives a, 256 gives b, and 128 gives the middle.
  const std::uint32_t rb =
      (((a & 0x00FF00FFu) * (256 - w) + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const std::uint32_t ag =
      (((a >> 8) & 0x00FF00FFu) * (256 - w) + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
  return rb | ag;
}

}  // namespace

std::vector<PictureScaler::Step> PictureScaler::steps(int source, int target) {
  std::vector<Step> out(static_cast<std::size_t>(std::max(0, target)));
  if (source <= 0) return out;
  // With source 3 and target 2, window pixel 0 covers 0 to 1.5, giving from 0 and next (3 - 2) x
  // 256 / 3 = 85; window pixel 1 covers 1.5 to 3, giving from 1 and next 170.
  for (int d = 0; d < target; ++d) {
    // The window pixel covers [d, d + 1) x source / target of the picture.
    const long x0 = static_cast<long>(d) * source;
    const long x1 = x0 + source;
    const int from = static_cast<int>(x0 / target);
    const long edge = static_cast<long>(from + 1) * target;
    int next = 0;
    // Blending happens only when the window pixel reaches past the source pixel's right edge and a
    // next source pixel exists.
    if (x1 > edge && from + 1 < source)
      next = static_cast<int>(std::min<long>(256, (x1 - edge) * 256 / source));
    out[static_cast<std::size_t>(d)] = {from, next};
  }
  return out;
}

void PictureScaler::place(const Rect& where, int width, int height, const PixelFormat& format) {
  where_ = where;
  windowWidth_ = width;
  windowHeight_ = height;
  format_ = format;
  // A zero size makes the next render call layout for the new rectangle.
  width_ = height_ = 0;
  stale_ = true;
}

void PictureScaler::layout(int width, int height) {
  width_ = width;
  height_ = height;
  columns_ = steps(width, where_.w);
  rows_ = steps(height, where_.h);
  auto reach = [](const std::vector<Step>& steps, int size, std::vector<int>& first,
                  std::vector<int>& last) {
    // Source pixels that no window pixel uses keep INT_MAX and -1, so they add nothing to a span.
    first.assign(static_cast<std::size_t>(size), INT_MAX);
    last.assign(static_cast<std::size_t>(size), -1);
    for (int d = 0; d < static_cast<int>(steps.size()); ++d) {
      for (int s :
           {steps[static_cast<std::size_t>(d)].from, steps[static_cast<std::size_t>(d)].from + 1}) {
        if (s >= size || (s != steps[static_cast<std::size_t>(d)].from &&
                          steps[static_cast<std::size_t>(d)].next == 0))
          continue;
        first[static_cast<std::size_t>(s)] = std::min(first[static_cast<std::size_t>(s)], d);
        last[static_cast<std::size_t>(s)] = std::max(last[static_cast<std::size_t>(s)], d);
      }
    }
  };
  reach(columns_, width, firstColumn_, lastColumn_);
  reach(rows_, height, firstRow_, lastRow_);
  shown_.assign(static_cast<std::size_t>(width) * height, 0);
}

Rect PictureScaler::render(const ScreenView& screen, std::uint32_t* out, int pitch,
                           bool everything) {
  if (screen.width != width_ || screen.height != height_) {
    layout(screen.width, screen.height);
    everything = true;
  }
  // A new palette or a new place changes every window pixel, so everything is drawn.
  if (stale_ || !std::equal(shownPalette_, shownPalette_ + 16, screen.palette)) everything = true;
  const int w = screen.width;
  const int h = screen.height;
  // Which picture pixels changed since they were last shown.
  int x0 = 0, x1 = w - 1, y0 = 0, y1 = h - 1;
  if (!everything) {
    x0 = w;
    x1 = -1;
    y0 = h;
    y1 = -1;
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* now = screen.pixels + static_cast<std::size_t>(y) * w;
      const std::uint8_t* was = shown_.data() + static_cast<std::size_t>(y) * w;
      if (std::memcmp(now, was, static_cast<std::size_t>(w)) == 0) continue;
      // The row differs, so both scans stop inside it: a is the first changed pixel and b the
      // last.
      int a = 0, b = w - 1;
      while (now[a] == was[a]) ++a;
      while (now[b] == was[b]) --b;
      x0 = std::min(x0, a);
      x1 = std::max(x1, b);
      y0 = std::min(y0, y);
      y1 = y;
    }
    if (x1 < 0) return {};
  }
  std::memcpy(shown_.data(), screen.pixels, shown_.size());
  std::copy(screen.palette, screen.palette + 16, shownPalette_);
  stale_ = false;

  // The window pixels those reach, cut to the window.
  auto span = [](const std::vector<int>& first, const std::vector<int>& last, int a, int b,
                 int offset, int limit, int& from, int& to) {
    from = INT_MAX;
    to = -1;
    for (int s = a; s <= b; ++s) {
      from = std::min(from, first[static_cast<std::size_t>(s)]);
      to = std::max(to, last[static_cast<std::size_t>(s)]);
    }
    // Window pixel d lands at offset + d; cutting that position to 0..limit - 1 drops pixels
    // outside the window, so a where_.x of -3 starts at d = 3.
    from = std::max(from, -offset);
    to = std::min(to, limit - 1 - offset);
  };
  int c0, c1, r0, r1;
  span(firstColumn_, lastColumn_, x0, x1, where_.x, windowWidth_, c0, c1);
  span(firstRow_, lastRow_, y0, y1, where_.y, windowHeight_, r0, r1);
  // There is nothing to draw when the changed pixels feed no window pixel or lie wholly outside
  // the window.
  if (c1 < c0 || r1 < r0) return {};

  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i) {
    const Rgb c = kEgaColours[screen.palette[i] & 15];
    colours[i] = format_.opaque | (std::uint32_t{c.r} << format_.redShift) |
                 (std::uint32_t{c.g} << format_.greenShift) |
                 (std::uint32_t{c.b} << format_.blueShift);
  }
  // Blends along one source row; the row below is blended the same way, and the two are then mixed
  // by the row weight.
  auto along = [&](const std::uint8_t* row, const Step& s) {
    const std::uint32_t a = colours[row[s.from] & 15];
    return s.next == 0 ? a
                       : mix(a, colours[row[s.from + 1] & 15], static_cast<std::uint32_t>(s.next));
  };
  for (int r = r0; r <= r1; ++r) {
    const Step& rs = rows_[static_cast<std::size_t>(r)];
    const std::uint8_t* upper = screen.pixels + static_cast<std::size_t>(rs.from) * w;
    // The lower row is read only with a nonzero weight, which steps gives only when from + 1 is
    // inside the picture.
    const std::uint8_t* lower = rs.next == 0 ? upper : upper + w;
    std::uint32_t* line = out + static_cast<std::size_t>(where_.y + r) * pitch + where_.x;
    for (int c = c0; c <= c1; ++c) {
      const Step& cs = columns_[static_cast<std::size_t>(c)];
      const std::uint32_t top = along(upper, cs);
      line[c] =
          rs.next == 0 ? top : mix(top, along(lower, cs), static_cast<std::uint32_t>(rs.next));
    }
  }
  return {where_.x + c0, where_.y + r0, c1 - c0 + 1, r1 - r0 + 1};
}

}  // namespace vemar
