#pragma once
// The machine the console stands in for: the size of its screen, the rate
// of its clock, and how often a window is shown and woken while the game
// draws and waits. Shared by the console's own files only.

namespace vemar::console {

constexpr int kRows = 25;
constexpr int kMaxColumns = 80;
constexpr int kHeight = 200;
constexpr int kMaxWidth = 640;
constexpr double kTicksPerSecond = 18.2;
constexpr double kDay = 86400.0;
constexpr long kTicksPerDay = 1572480;  // 86400 x 18.2
// A window is refreshed at most this often while the game draws and polls.
constexpr double kFrameSeconds = 1.0 / 60.0;
// A wait on a window wakes at least this often to look at the keyboard.
constexpr double kLongestNap = 0.25;

}  // namespace vemar::console
