#pragma once
// The town sources (data/towns/place<n>.town): a town's or castle's numbers,
// texts and inhabitants by name, compiled into the positional place<n>.cit
// that the game reads item by item.

#include <string>
#include <vector>

#include "core/Places.h"
#include "tools/SourceText.h"

namespace vemar {

// The most a place<n>.cit may hold: the game reads it into the map buffer.
inline constexpr std::size_t kCitMostBytes = 10000;
// Long texts are cut into pieces of at most this many characters.
inline constexpr std::size_t kCitPieceLength = 70;
// The longest ordinary (not long) text.
inline constexpr std::size_t kTownTextMost = 250;
// The square a speaker not given stands on: off every map, so that no one
// can ever address it (targets are always inside 0..99).
inline constexpr int kNoSpeakerSquare = 100;

struct TownSource {
  int place = 0;
  int placeLine = 0;  // the line of "place N", for faults that concern the whole file
  TownFile town;      // texts as the player reads them (with their commas)
};

// PlaceTexts 38..47 and 52 may be long and are written in pieces.
bool isLongText(int index);
// PlaceTexts 28..47 may hold commas, stored as '>' in the .cit.
bool textTakesCommas(int index);

// Reads a whole town source. On a fault returns false with the first fault found.
bool parseTownSource(const std::string& text, TownSource& source, SourceFault& fault);

// A long text cut into pieces of at most `most` characters, none of which
// begins with a blank (the game skips leading blanks of an item) and none
// of which is "*" (the item that ends a long text).
std::vector<std::string> longTextPieces(const std::string& text,
                                        std::size_t most = kCitPieceLength);

// The plain .cit text of a town: every item on a line of its own, CR LF,
// commas of PlaceTexts 28..47 as '>', long texts in pieces closed by "*".
std::string citText(const TownFile& town);

// Parses a source and writes the stored .cit into `cit` (its first 4200
// bytes scrambled by scrambleCit); a file over 10000 bytes is a fault too.
bool compileTownSource(const std::string& text, TownSource& source, std::string& cit,
                       SourceFault& fault);

// citc's work: the same, for a source whose file name (place<n>.town) must
// agree with the place it describes.
bool compileTownFile(const std::string& text, const std::string& path, std::string& output,
                     SourceFault& fault);

}  // namespace vemar
