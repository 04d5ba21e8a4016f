#pragma once
// The title picture source (data/title.txt): 100 rows of 160 characters,
// '#' a point and '.' none, compiled into the 2100 points of title.dat.

#include <string>
#include <vector>

#include "tools/SourceText.h"

namespace vemar {

inline constexpr int kTitlePoints = 2100;
inline constexpr int kTitleRows = 100;
inline constexpr int kTitleColumns = 160;

struct TitlePoint {
  int x, y;  // pixels of the 320 x 200 screen
};

// Reads the picture: its points top to bottom, each row left to right. On a
// fault returns false with the first fault found.
bool parseTitleSource(const std::string& text, std::vector<TitlePoint>& points, SourceFault& fault);

// The 8400 bytes of title.dat: the points as x, y signed 16-bit little-endian,
// the last repeated until there are 2100. `points` holds 1..2100 points.
std::string titleFileImage(const std::vector<TitlePoint>& points);

// titlec's work: the source's text into the 8400 bytes of title.dat.
bool compileTitleSource(const std::string& text, const std::string& path, std::string& output,
                        SourceFault& fault);

}  // namespace vemar
