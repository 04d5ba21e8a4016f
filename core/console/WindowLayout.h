#pragma once
// The window's sums, kept apart from SDL so that they can be tried out: how
// large the window starts, where the picture goes in it, how the window's
// mode, size and place travel from the launcher to the main game, and what a
// screenshot is called.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vemar {

// The picture is 320 x 200 (640 x 200 on the 80-column text screen). With
// the aspect correction it is shown in the 4:3 shape of a monitor of the
// time, 320 x 240 square pixels; without it as 320 x 200 square pixels.
struct PictureShape {
  int width;
  int height;
};
PictureShape pictureShape(bool aspect);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The whole factor a window starts at: `scale` when it is set (but never
// larger than the desktop `desktopW` x `desktopH` can hold), else the largest
// that fits with room for the window's frame.
int startFactor(int scale, bool aspect, int desktopW, int desktopH);
// Where the picture goes in an output of `outW` x `outH` pixels: the shape
// times the whole factor `scale` (0: the largest that fits; a set factor too
// large for the output gives way), centred.
Rect pictureRect(int scale, bool aspect, int outW, int outH);

// The window as the launcher leaves it to the main game (VEMAR_WINDOW):
// "X,Y,W,H" for a window at X,Y of W x H, with ",fullscreen" added when it
// covers the screen (X,Y then choose the screen, W x H the window it comes
// back to).
struct WindowPlace {
  Rect rect;
  bool fullscreen = false;
};
std::string windowPlaceText(const WindowPlace& place);
// Nothing for a text that is not of that form, or a size out of reason.
std::optional<WindowPlace> parseWindowPlace(std::string_view text);

// "vemar-2026-12-13-201502.png": a screenshot's name by its local time.
std::string screenshotName(const std::tm& local);

}  // namespace vemar
